#pragma once

#include "IBCustomDataSet.h"

namespace db {

// A query: a select that opens as a read-only dataset, or any other statement run with execSQL.
class IBQuery : public IBCustomDataSet {
    Q_OBJECT
public:
    explicit IBQuery(QObject* parent = nullptr) : IBCustomDataSet(parent) {}

    const QString& sql() const { return selectSQL(); }
    void setSQL(const QString& s) { setSelectSQL(s); }
    void setSQL(const QStringList& lines) { setSelectSQL(lines.join(u'\n')); }

    // Runs a statement that returns no rows (or one row of outputs).
    void execSQL();
    unsigned long long rowsAffected() const { return rowsAffected_; }

private:
    unsigned long long rowsAffected_ = 0;
};

} // namespace db
