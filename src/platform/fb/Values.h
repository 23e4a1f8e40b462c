#pragma once

#include <QDateTime>
#include <QVariant>
#include <firebird/Interface.h>

namespace fb {

struct Column;

// Conversions between the client's wire values and QVariant. A NULL is an invalid QVariant.
QDate toQDate(ISC_DATE d);
QTime toQTime(ISC_TIME t);
QDateTime toQDateTime(const ISC_TIMESTAMP& ts);
ISC_DATE fromQDate(const QDate& d);
ISC_TIME fromQTime(const QTime& t);
ISC_TIMESTAMP fromQDateTime(const QDateTime& dt);

// Decodes a non-blob column of a message; blobs are read by the caller.
QVariant decode(const Column& c, const unsigned char* message);
bool isNull(const Column& c, const unsigned char* message);
ISC_QUAD blobId(const Column& c, const unsigned char* message);
// The text of a VARCHAR value as the client writes it: its length in two bytes, then its characters.
QString decodeVarying(const unsigned char* value);

} // namespace fb
