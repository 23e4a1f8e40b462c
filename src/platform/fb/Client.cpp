/*
 * Gives access to the client's shared interfaces, owns status objects and converts text to Latin-1
 * for the connection.
 */
#include "Client.h"

#include "Error.h"

#include <ibase.h>

namespace fb {

Firebird::IMaster* master() {
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

// wrapper_ is built on status_, so status_ must stay declared first in the class.
Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}

Status::~Status() {
    status_->dispose();
}

void rethrowFbException(const Firebird::FbException& e) {
    throwStatus(e.getStatus());
}

std::optional<QChar> unsupportedCharacter(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0xFF) return c;
    return std::nullopt;
}

QByteArray toConnection(const QString& s) {
    if (const auto c = unsupportedCharacter(s)) throw UnsupportedText(s, *c);
    return s.toLatin1();
}

} // namespace fb
