#pragma once

#include "Client.h"

namespace fb {

class Attachment;

// A read-committed, record-version, no-wait transaction: a row locked by
// someone else is reported at once as a LockConflict instead of waiting.
// It runs from construction until commit or rollback; start() begins the next
// one on the same object. Statements never start it for their caller.
class Transaction {
public:
    explicit Transaction(Attachment& att);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return bool(tr_); }
    // Throws a clear error instead of letting the client fail on a null handle.
    void checkActive() const;

    Attachment& attachment() const { return *att_; }
    Firebird::ITransaction* handle() const { return tr_.get(); }

private:
    Attachment* att_;
    Ref<Firebird::ITransaction> tr_;
};

} // namespace fb
