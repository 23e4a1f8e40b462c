#pragma once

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
