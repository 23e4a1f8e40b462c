#include "IBDataSet.h"

#include "IBTransaction.h"

namespace db {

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
    bindAndExecute(st, [&](const QString& n) {
        if (n.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive)) {
            const QString fieldName = n.mid(4);
            if (findField(fieldName)) return recordValue(original ? *original : rec, fieldName);
        }
        if (findField(n)) return recordValue(rec, n);
        return paramValue(n);
    });
}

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

void IBDataSet::internalPost(bool inserting, Record& rec, const Record* original) {
    if (inserting && generatorField.isSet() && generatorField.applyEvent == GeneratorApplyEvent::OnPost) {
        Field& f = fieldByName(generatorField.field);
        if (!recordValue(rec, f.fieldName()).isValid()) applyGenerator();
    }
    execWrite(inserting ? insertSQL : modifySQL, rec, original, inserting ? "insert" : "modify");
    if (forcedRefresh) readBack(rec);
}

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

void IBDataSet::internalRefresh() {
    if (refreshSQL.trimmed().isEmpty() || recNo() < 0) {
        IBCustomDataSet::internalRefresh();
        return;
    }
    readBack(currentRecord());
}

} // namespace db
