/*
 * Wraps one client transaction at a time, with tr_ as the whole state: set means active, null
 * means ended. The ending calls do nothing when it is null, so repeating them is harmless.
 */
#include "Transaction.h"

#include "Attachment.h"
#include "Error.h"

#include <ibase.h>

namespace fb {

Transaction::Transaction(Attachment& att) : att_(&att) {
    start();
}

// Work that was not committed is rolled back when the object goes away.
Transaction::~Transaction() {
    if (!tr_) return;
    try {
        rollback();
    } catch (...) {
        // The attachment may be gone already; nothing left to undo then.
    }
}

void Transaction::start() {
    if (tr_) return;
    if (!att_->isConnected()) throwError(QStringLiteral("Database not connected"));
    guard([&] {
        Status st;
        Firebird::IXpbBuilder* tpb = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
        // Disposes of the builder on every way out, but only after startTransaction() has used its
        // buffer.
        struct D {
            Firebird::IXpbBuilder* b;
            ~D() { b->dispose(); }
        } d{tpb};
        tpb->insertTag(&st, isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_nowait);
        tr_.reset(att_->handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
    });
}

void Transaction::checkActive() const {
    if (!tr_) throwError(QStringLiteral("Transaction is not active"));
}

void Transaction::commit() {
    if (!tr_) return;
    guard([&] {
        Status st;
        tr_->commit(&st);
        // Reached only if the commit succeeded; after a failure tr_ stays set and can still be
        // rolled back.
        tr_.release();
    });
}

void Transaction::commitRetaining() {
    if (!tr_) return;
    guard([&] {
        Status st;
        // Keeps the handle, so the transaction stays active.
        tr_->commitRetaining(&st);
    });
}

void Transaction::rollback() {
    if (!tr_) return;
    guard([&] {
        Status st;
        tr_->rollback(&st);
        tr_.release();
    });
}

void Transaction::rollbackRetaining() {
    if (!tr_) return;
    guard([&] {
        Status st;
        tr_->rollbackRetaining(&st);
    });
}

} // namespace fb
