#pragma once

#include <QByteArray>
#include <firebird/Interface.h>

namespace fb {

class Transaction;

// Blobs of any size, read and written in segments.
QByteArray readBlob(Transaction& tr, const ISC_QUAD& id);
ISC_QUAD writeBlob(Transaction& tr, const QByteArray& data);

} // namespace fb
