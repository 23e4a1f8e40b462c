#pragma once

#include "IBCustomDataSet.h"

#include <optional>

namespace db {

// "update TABLE set COL = :PARAM, ... where CONDITION", the shape of the modify statements: enough of it to
// guard the update against a row that changed while it was edited.
struct UpdateShape {
    QString table;
    QString setList;
    QString condition;
    std::vector<std::pair<QString, QString>> assignments; // column, parameter
};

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
//
// No update is lost silently. With a modify statement of the usual shape ("update T set C = :C, ... where
// ..."), an edit starts from the row as the database holds it then, and the post only writes the row while
// the columns it sets still hold those values. When another user changed the row in between, the post is
// refused with RecordChanged, the edit is cancelled and the record shows the row as it is now. Locking the
// row when editing begins would not do: the single transaction commits with retaining while a record is
// being edited, which frees the lock.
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
    void recordChangedElsewhere() override;
    void doBeforeEdit() override;

    void applyGenerator();

private:
    void execWrite(const QString& sql, const Record& rec, const Record* original, const char* what);
    // Runs the modify statement guarded against a row changed since it was read; false when the statement
    // has another shape and must run as written.
    bool checkedModify(Record& rec, const Record& original);
    QVariant writeParam(const QString& name, const Record& rec, const Record* original) const;
    // What guards an update: the modify statement's shape and the fields it compares (the columns set from
    // the parameter of a field), with their columns; none when the statement has another shape.
    struct Guard {
        UpdateShape shape;
        std::vector<Field*> fields;
        QStringList columns;
    };
    std::optional<Guard> guard() const;
    // Reads the guarded fields of the current record from the row as the database holds it now.
    void rereadCurrentRecord();
    void readBack(Record& rec);
    QVariant recordValue(const Record& rec, const QString& fieldName) const;
};

} // namespace db
