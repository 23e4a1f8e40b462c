#pragma once

#include "db/IBDatabase.h"
#include "db/IBTransaction.h"
#include "fb/Attachment.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Databases for tests. A template database is built once per test process
// (SQL dialect 1, ISO8859_1) with the statements given, and each test gets a
// copy of the closed file, which is much cheaper than creating a database.
class TestDb {
public:
    explicit TestDb(QStringList ddl = {});
    ~TestDb();

    // Path of a new copy of the template, opened through the embedded engine.
    QString fresh();
    // The same copy reached through the server on localhost ("localhost:/path"),
    // or an empty text when no server listens (tests then skip).
    QString freshOnServer();

    // The statements of a script of db/ ("schema.sql", "demo.sql"); empty when it cannot be read.
    static QStringList script(const QString& file);
    static QStringList suiteSchema() { return script(QStringLiteral("schema.sql")); }

    // What another user sees: the first row of sql read through a second attachment,
    // in a transaction of its own (so only committed data).
    static QVariantList committedRow(const QString& database, const QString& sql,
                                     const std::vector<QVariant>& params = {});
    static QVariant committed(const QString& database, const QString& sql,
                              const std::vector<QVariant>& params = {}) {
        const QVariantList row = committedRow(database, sql, params);
        return row.isEmpty() ? QVariant() : row.front();
    }

    // What another user does: the statements run and committed through a second attachment, each with the
    // same parameters.
    static void execute(const QString& database, const QStringList& sql,
                        const std::vector<QVariant>& params = {});
    static void execute(const QString& database, const QString& sql,
                        const std::vector<QVariant>& params = {}) {
        execute(database, QStringList{sql}, params);
    }
    // The same for one statement whose text goes to the server untouched: an EXECUTE BLOCK, whose ":VAR"
    // are its own variables, not parameters ("?" markers still take params).
    static void executeUnparsed(const QString& database, const QString& sql,
                                const std::vector<QVariant>& params = {});

    static fb::ConnectParams params();       // SYSDBA, no password (embedded)
    static fb::ConnectParams serverParams(); // SYSDBA with the server's password
    static fb::Attachment connect(const QString& database);

    QString folder() const { return dir_.path(); }

private:
    void buildTemplate();

    QStringList ddl_;
    QTemporaryDir dir_;
    QString template_;
    int copies_ = 0;
    std::unique_ptr<QTemporaryDir> serverDir_;
};

// One connection with its transaction, as a program has them.
struct TestConn {
    db::IBDatabase db;
    db::IBTransaction tr;
    explicit TestConn(const QString& path);
};
