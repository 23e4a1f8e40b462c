#pragma once

#include "Pagina.h"

#include <QByteArray>
#include <QString>

namespace report {

// The report's own format as XML (QRX); the layout is described in the source.
QByteArray bytesQRX(const Documento& documento);
// Throws std::runtime_error naming the file when it cannot be written.
void escribirQRX(const Documento& documento, const QString& fichero);

// Whether the bytes are an XML document whose root is a saved report.
bool esQRX(const QByteArray& bytes);
// Reads a QRX file's bytes; a damaged or later-version file throws std::runtime_error naming it.
Documento documentoQRX(const QByteArray& bytes, const QString& nombre);

} // namespace report
