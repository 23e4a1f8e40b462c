#pragma once

#include "Pagina.h"

#include <QByteArray>
#include <QString>

namespace report {

// The report's own binary format (QRP); the layout is described in the source.
QByteArray bytesQRP(const Documento& documento);
// Throws std::runtime_error naming the file when it cannot be written.
void escribirQRP(const Documento& documento, const QString& fichero);

// Whether the bytes start as a QRP file does.
bool esQRP(const QByteArray& bytes);
// Reads a QRP file's bytes; a damaged or later-version file throws std::runtime_error naming it.
Documento documentoQRP(const QByteArray& bytes, const QString& nombre);

} // namespace report
