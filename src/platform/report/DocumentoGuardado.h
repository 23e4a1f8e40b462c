#pragma once

#include "Pagina.h"

#include <QByteArray>
#include <QString>

namespace report {

// The report's own file formats keep a finished document whole, so the preview can open it again: QRP
// (FormatoQRP) is binary and compact, QRX (FormatoQRX) holds the same content as XML.

// Reads a document saved in either format, told apart by their first bytes. A file that is not one, is
// damaged or comes from a later version throws std::runtime_error with a message naming the file.
Documento leerDocumento(const QString& fichero);

// The same from bytes already read; the name only goes into error messages.
Documento documentoGuardado(const QByteArray& bytes, const QString& nombre);

// The error both readers throw for a file they cannot take.
[[noreturn]] void errorDocumento(const QString& nombre, const QString& causa);

} // namespace report
