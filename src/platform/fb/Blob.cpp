/*
 * Copies whole blobs between the database and memory in pieces of at most 32768 bytes, inside the
 * caller's active transaction.
 */
#include "Blob.h"

#include "Attachment.h"
#include "Client.h"
#include "Transaction.h"

namespace fb {

QByteArray readBlob(Transaction& tr, const ISC_QUAD& id) {
    tr.checkActive();
    return guard([&] {
        Status st;
        // openBlob() takes a non-const pointer, so it gets a copy of the id.
        ISC_QUAD bid = id;
        Ref<Firebird::IBlob> blob(tr.attachment().handle()->openBlob(&st, tr.handle(), &bid, 0, nullptr));
        QByteArray out;
        char buf[32768];
        for (;;) {
            unsigned len = 0;
            // A segment longer than the buffer arrives over several calls, so only RESULT_NO_DATA
            // ends the loop; len is the part filled.
            const int r = blob->getSegment(&st, sizeof buf, buf, &len);
            if (r == Firebird::IStatus::RESULT_NO_DATA) break;
            out.append(buf, len);
        }
        blob->close(&st);
        blob.release(); // close releases the interface
        return out;
    });
}

ISC_QUAD writeBlob(Transaction& tr, const QByteArray& data) {
    tr.checkActive();
    return guard([&] {
        Status st;
        ISC_QUAD id{};
        Ref<Firebird::IBlob> blob(tr.attachment().handle()->createBlob(&st, tr.handle(), &id, 0, nullptr));
        constexpr qsizetype seg = 32768;
        // 70000 bytes go out as 32768, 32768 and 4464. Empty data writes no segment but still
        // yields a blob id.
        for (qsizetype pos = 0; pos < data.size(); pos += seg) {
            const qsizetype len = std::min(seg, data.size() - pos);
            blob->putSegment(&st, unsigned(len), data.constData() + pos);
        }
        blob->close(&st);
        blob.release();
        return id;
    });
}

} // namespace fb
