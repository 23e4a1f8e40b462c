/*
 * Runs the query's statement with its named parameters bound and records the affected rows,
 * closing an open result first.
 */
#include "IBQuery.h"

namespace db {

void IBQuery::execSQL() {
    if (active()) close();
    prepare();
    bindAndExecute(*select_, [this](const QString& n) { return paramValue(n); });
    if (select_->isSelect()) select_->close();
    rowsAffected_ = select_->affectedRows();
}

} // namespace db
