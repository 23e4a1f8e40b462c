#include "kxCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
// Overrides pushed by us and not popped yet (0 or 1): keeps Qt's override stack balanced.
int pendientes = 0;
} // namespace

void kxCursorEspera() {
    if (pendientes > 0 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++pendientes;
}

void kxCursorNormal() {
    for (; pendientes > 0; --pendientes)
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
}

bool kxCursorEnEspera() {
    return pendientes > 0;
}
