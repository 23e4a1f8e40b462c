#pragma once

#include <QString>
#include <stdexcept>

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

// The silent exception: unwinds an operation and shows nothing.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Builds the exception for a failed status; throws a LockConflict for lock,
// deadlock and update-conflict codes.
[[noreturn]] void throwStatus(Firebird::IStatus* status);
[[noreturn]] void throwError(const QString& message);

} // namespace fb
