#pragma once

#include <QByteArray>
#include <QString>

namespace report {

// A compound document (the OLE2 structured storage of Microsoft's binary formats, version 3, 512-byte
// sectors) holding one stream under the root storage. A stream under 4096 bytes is padded with zeros up
// to that size, so it lives in the regular sectors and the file needs no mini stream.
QByteArray documentoCompuesto(const QString& streamName, QByteArray stream);

} // namespace report
