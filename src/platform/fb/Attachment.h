#pragma once

#include "Client.h"

#include <QString>

namespace fb {

struct ConnectParams {
    QString user;
    QString password;
    QString charset = QStringLiteral("ISO8859_1");
    QString role;
    // Only for create(): off trades crash safety for speed (throw-away test databases).
    bool forcedWrites = true;
};

// A connection to one database. The database name goes to the client unchanged:
// "host:path" reaches a server, a bare path opens the file through the embedded engine.
class Attachment {
public:
    Attachment() = default;
    ~Attachment();
    Attachment(Attachment&&) noexcept = default;
    Attachment& operator=(Attachment&&) noexcept;

    static Attachment attach(const QString& database, const ConnectParams& params);
    // Creates a new database in SQL dialect 1 with the given default character set.
    static Attachment create(const QString& database, const ConnectParams& params, int pageSize = 8192);

    bool isConnected() const { return bool(att_); }
    void detach();
    void dropDatabase();

    // Runs a statement without parameters in its own transaction and commits it.
    void executeImmediate(const QString& sql);
    // A round trip to the engine: throws ConnectionLost when the connection is gone.
    void ping();
    // Whether the database is set read-only (asked of the attachment, not of the monitoring tables).
    bool readOnly();

    Firebird::IAttachment* handle() const { return att_.get(); }

private:
    explicit Attachment(Firebird::IAttachment* a) : att_(a) {}
    Ref<Firebird::IAttachment> att_;
};

} // namespace fb
