/*
 * Runs a select statement and serves its rows to the dataset as they are asked for. Opening
 * prepares the statement, matches its columns to fields, sets up the row buffers and executes with
 * parameters taken from the caller or the master dataset. fetchMore then copies one row at a time
 * into the buffers, and rawValue decodes a column only when it is read. Records point into those
 * buffers, so rows and records have to be dropped together. A prepared statement outlives close
 * and is reused by the next open, until the SQL or the database changes.
 */
#include "IBCustomDataSet.h"

#include "IBDatabase.h"
#include "IBTransaction.h"
#include "fb/Blob.h"
#include "fb/NamedParams.h"
#include "fb/Values.h"

#include <cstring>

namespace db {
namespace {

// Integer kinds with a scale hold decimals, so they become Float: a Long with scale -2 that stores
// 1234 means 12.34, which an Integer field could not show. Kinds not listed give Unknown.
FieldType fieldTypeOf(const fb::Column& c) {
    using fb::SqlKind;
    switch (c.kind) {
    case SqlKind::Text:
    case SqlKind::VarText:
        return FieldType::String;
    case SqlKind::Short:
        return c.scale ? FieldType::Float : FieldType::SmallInt;
    case SqlKind::Long:
        return c.scale ? FieldType::Float : FieldType::Integer;
    case SqlKind::Int64:
        return c.scale ? FieldType::Float : FieldType::LargeInt;
    case SqlKind::Float:
    case SqlKind::Double:
        return FieldType::Float;
    case SqlKind::Timestamp:
        return FieldType::DateTime;
    case SqlKind::Date:
        return FieldType::Date;
    case SqlKind::Time:
        return FieldType::Time;
    case SqlKind::Blob:
        return c.isTextBlob() ? FieldType::Memo : FieldType::Blob;
    case SqlKind::Boolean:
        return FieldType::Boolean;
    default:
        return FieldType::Unknown;
    }
}

} // namespace

IBCustomDataSet::IBCustomDataSet(QObject* parent) : DataSet(parent) {}

IBCustomDataSet::~IBCustomDataSet() {
    try {
        closeForDestruction();
    } catch (...) {
        // A destructor has nobody to report to; the rows and handles are released either way.
    }
    // The link and the transaction both refer to this object, so it leaves both before its members
    // go away.
    masterLink_.setDataSource(nullptr);
    if (transaction_) transaction_->removeDataSet(this);
}

void IBCustomDataSet::setDatabase(IBDatabase* d) {
    if (d == database_) return;
    // The order matters: unprepare does nothing while the dataset is active, so without the close
    // the old statement would survive the change.
    close();
    unprepare();
    database_ = d;
    // A transaction chosen earlier is kept. database_ is already set here, so setTransaction does
    // not replace it with the transaction's own default.
    if (d && !transaction_ && d->defaultTransaction()) setTransaction(d->defaultTransaction());
}

void IBCustomDataSet::setTransaction(IBTransaction* t) {
    if (t == transaction_) return;
    close();
    if (transaction_) transaction_->removeDataSet(this);
    transaction_ = t;
    if (transaction_) {
        transaction_->addDataSet(this);
        if (!database_) database_ = transaction_->defaultDatabase();
    }
}

void IBCustomDataSet::rebuildParams(const QString& sql) {
    // The values are carried over from a copy, so a parameter present in both the old and the new
    // text keeps what the caller gave it.
    Params old = params_;
    params_.clear();
    for (const QString& n : fb::parseNamedParams(sql).names)
        if (!n.isEmpty()) params_.add(n);
    params_.assignValues(old);
}

void IBCustomDataSet::setSelectSQL(const QString& sql) {
    if (sql == selectSql_) return;
    close();
    unprepare();
    selectSql_ = sql;
    rebuildParams(sql);
}

// Starts the transaction if needed. The checks run from the transaction to the connection, so the
// error names the first thing that is not set up.
fb::Transaction& IBCustomDataSet::ensureTransaction() {
    if (!transaction_) throw DatabaseError(QStringLiteral("%1: Transaction not assigned").arg(name()));
    if (!database_) throw DatabaseError(QStringLiteral("%1: Database not assigned").arg(name()));
    if (!database_->connected())
        throw DatabaseError(QStringLiteral("%1: Database not connected").arg(name()));
    return transaction_->ensureStarted();
}

void IBCustomDataSet::prepare() {
    if (select_) return;
    if (selectSql_.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("%1: SQL statement is empty").arg(name()));
    select_ = std::make_unique<fb::Statement>(ensureTransaction(), selectSql_);
}

void IBCustomDataSet::unprepare() {
    if (active()) return;
    select_.reset();
}

// A value bound by the caller wins, then the field of the same name in an active master, then
// whatever the unbound parameter holds. With :ID unbound and the master on a row whose ID is 7,
// the result is 7; once the caller binds 9, it is 9 and the master no longer counts. A name found
// nowhere gives NULL.
QVariant IBCustomDataSet::paramValue(const QString& n) const {
    if (const Param* p = params_.find(n); p && p->isBound()) return p->value();
    if (DataSet* master = masterLink_.dataSet(); master && master->active())
        if (Field* f = master->findField(n)) return f->value();
    if (const Param* p = params_.find(n)) return p->value();
    return {};
}

void IBCustomDataSet::bindAndExecute(fb::Statement& st,
                                     const std::function<QVariant(const QString&)>& valueOf) {
    std::vector<QVariant> values;
    values.reserve(size_t(st.paramNames().size()));
    for (const QString& n : st.paramNames())
        values.push_back(valueOf(n));
    st.execute(ensureTransaction(), values);
}

void IBCustomDataSet::bindFieldsToColumns(const std::vector<fb::Column>& cols) {
    // Column names as fields see them: a repeated name gets a suffix (ID, ID_1).
    std::vector<QString> names;
    for (const auto& c : cols) {
        QString n = c.name;
        for (int k = 1; std::find(names.begin(), names.end(), n) != names.end(); ++k)
            n = c.name + u'_' + QString::number(k);
        names.push_back(n);
    }
    bool persistent = false;
    // One data field that was not created here is enough to switch automatic creation off: then
    // just the fields defined beforehand are bound. Fields beyond the end of autoFields_ were
    // added since the last open and count as defined by hand.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->isData() && !(i < autoFields_.size() && autoFields_[i])) persistent = true;

    if (!persistent) {
        // Reuse the fields of the last open when the columns are the same, so that
        // references held by the dialogs stay valid across close and open.
        std::vector<Field*> autos;
        for (size_t i = 0; i < fields_.size(); ++i)
            if (i < autoFields_.size() && autoFields_[i]) autos.push_back(fields_[i].get());
        // Same number, names, types and order, or the automatic fields are all rebuilt. Rebuilding
        // destroys the old Field objects, and pointers to them with them.
        bool same = autos.size() == cols.size();
        for (size_t i = 0; same && i < cols.size(); ++i)
            same = autos[i]->fieldName() == names[i] && autos[i]->dataType() == fieldTypeOf(cols[i]);
        if (!same) {
            std::vector<std::unique_ptr<Field>> rest;
            for (size_t i = 0; i < fields_.size(); ++i)
                if (!(i < autoFields_.size() && autoFields_[i])) rest.push_back(std::move(fields_[i]));
            fields_.clear();
            for (size_t i = 0; i < cols.size(); ++i) {
                const auto& c = cols[i];
                const FieldType t = fieldTypeOf(c);
                auto f = std::make_unique<Field>(this, names[i], t,
                                                 t == FieldType::String ? int(c.charLength()) : 0);
                f->required = !c.nullable;
                f->origin = c.relation.isEmpty() ? QString() : c.relation + u'.' + c.field;
                fields_.push_back(std::move(f));
            }
            autoFields_.assign(fields_.size(), true);
            // Calculated and lookup fields survive the rebuild as the same objects, placed after
            // the new data fields. autoFields_ grows in step, because both lists are read by the
            // same index.
            for (auto& f : rest) {
                fields_.push_back(std::move(f));
                autoFields_.push_back(false);
            }
        }
    }
    autoFields_.resize(fields_.size(), false);
    bindFields();
    for (auto& f : fields_) {
        if (!f->isData()) continue;
        // Column numbers are looked up anew at each open, since a field may outlive a change of
        // the SQL. A data field without a column stops the open here, before the statement is
        // executed.
        f->fieldNo = -1;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].compare(f->fieldName(), Qt::CaseInsensitive) == 0) f->fieldNo = int(i);
        if (f->fieldNo < 0)
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name(), f->fieldName()));
        if (f->origin.isEmpty() && !cols[size_t(f->fieldNo)].relation.isEmpty())
            f->origin = cols[size_t(f->fieldNo)].relation + u'.' + cols[size_t(f->fieldNo)].field;
    }
}

void IBCustomDataSet::internalOpen() {
    prepare();
    if (!select_->isSelect())
        throw DatabaseError(QStringLiteral("%1: The statement returns no rows").arg(name()));
    bindFieldsToColumns(select_->outputs());
    // The buffers take their layout from the prepared columns, so this has to come before the
    // first row is stored.
    rows_.configure(select_->outputs(), select_->rowLength(), !unidirectional, bufferChunks);
    bindAndExecute(*select_, [this](const QString& n) { return paramValue(n); });
    cursorOpen_ = true;
    masterLink_.lastKey.clear();
}

void IBCustomDataSet::internalClose() {
    cursorOpen_ = false;
    // Ends the cursor but keeps the statement, so the next open need not prepare it again.
    if (select_) select_->close();
    releaseRows();
    // Closing is also cleanup, run while another error unwinds: the transaction's automatic end must not
    // throw from here. Its work stays pending, and the commit that ends the run reports what went wrong.
    try {
        if (transaction_) transaction_->checkAutoStop();
    } catch (...) {
    }
}

void IBCustomDataSet::releaseRows() {
    rows_.clear();
}

bool IBCustomDataSet::fetchMore() {
    if (!cursorOpen_ || !select_) return false;
    if (!select_->fetch()) {
        // With cursorOpen_ false, later calls stop at the first test and do not fetch past the
        // end.
        select_->close();
        cursorOpen_ = false;
        return false;
    }
    // Read once forward, only the current row and the one fetched after it are kept: the row before the
    // current one is forgotten and its buffer takes the new one.
    const unsigned char* row = nullptr;
    if (unidirectional && recNo() > 0 && !rows_.packed()) {
        // The buffer's address is taken first, because the record that holds it is about to be
        // forgotten.
        row = records().front().raw;
        forgetBeforeCurrent();
        rows_.overwrite(const_cast<unsigned char*>(row), select_->row());
    } else {
        row = rows_.store(select_->row());
    }
    Record r;
    r.raw = row;
    r.serial = newSerial();
    records().push_back(std::move(r));
    return true;
}

QVariant IBCustomDataSet::rawValue(const Field& f, const Record& rec) const {
    if (f.fieldNo < 0 || !select_) return {};
    const fb::Column& c = rows_.column(f.fieldNo);
    if (c.kind != fb::SqlKind::Blob) return rows_.decode(f.fieldNo, rec.raw);
    if (rows_.isNull(f.fieldNo, rec.raw)) return {};
    // Blobs are read on first use and kept with the record.
    auto* self = const_cast<IBCustomDataSet*>(this);
    const QByteArray data = fb::readBlob(self->ensureTransaction(), fb::blobId(c, rec.raw));
    QVariant v = c.isTextBlob() ? QVariant(QString::fromLatin1(data)) : QVariant(data);
    // The slot is chosen by the field's index, not by its column number, as calculated fields have
    // slots too. The const_cast fills a cache and leaves the row's data as it was.
    const_cast<Record&>(rec).slot(f.index(), fieldCount()) = v;
    return v;
}

void IBCustomDataSet::internalRefresh() {
    // Reopen and go back to the same position, as far as the new rows reach.
    const int pos = recNo();
    disableControls();
    try {
        internalClose();
        resetRecords();
        internalOpen();
        ensureFetched(pos);
        // From position 7, a result of 5 rows leads to position 4, its last row. An empty result
        // gives -1, no current record.
        setCurrent(records().empty() ? -1 : std::min(pos, int(records().size()) - 1));
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

QVariantMap IBCustomDataSet::singleRow(const QString& sql, const QVariantMap& values) {
    fb::Statement st(ensureTransaction(), sql);
    std::vector<QVariant> in;
    for (const QString& n : st.paramNames()) {
        QVariant v;
        // Names match without regard to case, and a parameter missing from the map is passed as
        // NULL.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(n, Qt::CaseInsensitive) == 0) v = it.value();
        in.push_back(v);
    }
    st.execute(ensureTransaction(), in);
    QVariantMap out;
    // A select without rows gives an empty map, which callers can tell from a row of NULLs. A
    // statement that is not a select has no row to fetch, so its outputs are read right after
    // execution. Two outputs with the same name leave one entry, the later one.
    if (st.isSelect() && !st.fetch()) return out;
    for (size_t i = 0; i < st.outputs().size(); ++i)
        out.insert(st.outputs()[i].name, st.value(int(i)));
    return out;
}

void IBCustomDataSet::MasterLink::activeChanged() {
    if (!owner->active()) return;
    refreshDetail();
}
void IBCustomDataSet::MasterLink::dataSetScrolled() {
    refreshDetail();
}
void IBCustomDataSet::MasterLink::dataSetChanged() {
    refreshDetail();
}

void IBCustomDataSet::MasterLink::refreshDetail() {
    DataSet* master = dataSet();
    if (!owner->active() || !master) return;
    QVariantList key;
    for (const Param& p : owner->params_)
        if (!p.isBound())
            if (Field* f = master->active() ? master->findField(p.name()) : nullptr) key << f->value();
    // The master also reports changes that do not touch the parameters. Comparing the values
    // avoids running the query again for those.
    if (key == lastKey) return;
    owner->close();
    owner->open();
    // Stored after open, because internalOpen clears lastKey.
    lastKey = key;
}

} // namespace db
