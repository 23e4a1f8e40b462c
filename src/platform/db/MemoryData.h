#pragma once

#include "DataSet.h"

namespace db {

// A table held in memory only, with the dataset interface.
class MemoryData : public DataSet {
    Q_OBJECT
public:
    explicit MemoryData(QObject* parent = nullptr) : DataSet(parent) {}

    // Takes the fields of source as this table's definitions; only while closed.
    void copyStructure(const DataSet& source);
    // Drops every record (ending an edit first); does nothing when closed.
    void emptyTable();

protected:
    void internalOpen() override;
};

} // namespace db
