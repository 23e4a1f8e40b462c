/*
 * Builds an in-memory table's fields from its definitions, copies the layout of another dataset
 * and empties the records.
 */
#include "MemoryData.h"

namespace db {

void MemoryData::internalOpen() {
    createFieldsFromDefs();
}

void MemoryData::copyStructure(const DataSet& source) {
    if (active())
        throw DatabaseError(
            QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(name()));
    clearFields();
    fieldDefs.clear();
    for (int i = 0; i < source.fieldCount(); ++i) {
        const Field& f = source.field(i);
        fieldDefs.push_back(FieldDef{f.fieldName(), f.dataType(), f.size(), f.required});
    }
    // The definitions carry only name, type, size and the required flag, so the fields must exist
    // before the display settings can be copied onto them, index by index.
    createFieldsFromDefs();
    for (int i = 0; i < source.fieldCount(); ++i) {
        Field& mine = field(i);
        const Field& theirs = source.field(i);
        mine.setDisplayLabel(theirs.displayLabel());
        mine.displayFormat = theirs.displayFormat;
        mine.editFormat = theirs.editFormat;
        mine.alignment = theirs.alignment;
        mine.visible = theirs.visible;
        mine.displayWidth = theirs.displayWidth;
    }
}

void MemoryData::emptyTable() {
    if (!active()) return;
    // The edit ends while its record still exists; the change event goes out only after the
    // records are gone.
    if (isEditing()) cancel();
    resetRecords();
    dataEvent(DataEvent::DataSetChanged);
}

} // namespace db
