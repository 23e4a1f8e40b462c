#pragma once

#include "Params.h"
#include "fb/Statement.h"

#include <QObject>
#include <memory>

namespace db {

class IBDatabase;
class IBTransaction;

// A stored-procedure call. The parameters, inputs then outputs, come from the
// database's metadata; the outputs keep their values after unprepare().
class IBStoredProc : public QObject {
    Q_OBJECT
public:
    explicit IBStoredProc(QObject* parent = nullptr) : QObject(parent) {}

    IBDatabase* database() const { return database_; }
    void setDatabase(IBDatabase* d);
    IBTransaction* transaction() const { return transaction_; }
    void setTransaction(IBTransaction* t);

    const QString& storedProcName() const { return procName_; }
    void setStoredProcName(const QString& n);

    Params& params();
    Param& paramByName(const QString& n) { return params().byName(n); }

    void prepare();
    void unprepare() { stmt_.reset(); }
    bool prepared() const { return bool(stmt_); }
    void execProc();

protected:
    fb::Transaction& ensureTransaction();

private:
    void loadParams();

    IBDatabase* database_ = nullptr;
    IBTransaction* transaction_ = nullptr;
    QString procName_;
    Params params_;
    bool paramsLoaded_ = false;
    std::unique_ptr<fb::Statement> stmt_;
};

// A plain statement. With paramCheck off the text goes to the server untouched,
// as DDL and procedure bodies (whose ":VAR" are not parameters) need.
class IBSQL : public QObject {
    Q_OBJECT
public:
    explicit IBSQL(QObject* parent = nullptr) : QObject(parent) {}

    IBDatabase* database() const { return database_; }
    void setDatabase(IBDatabase* d);
    IBTransaction* transaction() const { return transaction_; }
    void setTransaction(IBTransaction* t) {
        close();
        transaction_ = t;
    }

    QString sql;
    bool paramCheck = true;
    Params& params() { return params_; }
    Param& paramByName(const QString& n);

    void prepare();
    void unprepare() {
        close();
        stmt_.reset();
        preparedSql_.clear();
    }
    // Runs the statement; a select leaves its first row current (eof() tells when there is none).
    void execQuery();
    bool next();
    bool eof() const { return eof_; }
    void close();
    QVariant fieldByName(const QString& name);
    unsigned long long rowsAffected();

private:
    fb::Transaction& ensureTransaction();

    IBDatabase* database_ = nullptr;
    IBTransaction* transaction_ = nullptr;
    Params params_;
    std::unique_ptr<fb::Statement> stmt_;
    QString preparedSql_;
    bool preparedCheck_ = true;
    bool eof_ = true;
};

} // namespace db
