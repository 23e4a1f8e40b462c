#pragma once

#include "Client.h"

namespace fb {

class Attachment;

// A read-committed, record-version, no-wait transaction: a row locked by
// someone else is reported at once as a LockConflict instead of waiting.
class Transaction {
public:
    explicit Transaction(Attachment& att) : att_(&att) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return bool(tr_); }

    Attachment& attachment() const { return *att_; }
    Firebird::ITransaction* handle() const { return tr_.get(); }

private:
    Attachment* att_;
    Ref<Firebird::ITransaction> tr_;
};

} // namespace fb
