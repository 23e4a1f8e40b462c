/*
 * Holds one connection to the database and the list of transactions that use it. Opening reads the
 * "key=value" lines of params into connection settings; closing ends the listed transactions first
 * and detaches afterwards. Transactions are referred to but not owned, so the destructor clears
 * their link to this object.
 */
#include "IBDatabase.h"

#include "DatabaseError.h"
#include "IBTransaction.h"

#include <algorithm>

namespace db {

IBDatabase::~IBDatabase() {
    try {
        close();
    } catch (...) {
        // A destructor has nobody to report to; the process releases the attachment either way.
    }
    for (IBTransaction* t : transactions_)
        if (t->defaultDatabase() == this) t->setDefaultDatabase(nullptr);
}

void IBDatabase::setDefaultTransaction(IBTransaction* t) {
    defaultTransaction_ = t;
    if (t && !t->defaultDatabase()) t->setDefaultDatabase(this);
}

fb::ConnectParams IBDatabase::connectParams() const {
    fb::ConnectParams p;
    // Emptied so that the character set comes from an lc_ctype line and from nowhere else.
    p.charset.clear();
    for (const QString& line : params) {
        // Only the first "=" divides the line, so "key=a=b" gives the value "a=b". Spaces are
        // trimmed from the key but kept in the value. Unknown keys are ignored, and of repeated
        // ones the last counts.
        const qsizetype eq = line.indexOf(u'=');
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (key == u"user_name")
            p.user = value;
        else if (key == u"password")
            p.password = value;
        else if (key == u"lc_ctype")
            p.charset = value;
        else if (key == u"sql_role_name")
            p.role = value;
    }
    return p;
}

void IBDatabase::open() {
    if (connected()) return;
    if (databaseName.isEmpty()) throw DatabaseError(QStringLiteral("Database name is missing"));
    attachment_ = fb::Attachment::attach(databaseName, connectParams());
}

void IBDatabase::close() {
    if (!connected()) return;
    // Looping over a copy lets a transaction leave the list while it is being ended.
    const auto trs = transactions_;
    for (IBTransaction* t : trs)
        t->endForDisconnect();
    attachment_.detach();
}

fb::Attachment& IBDatabase::attachment() {
    if (!connected()) throw DatabaseError(QStringLiteral("Database not connected"));
    return attachment_;
}

void IBDatabase::addTransaction(IBTransaction* t) {
    if (std::find(transactions_.begin(), transactions_.end(), t) == transactions_.end())
        transactions_.push_back(t);
}

void IBDatabase::removeTransaction(IBTransaction* t) {
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t), transactions_.end());
}

} // namespace db
