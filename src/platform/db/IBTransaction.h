#pragma once

#include "fb/Transaction.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {

class IBDatabase;
class DataSet;

enum class AutoStopAction { None, Rollback, Commit, RollbackRetaining, CommitRetaining };
enum class TransactionAction { Rollback, Commit };

// A transaction shared by datasets: read committed, record version, no wait.
// Ending it for good (commit or rollback) closes the datasets that use it,
// since their cursors die with it; the retaining forms keep them open.
class IBTransaction : public QObject {
    Q_OBJECT
public:
    explicit IBTransaction(QObject* parent = nullptr) : QObject(parent) {}
    ~IBTransaction() override;

    IBDatabase* defaultDatabase() const { return database_; }
    void setDefaultDatabase(IBDatabase* d);
    QStringList params{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                       QStringLiteral("nowait")};
    // What happens when the last dataset of the transaction closes.
    AutoStopAction autoStopAction = AutoStopAction::None;
    // How an active transaction ends when its database disconnects.
    TransactionAction defaultAction = TransactionAction::Commit;

    void startTransaction();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool inTransaction() const { return tr_ && tr_->isActive(); }
    void setActive(bool a);
    // Starts the transaction when it is not running (datasets call this before any statement).
    fb::Transaction& ensureStarted();
    fb::Transaction& handle();

    void addDataSet(DataSet* ds);
    void removeDataSet(DataSet* ds);
    // Runs the auto-stop action when no dataset of the transaction is open any more.
    void checkAutoStop();
    // Called by the database when it disconnects.
    void endForDisconnect();

private:
    void closeDataSets();
    IBDatabase* database_ = nullptr;
    std::unique_ptr<fb::Transaction> tr_;
    std::vector<DataSet*> dataSets_;
};

} // namespace db
