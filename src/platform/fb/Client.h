#pragma once

#include <QString>
#include <firebird/Interface.h>
#include <optional>

namespace fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status object owned for the life of its holder, wrapped so that every call
// through it throws fb::Error on failure.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    // Argument for the client's calls; errors surface as Firebird::FbException
    // and are converted by guard().
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper wrapper_;
};

[[noreturn]] void rethrowFbException(const Firebird::FbException& e);

// Runs f, turning the client's own exception into fb::Error.
template <class F> auto guard(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        rethrowFbException(e);
    }
}

// Reference-counted interface holder: releases on destruction.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { reset(); }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* release() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void reset(T* p = nullptr) {
        if (p_) p_->release();
        p_ = p;
    }

private:
    T* p_ = nullptr;
};

// Latin-1 is the connection character set of every database we open.
inline QString fromConnection(const char* s, int len) {
    return QString::fromLatin1(s, len);
}
// The first character of s that the connection character set cannot carry, if any.
std::optional<QChar> unsupportedCharacter(const QString& s);
// Throws UnsupportedText rather than let a character outside Latin-1 become a "?".
QByteArray toConnection(const QString& s);

} // namespace fb
