#pragma once

#include "DataSet.h"
#include "DataSource.h"
#include "RowStore.h"
#include "fb/Statement.h"

#include <memory>
#include <vector>

namespace db {

class IBDatabase;
class IBTransaction;

// What the database datasets share: a database and transaction, a select
// statement with named parameters, rows fetched on demand into buffers of
// blocks that grow from bufferChunks rows (packed to what they hold, decoded on access),
// and an optional master data source that fills unset parameters and reopens
// the dataset when the master moves.
class IBCustomDataSet : public DataSet {
    Q_OBJECT
public:
    explicit IBCustomDataSet(QObject* parent = nullptr);
    ~IBCustomDataSet() override;

    IBDatabase* database() const { return database_; }
    void setDatabase(IBDatabase* d);
    IBTransaction* transaction() const { return transaction_; }
    void setTransaction(IBTransaction* t);

    const QString& selectSQL() const { return selectSql_; }
    void setSelectSQL(const QString& sql);

    void prepare();
    void unprepare();
    bool prepared() const { return bool(select_); }

    DataSource* dataSource() const { return masterLink_.dataSource(); }
    void setDataSource(DataSource* master) { masterLink_.setDataSource(master); }

    int bufferChunks = 1000;
    bool unidirectional = false;

    // Runs a statement in this dataset's transaction and returns its single row
    // of outputs by column name (for generators and refreshes).
    QVariantMap singleRow(const QString& sql, const QVariantMap& params = {});

protected:
    void internalOpen() override;
    void internalClose() override;
    bool fetchMore() override;
    QVariant rawValue(const Field& f, const Record& rec) const override;
    void internalRefresh() override;

    fb::Transaction& ensureTransaction();
    void bindAndExecute(fb::Statement& st, const std::function<QVariant(const QString&)>& valueOf);
    QVariant paramValue(const QString& name) const;
    // Creates the data fields from the statement's columns, or binds the fields defined beforehand.
    void bindFieldsToColumns(const std::vector<fb::Column>& cols);
    // The statement text's parameter list changed.
    void rebuildParams(const QString& sql);

    std::unique_ptr<fb::Statement> select_;

private:
    class MasterLink : public DataLink {
    public:
        explicit MasterLink(IBCustomDataSet* d) : owner(d) {}
        IBCustomDataSet* owner;
        void activeChanged() override;
        void dataSetScrolled() override;
        void dataSetChanged() override;
        void refreshDetail();
        QVariantList lastKey;
    };

    void releaseRows();

    IBDatabase* database_ = nullptr;
    IBTransaction* transaction_ = nullptr;
    QString selectSql_;
    RowStore rows_;
    bool cursorOpen_ = false;
    MasterLink masterLink_{this};
    std::vector<bool> autoFields_;
};

} // namespace db
