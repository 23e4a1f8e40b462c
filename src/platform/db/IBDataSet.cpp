/*
 * Writes the edits of a dataset back and re-reads single records, filling statement parameters
 * from the record through writeParam. Before an edit, rereadCurrentRecord brings the guarded
 * columns up to date; internalPost then lets checkedModify run the update on condition that those
 * columns are unchanged. Both rest on guard, which takes the modify statement apart, and when it
 * finds nothing to compare the statement runs as written. Values that come back are put in the
 * record's slots, which take precedence over the fetched bytes.
 */
#include "IBDataSet.h"

#include "IBTransaction.h"

#include <QRegularExpression>
#include <optional>

namespace db {
namespace {

// "update LOTES set QTY = :QTY where ID = :OLD_ID;" gives table LOTES, set list "QTY = :QTY",
// condition "ID = :OLD_ID" and the assignment (QTY, QTY). A statement with its own returning
// clause is refused because checkedModify appends one.
std::optional<UpdateShape> parseUpdate(const QString& sql) {
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*update\s+("[^"]+"|[\w$]+)\s+set\s+(.+?)\s+where\s+(.+?)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = shape.match(sql);
    if (!m.hasMatch() || m.captured(3).contains(QStringLiteral("returning"), Qt::CaseInsensitive))
        return std::nullopt;
    UpdateShape u{m.captured(1), m.captured(2), m.captured(3), {}};
    // Only plain "COLUMN = :PARAM" items are listed. "X = coalesce(:A, 0)" is cut at its comma and
    // neither piece matches, yet it still runs as part of setList.
    static const QRegularExpression assignment(QStringLiteral(R"(^\s*([\w$]+)\s*=\s*:([\w$]+)\s*$)"));
    for (const QString& item : u.setList.split(u','))
        if (const auto a = assignment.match(item); a.hasMatch())
            u.assignments.emplace_back(a.captured(1), a.captured(2));
    return u;
}

// Calculated and lookup fields have no column to compare. Fields left out here neither guard the
// update nor are read back by it.
bool comparable(const Field& f) {
    return f.isData() && f.dataType() != FieldType::Blob && f.dataType() != FieldType::Memo &&
           f.dataType() != FieldType::Graphic && f.dataType() != FieldType::Unknown;
}

} // namespace

// RDB$DATABASE has exactly one row, so the generator advances once: from 41 with incrementBy 1 it
// gives 42. Generators stand outside transactions, so a cancelled insert leaves a gap.
void IBDataSet::applyGenerator() {
    Field& f = fieldByName(generatorField.field);
    const QVariantMap row = singleRow(QStringLiteral("SELECT GEN_ID(%1, %2) AS NEWID FROM RDB$DATABASE")
                                          .arg(generatorField.generator)
                                          .arg(generatorField.incrementBy));
    f.setValue(row.value(QStringLiteral("NEWID")));
}

void IBDataSet::doOnNewRecord() {
    if (generatorField.isSet() && generatorField.applyEvent == GeneratorApplyEvent::OnNewRecord)
        applyGenerator();
    IBCustomDataSet::doOnNewRecord();
}

// The slot is asked first. One holding an invalid QVariant still counts, so a field edited to NULL
// does not fall back to the value in the fetched row.
QVariant IBDataSet::recordValue(const Record& rec, const QString& fieldName) const {
    Field* f = findField(fieldName);
    if (!f) return {};
    if (const auto* slot = rec.find(f->index()); slot && slot->has_value()) return **slot;
    if (f->isData() && rec.raw) return rawValue(*f, rec);
    return {};
}

void IBDataSet::execWrite(const QString& sql, const Record& rec, const Record* original, const char* what) {
    if (sql.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("%1: no %2 statement").arg(name(), QString::fromLatin1(what)));
    fb::Statement st(ensureTransaction(), sql);
    bindAndExecute(st, [&](const QString& n) { return writeParam(n, rec, original); });
}

// After editing QTY from 5 to 8, :OLD_QTY gives 5 and :QTY gives 8. The prefix counts only if a
// field matches the rest of the name; names matching no field go to the dataset's parameters and
// the master.
QVariant IBDataSet::writeParam(const QString& n, const Record& rec, const Record* original) const {
    if (n.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive)) {
        const QString fieldName = n.mid(4);
        if (findField(fieldName)) return recordValue(original ? *original : rec, fieldName);
    }
    if (findField(n)) return recordValue(rec, n);
    return paramValue(n);
}

// OLD_ is stripped here and the current value used: if a post changed the key from 5 to 6, the row
// is now found under 6. When no row comes back, the record stays as it was.
void IBDataSet::readBack(Record& rec) {
    if (refreshSQL.trimmed().isEmpty()) return;
    fb::Statement st(ensureTransaction(), refreshSQL);
    bindAndExecute(st, [&](const QString& n) {
        const QString fieldName =
            n.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive) && findField(n.mid(4)) ? n.mid(4) : n;
        return findField(fieldName) ? recordValue(rec, fieldName) : paramValue(n);
    });
    if (st.isSelect() && !st.fetch()) return;
    for (size_t i = 0; i < st.outputs().size(); ++i)
        if (Field* f = findField(st.outputs()[i].name); f && f->isData())
            rec.slot(f->index(), fieldCount()) = f->coerce(st.value(int(i)));
    rec.calcValid = false;
}

// A key already entered is kept and the generator is not advanced. checkedModify does the writing
// itself when it returns true, so execWrite runs only for inserts and unguarded updates.
void IBDataSet::internalPost(bool inserting, Record& rec, const Record* original) {
    if (inserting && generatorField.isSet() && generatorField.applyEvent == GeneratorApplyEvent::OnPost) {
        Field& f = fieldByName(generatorField.field);
        if (!recordValue(rec, f.fieldName()).isValid()) applyGenerator();
    }
    if (inserting || !original || !checkedModify(rec, *original))
        execWrite(inserting ? insertSQL : modifySQL, rec, original, inserting ? "insert" : "modify");
    if (forcedRefresh) readBack(rec);
}

// fields and columns run in parallel. The field is found by the parameter's name, which may differ
// from the column's.
std::optional<IBDataSet::Guard> IBDataSet::guard() const {
    auto shape = parseUpdate(modifySQL);
    if (!shape) return std::nullopt;
    Guard g{std::move(*shape), {}, {}};
    for (const auto& [column, param] : g.shape.assignments)
        if (Field* f = findField(param); f && comparable(*f)) {
            g.fields.push_back(f);
            g.columns << column;
        }
    if (g.fields.empty()) return std::nullopt;
    return g;
}

// For the LOTES example this runs "update LOTES set QTY = :QTY where (ID = :OLD_ID) and QTY is not
// distinct from :OLD_QTY returning QTY". The parentheses keep an "or" in the condition from
// bypassing the comparison.
bool IBDataSet::checkedModify(Record& rec, const Record& original) {
    const auto g = guard();
    if (!g) return false;
    QStringList unchanged;
    for (size_t i = 0; i < g->fields.size(); ++i) {
        const Field& f = *g->fields[i];
        const QString old = QStringLiteral(":OLD_") + f.fieldName();
        // Timestamps travel with milliseconds; the database keeps tenths of them.
        const bool tiempo = f.dataType() == FieldType::DateTime || f.dataType() == FieldType::Date;
        // "is not distinct from" treats two NULLs as equal, where "=" would never match them. A
        // stored 10:00:00.1234 sent back as .123 is 0.4 ms off and still matches.
        unchanged << (tiempo ? QStringLiteral(
                                   "(%1 is not distinct from %2 or abs(datediff(millisecond from %1 to "
                                   "cast(%2 as timestamp))) < 1)")
                             : QStringLiteral("%1 is not distinct from %2"))
                         .arg(g->columns[int(i)], old);
    }

    // The update only touches the row as this edit started from, and hands back what the database stored
    // (triggers included), so that the next edit of this record compares with the truth.
    const QString sql =
        QStringLiteral("update %1 set %2 where (%3) and %4 returning %5")
            .arg(g->shape.table, g->shape.setList, g->shape.condition,
                 unchanged.join(QStringLiteral(" and ")), g->columns.join(QStringLiteral(", ")));
    fb::Statement st(ensureTransaction(), sql);
    bindAndExecute(st, [&](const QString& n) { return writeParam(n, rec, &original); });
    // No row matched: it was changed, deleted or no longer meets the condition. Throwing here
    // leaves the record's slots untouched.
    if (st.affectedRows() == 0) throw RecordChanged(name());
    for (size_t i = 0; i < g->fields.size(); ++i)
        rec.slot(g->fields[i]->index(), fieldCount()) = g->fields[i]->coerce(st.value(int(i)));
    return true;
}

// The record serves as its own original, so :OLD_ID in the condition takes the value it holds now.
// The event goes out last, when listeners can already read the new values.
void IBDataSet::rereadCurrentRecord() {
    if (recNo() < 0) return;
    const auto g = guard();
    if (!g) return;
    Record& rec = currentRecord();
    fb::Statement now(ensureTransaction(),
                      QStringLiteral("select %1 from %2 where %3")
                          .arg(g->columns.join(QStringLiteral(", ")), g->shape.table, g->shape.condition));
    bindAndExecute(now, [&](const QString& n) { return writeParam(n, rec, &rec); });
    // A row deleted meanwhile keeps what was read; its post is refused.
    if (!now.fetch()) return;
    for (size_t i = 0; i < g->fields.size(); ++i)
        rec.slot(g->fields[i]->index(), fieldCount()) = g->fields[i]->coerce(now.value(int(i)));
    now.close();
    rec.calcValid = false;
    dataEvent(DataEvent::RecordChanged);
}

void IBDataSet::doBeforeEdit() {
    IBCustomDataSet::doBeforeEdit();
    // The edit starts from the row as it is now, not as it was when the list was read: what another user
    // stored meanwhile is shown, and only a change made while this user edits is a conflict.
    rereadCurrentRecord();
}

void IBDataSet::recordChangedElsewhere() {
    rereadCurrentRecord();
}

// With the record as its own original, :ID and :OLD_ID give the same value.
void IBDataSet::internalDelete(Record& rec) {
    execWrite(deleteSQL, rec, &rec, "delete");
}

void IBDataSet::refreshRecord() {
    checkActive();
    checkBrowseMode();
    if (recNo() < 0) return;
    readBack(currentRecord());
    dataEvent(DataEvent::RecordChanged);
}

// With a refreshSQL and a current record only that record is read again and the other rows stay as
// fetched; otherwise the whole dataset is reopened.
void IBDataSet::internalRefresh() {
    if (refreshSQL.trimmed().isEmpty() || recNo() < 0) {
        IBCustomDataSet::internalRefresh();
        return;
    }
    readBack(currentRecord());
}

} // namespace db
