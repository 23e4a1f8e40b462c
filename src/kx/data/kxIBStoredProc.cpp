/*
 * Surrounds a stored procedure call with retaining commits, each skipped when no transaction is
 * active.
 */
#include "kxIBStoredProc.h"

#include "db/IBTransaction.h"
#include "kxCursor.h"
#include "kxMemoria.h"

#include <QScopeGuard>
#include <exception>

namespace {
bool activa(const db::IBTransaction* t) {
    return t && t->inTransaction();
}
} // namespace

void TkxIBStoredProc::Preparar() {
    std::exception_ptr errorCommit;
    try {
        if (activa(transaction())) transaction()->commitRetaining();
    } catch (...) {
        errorCommit = std::current_exception();
    }
    prepare();
    if (errorCommit) std::rethrow_exception(errorCommit);
}

void TkxIBStoredProc::Ejecutar() {
    kxCursorEspera();
    // The guard also runs when execProc or the commit throws, so the wait cursor does not outlive
    // a failed call.
    const auto fin = qScopeGuard([this] {
        unprepare();
        kxCursorNormal();
    });
    execProc();
    if (activa(transaction())) transaction()->commitRetaining();
    kxReducirMemoria();
}
