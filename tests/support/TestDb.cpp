/*
 * Supplies throwaway databases: the DDL runs once into a template file, and each request copies
 * that closed file under a new number. A copy is opened by its plain path through the embedded
 * engine or, with "localhost:" in front, through the server; that prefix alone decides which
 * credentials are used. The static helpers open an attachment and a transaction of their own on
 * each call, so they share nothing with the connection under test but the database itself.
 */
#include "TestDb.h"

#include "fb/Error.h"
#include "fb/Script.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpSocket>

TestDb::TestDb(QStringList ddl) : ddl_(std::move(ddl)) {}

TestDb::~TestDb() = default;

fb::ConnectParams TestDb::params() {
    fb::ConnectParams p;
    p.user = QStringLiteral("SYSDBA");
    return p;
}

fb::ConnectParams TestDb::serverParams() {
    fb::ConnectParams p;
    p.user = QStringLiteral("SYSDBA");
    p.password = qEnvironmentVariable("ISC_PASSWORD");
    // The environment wins, then the server's password file, then the default set below.
    if (p.password.isEmpty()) {
        QFile f(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
        if (f.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromLatin1(f.readAll());
            // The quotes are optional, and the capture stops at a quote or a line end: both
            // ISC_PASSWORD="abc" and ISC_PASSWORD=abc give abc.
            const auto m = QRegularExpression(QStringLiteral("ISC_PASSWORD=\"?([^\"\\n]*)\"?")).match(text);
            if (m.hasMatch()) p.password = m.captured(1);
        }
    }
    if (p.password.isEmpty()) p.password = QStringLiteral("masterkey");
    return p;
}

fb::Attachment TestDb::connect(const QString& database) {
    return fb::Attachment::attach(database, database.contains(QStringLiteral("localhost:")) ? serverParams()
                                                                                            : params());
}

void TestDb::buildTemplate() {
    template_ = dir_.filePath(QStringLiteral("template.fdb"));
    fb::ConnectParams p = params();
    p.forcedWrites = false; // test databases are thrown away: no need to wait for the disk
    fb::Attachment att = fb::Attachment::create(template_, p);
    for (const QString& sql : ddl_)
        att.executeImmediate(sql);
    // Detached before anyone copies the file: a copy taken while the engine still has it open
    // could lack pages not yet written.
    att.detach();
}

QString TestDb::fresh() {
    if (template_.isEmpty()) buildTemplate();
    const QString path = dir_.filePath(QStringLiteral("db%1.fdb").arg(++copies_));
    // QFile::copy refuses to overwrite, so a leftover file of that name has to go first.
    QFile::remove(path);
    if (!QFile::copy(template_, path)) throw fb::Error(QStringLiteral("cannot copy the template database"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                    QFile::ReadOther | QFile::WriteOther);
    return path;
}

QString TestDb::freshOnServer() {
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), 3050);
    // The probe only asks whether the port accepts a connection within a second; without it, a
    // missing server would show up as a failed attach instead of an empty path.
    if (!probe.waitForConnected(1000)) return {};
    probe.abort();
    if (!serverDir_) {
        // The server runs as its own user: give it a folder it can read and write.
        serverDir_ =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/brisvane-srv-XXXXXX"));
        // In Qt's flags each hex digit is one class of user; 7 includes the execute bit, without
        // which the server's user could not enter the folder.
        QFile::setPermissions(serverDir_->path(), QFile::Permissions(0x7777));
    }
    const QString local = fresh();
    const QString path = serverDir_->filePath(QFileInfo(local).fileName());
    QFile::remove(path);
    QFile::copy(local, path);
    QFile::setPermissions(path, QFile::Permissions(0x6666));
    return QStringLiteral("localhost:") + path;
}

QStringList TestDb::script(const QString& file) {
    QFile f(QStringLiteral(BRISVANE_SOURCE_DIR "/db/") + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return fb::splitScript(QString::fromUtf8(f.readAll()));
}

QVariantList TestDb::committedRow(const QString& database, const QString& sql,
                                  const std::vector<QVariant>& params) {
    fb::Attachment att = connect(database);
    fb::Transaction tr(att);
    fb::Statement st(tr, sql);
    st.execute(tr, params);
    QVariantList row;
    // Only the first row is read, its columns in select order; no row leaves the list empty.
    if (st.fetch())
        for (int i = 0; i < int(st.outputs().size()); ++i)
            row << st.value(i);
    st.close();
    tr.commit();
    return row;
}

void TestDb::execute(const QString& database, const QStringList& sql, const std::vector<QVariant>& params) {
    fb::Attachment att = connect(database);
    fb::Transaction tr(att);
    // One transaction holds all the statements, and the commit comes after the last: when one
    // throws, none of them is committed.
    for (const QString& s : sql) {
        fb::Statement st(tr, s);
        st.execute(tr, params);
        st.close();
    }
    tr.commit();
}

void TestDb::executeUnparsed(const QString& database, const QString& sql,
                             const std::vector<QVariant>& params) {
    fb::Attachment att = connect(database);
    fb::Transaction tr(att);
    fb::Statement st(tr, sql, false);
    st.execute(tr, params);
    st.close();
    tr.commit();
}

TestConn::TestConn(const QString& path) {
    db.databaseName = path;
    db.params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=ISO8859_1")};
    if (path.contains(QStringLiteral("localhost:")))
        db.params << QStringLiteral("password=") + TestDb::serverParams().password;
    db.setDefaultTransaction(&tr);
    tr.setDefaultDatabase(&db);
    db.open();
}
