/*
 * Runs stored procedures and free-form statements on a shared transaction, which is started on
 * demand. The procedure half reads its parameter list from the system tables, builds an EXECUTE
 * PROCEDURE text from the inputs and writes the outputs back into the same list. The statement
 * half prepares again when its text or parameter switch changes, then steps through the rows and
 * tracks the end in one flag.
 */
#include "IBStoredProc.h"

#include "DatabaseError.h"
#include "IBDatabase.h"
#include "IBTransaction.h"
#include "fb/NamedParams.h"

namespace db {
namespace {
// db serves only for the connection check; the transaction returned runs on tr's own default
// database.
fb::Transaction& startIn(IBDatabase* db, IBTransaction* tr, const QObject* who) {
    if (!tr) throw DatabaseError(QStringLiteral("%1: Transaction not assigned").arg(who->objectName()));
    if (!db) db = tr->defaultDatabase();
    if (!db || !db->connected())
        throw DatabaseError(QStringLiteral("%1: Database not connected").arg(who->objectName()));
    return tr->ensureStarted();
}
} // namespace

void IBStoredProc::setDatabase(IBDatabase* d) {
    database_ = d;
    if (d && !transaction_) transaction_ = d->defaultTransaction();
}

void IBStoredProc::setTransaction(IBTransaction* t) {
    transaction_ = t;
    if (t && !database_) database_ = t->defaultDatabase();
}

void IBStoredProc::setStoredProcName(const QString& n) {
    if (n == procName_) return;
    procName_ = n;
    // Statement, parameters and values belong to the old name, so all are dropped and loaded again
    // on next use.
    stmt_.reset();
    params_.clear();
    paramsLoaded_ = false;
}

fb::Transaction& IBStoredProc::ensureTransaction() {
    return startIn(database_, transaction_, this);
}

Params& IBStoredProc::params() {
    // Without a name or an open connection this hands back the list as it stands rather than
    // throwing.
    if (!paramsLoaded_ && !procName_.isEmpty() && database_ && database_->connected()) loadParams();
    return params_;
}

void IBStoredProc::loadParams() {
    fb::Transaction& tr = ensureTransaction();
    fb::Statement st(
        tr,
        QStringLiteral("SELECT RDB$PARAMETER_NAME, RDB$PARAMETER_TYPE FROM RDB$PROCEDURE_PARAMETERS "
                       "WHERE RDB$PROCEDURE_NAME = ? ORDER BY RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER"),
        false);
    // prepare() leaves the name unquoted, which the server folds to upper case, so the lookup must
    // do the same.
    st.execute(tr, {procName_.toUpper()});
    Params loaded;
    // System names come padded with blanks, hence the trim; type 0 marks an input.
    while (st.fetch())
        loaded.add(st.value(0).toString().trimmed(),
                   st.value(1).toInt() == 0 ? ParamType::Input : ParamType::Output);
    // Values already set carry over by name before the new list replaces the old one. Param
    // references taken earlier do not survive this.
    loaded.assignValues(params_);
    params_ = loaded;
    paramsLoaded_ = true;
}

void IBStoredProc::prepare() {
    if (stmt_) return;
    if (procName_.isEmpty())
        throw DatabaseError(QStringLiteral("%1: Stored procedure name is empty").arg(objectName()));
    fb::Transaction& tr = ensureTransaction();
    if (!paramsLoaded_) loadParams();
    QStringList marks;
    // Two inputs give NAME(?,?); with none the parentheses are left out.
    for (int i = 0; i < params_.count(); ++i)
        if (params_[i].paramType() == ParamType::Input) marks << QStringLiteral("?");
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + procName_;
    if (!marks.isEmpty()) sql += u'(' + marks.join(u',') + u')';
    stmt_ = std::make_unique<fb::Statement>(tr, sql, false);
}

void IBStoredProc::execProc() {
    prepare();
    std::vector<QVariant> in;
    // Must walk the inputs in the same order as prepare(), since values match the ? marks by
    // position.
    for (int i = 0; i < params_.count(); ++i)
        if (params_[i].paramType() == ParamType::Input) in.push_back(params_[i].value());
    stmt_->execute(ensureTransaction(), in);
    for (size_t i = 0; i < stmt_->outputs().size(); ++i)
        if (Param* p = params_.find(stmt_->outputs()[i].name)) p->setValue(stmt_->value(int(i)));
}

// ---- IBSQL ------------------------------------------------------------------

void IBSQL::setDatabase(IBDatabase* d) {
    close();
    database_ = d;
    if (d && !transaction_) transaction_ = d->defaultTransaction();
}

fb::Transaction& IBSQL::ensureTransaction() {
    return startIn(database_, transaction_, this);
}

Param& IBSQL::paramByName(const QString& n) {
    // Adds a name on first use, so values can be set before prepare(): with :ID in the text,
    // asking for "id" adds ID. With paramCheck off the name must already be in the list.
    if (paramCheck && !params_.find(n))
        for (const QString& name : fb::parseNamedParams(sql).names)
            if (name.compare(n, Qt::CaseInsensitive) == 0) params_.add(name);
    return params_.byName(n);
}

void IBSQL::prepare() {
    // The same text and switch keep the prepared statement, so repeated runs only bind new values.
    if (stmt_ && preparedSql_ == sql && preparedCheck_ == paramCheck) return;
    close();
    stmt_ = std::make_unique<fb::Statement>(ensureTransaction(), sql, paramCheck);
    preparedSql_ = sql;
    preparedCheck_ = paramCheck;
}

void IBSQL::execQuery() {
    prepare();
    std::vector<QVariant> in;
    for (const QString& n : stmt_->paramNames()) {
        // Unnamed marks and names missing from the list are bound as NULL.
        const Param* p = n.isEmpty() ? nullptr : params_.find(n);
        in.push_back(p ? p->value() : QVariant());
    }
    stmt_->execute(ensureTransaction(), in);
    // A select fetches its first row here; any other statement counts as having a row only when it
    // has outputs.
    eof_ = stmt_->isSelect() ? !stmt_->fetch() : stmt_->outputs().empty();
}

bool IBSQL::next() {
    if (!stmt_ || !stmt_->isOpen()) {
        eof_ = true;
        return false;
    }
    eof_ = !stmt_->fetch();
    return !eof_;
}

void IBSQL::close() {
    if (stmt_) stmt_->close();
    eof_ = true;
}

QVariant IBSQL::fieldByName(const QString& name) {
    if (!stmt_) throw DatabaseError(QStringLiteral("%1: Statement not prepared").arg(objectName()));
    const auto& outs = stmt_->outputs();
    for (size_t i = 0; i < outs.size(); ++i)
        if (outs[i].name.compare(name, Qt::CaseInsensitive) == 0) return stmt_->value(int(i));
    throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

unsigned long long IBSQL::rowsAffected() {
    return stmt_ ? stmt_->affectedRows() : 0;
}

} // namespace db
