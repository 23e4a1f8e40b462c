#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace Firebird {
class IStatus;
}

namespace fb {

// An error reported by the database client: the formatted status text, the
// first error code of the status vector and the SQLSTATE.
class Error : public std::runtime_error {
public:
    Error(const QString& message, long code = 0, const QString& sqlState = {});

    QString message() const { return message_; }
    long code() const { return code_; }
    QString sqlState() const { return sqlState_; }
    // Every code of the status vector, in order; conflicts are recognised by any of them.
    bool hasCode(long code) const;

protected:
    friend Error errorFromStatus(Firebird::IStatus*);
    std::vector<long> codes_;

private:
    QString message_;
    long code_;
    QString sqlState_;
};

// Two transactions touched the same row: with no-wait transactions this is
// reported at once instead of waiting, and users must see it as such.
class LockConflict : public Error {
public:
    using Error::Error;
    explicit LockConflict(const Error& e) : Error(e) {}
};

// The connection to the database is gone (server stopped or restarted, network cut, database shut
// down): nothing more can be read or stored in this run.
class ConnectionLost : public Error {
public:
    using Error::Error;
    explicit ConnectionLost(const Error& e) : Error(e) {}
};

// A text holds a character that the connection character set cannot carry; sending it would store
// something else than what the user typed.
class UnsupportedText : public Error {
public:
    UnsupportedText(const QString& text, QChar character)
        : Error(QStringLiteral("Character U+%1 cannot be sent in the connection character set")
                    .arg(character.unicode(), 4, 16, QLatin1Char('0'))),
          text_(text), character_(character) {}
    QString text() const { return text_; }
    QChar character() const { return character_; }

private:
    QString text_;
    QChar character_;
};

// The silent exception: unwinds an operation and shows nothing.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Builds the exception for a failed status; throws a LockConflict for lock,
// deadlock and update-conflict codes and a ConnectionLost for a dead connection.
[[noreturn]] void throwStatus(Firebird::IStatus* status);
[[noreturn]] void throwError(const QString& message);

} // namespace fb
