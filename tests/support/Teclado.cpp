/*
 * Sends test keystrokes to whichever widget has the focus and reads that focus back by object
 * name, so the window must be active first.
 */
#include "Teclado.h"

#include <QApplication>
#include <QtTest>

void tecla(int key, Qt::KeyboardModifiers mod) {
    QWidget* w = QApplication::focusWidget();
    // QVERIFY returns from this function only: the test is marked failed, but the caller runs on.
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key(key), mod);
}

void alt(int key) {
    tecla(key, Qt::AltModifier);
    QTest::qWait(150);
}

QString enfocado() {
    const QWidget* w = QApplication::focusWidget();
    // The date picker's text part is a child line edit: name the picker.
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

void activar(QWidget* w) {
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w) || QApplication::activeWindow() != w)
        QApplication::setActiveWindow(w);
}

QString numeroLocal(const QString& numero, const QLocale& locale) {
    QString t = numero;
    return t.replace(u'.', locale.decimalPoint());
}
