#pragma once

#include "fb/Attachment.h"

#include <QObject>
#include <QStringList>
#include <vector>

namespace db {

class IBTransaction;
class DataSet;

// The connection of a set of datasets. The parameter list holds "name=value"
// lines (user_name, password, lc_ctype, sql_role_name).
class IBDatabase : public QObject {
    Q_OBJECT
public:
    explicit IBDatabase(QObject* parent = nullptr) : QObject(parent) {}
    ~IBDatabase() override;

    QString databaseName;
    QStringList params;
    int sqlDialect = 1;
    bool loginPrompt = false;

    IBTransaction* defaultTransaction() const { return defaultTransaction_; }
    void setDefaultTransaction(IBTransaction* t);

    void open();
    void close();
    bool connected() const { return attachment_.isConnected(); }
    void setConnected(bool c) { c ? open() : close(); }
    fb::Attachment& attachment();

    // Connection parameters as the client takes them, from the parameter list.
    fb::ConnectParams connectParams() const;

    void addTransaction(IBTransaction* t);
    void removeTransaction(IBTransaction* t);

private:
    fb::Attachment attachment_;
    IBTransaction* defaultTransaction_ = nullptr;
    std::vector<IBTransaction*> transactions_;
};

} // namespace db
