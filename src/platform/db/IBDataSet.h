#pragma once

#include "IBCustomDataSet.h"

namespace db {

enum class GeneratorApplyEvent { OnNewRecord, OnPost, OnServer };

struct GeneratorField {
    QString field;
    QString generator;
    int incrementBy = 1;
    GeneratorApplyEvent applyEvent = GeneratorApplyEvent::OnNewRecord;
    bool isSet() const { return !field.isEmpty() && !generator.isEmpty(); }
};

// An editable dataset: the select statement reads, the insert, modify and delete
// statements write. Their parameters are named after the fields (":IDLOTES"),
// with the prefix OLD_ for the value the field had before the edit (":OLD_IDLOTES").
class IBDataSet : public IBCustomDataSet {
    Q_OBJECT
public:
    explicit IBDataSet(QObject* parent = nullptr) : IBCustomDataSet(parent) {}

    QString insertSQL, modifySQL, deleteSQL, refreshSQL;
    GeneratorField generatorField;
    // Re-read the record through refreshSQL after every post.
    bool forcedRefresh = false;

    // Re-reads the current record through refreshSQL.
    void refreshRecord();

protected:
    void doOnNewRecord() override;
    void internalPost(bool inserting, Record& rec, const Record* original) override;
    void internalDelete(Record& rec) override;
    void internalRefresh() override;

    void applyGenerator();

private:
    void execWrite(const QString& sql, const Record& rec, const Record* original, const char* what);
    void readBack(Record& rec);
    QVariant recordValue(const Record& rec, const QString& fieldName) const;
};

} // namespace db
