/*
 * Runs one engine transaction at a time for a group of registered datasets, on the attachment of
 * the database set beforehand. startTransaction() builds a new fb::Transaction for every start,
 * and the old object stays in tr_ after it ends, so inTransaction() and not the pointer tells
 * whether work is open. checkAutoStop() and endForDisconnect() only choose an ending; the work is
 * done by the same commit and rollback methods that callers use.
 */
#include "IBTransaction.h"

#include "DataSet.h"
#include "DatabaseError.h"
#include "IBDatabase.h"

#include <algorithm>

namespace db {

// Pending work is rolled back here whatever defaultAction says. Deregistering stands outside the
// try so that the database drops its pointer even when the rollback fails.
IBTransaction::~IBTransaction() {
    try {
        if (inTransaction()) rollback();
    } catch (...) {
        // A destructor has nobody to report to; the engine undoes what the attachment leaves unfinished.
    }
    if (database_) database_->removeTransaction(this);
}

void IBTransaction::setDefaultDatabase(IBDatabase* d) {
    if (d == database_) return;
    if (database_) database_->removeTransaction(this);
    database_ = d;
    // The old fb::Transaction was built on the previous database's attachment, so the next start
    // must build another.
    tr_.reset();
    if (database_) database_->addTransaction(this);
}

void IBTransaction::startTransaction() {
    if (!database_) throw DatabaseError(QStringLiteral("Transaction has no database"));
    if (inTransaction()) throw DatabaseError(QStringLiteral("Transaction is active"));
    tr_ = std::make_unique<fb::Transaction>(database_->attachment());
    tr_->start();
}

fb::Transaction& IBTransaction::ensureStarted() {
    if (!inTransaction()) startTransaction();
    return *tr_;
}

// Unlike ensureStarted(), this throws rather than begin a transaction, so the retaining forms
// cannot start one just to end it.
fb::Transaction& IBTransaction::handle() {
    if (!inTransaction()) throw DatabaseError(QStringLiteral("Transaction is not active"));
    return *tr_;
}

void IBTransaction::setActive(bool a) {
    if (a && !inTransaction()) startTransaction();
    if (!a && inTransaction()) commit();
}

void IBTransaction::closeDataSets() {
    // Works on a copy, so a removeDataSet() call made while a dataset closes cannot invalidate the
    // loop.
    const auto sets = dataSets_;
    for (DataSet* ds : sets)
        if (ds->active()) ds->close();
}

void IBTransaction::commit() {
    if (!inTransaction()) throw DatabaseError(QStringLiteral("Transaction is not active"));
    closeDataSets();
    if (tr_) tr_->commit();
}

void IBTransaction::rollback() {
    if (!inTransaction()) throw DatabaseError(QStringLiteral("Transaction is not active"));
    closeDataSets();
    if (tr_) tr_->rollback();
}

void IBTransaction::commitRetaining() {
    handle().commitRetaining();
}

void IBTransaction::rollbackRetaining() {
    handle().rollbackRetaining();
}

void IBTransaction::endForDisconnect() {
    // commit() and rollback() throw without an active transaction, so that case closes the
    // datasets directly.
    if (!inTransaction()) {
        closeDataSets();
        return;
    }
    if (defaultAction == TransactionAction::Commit)
        commit();
    else
        rollback();
}

void IBTransaction::addDataSet(DataSet* ds) {
    if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}

void IBTransaction::removeDataSet(DataSet* ds) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}

void IBTransaction::checkAutoStop() {
    if (autoStopAction == AutoStopAction::None || !inTransaction()) return;
    // One open dataset is enough to keep the transaction running.
    for (DataSet* ds : dataSets_)
        if (ds->active()) return;
    switch (autoStopAction) {
    case AutoStopAction::Commit:
        commit();
        break;
    case AutoStopAction::Rollback:
        rollback();
        break;
    case AutoStopAction::CommitRetaining:
        commitRetaining();
        break;
    case AutoStopAction::RollbackRetaining:
        rollbackRetaining();
        break;
    case AutoStopAction::None:
        break;
    }
}

} // namespace db
