/*
 * Date picker that opens its calendar on a plain F3, main block or keypad, and leaves other keys
 * to the focus-handling base.
 */
#include "kxDBDateTimePicker.h"

#include <QKeyEvent>

TkxDBDateTimePicker::TkxDBDateTimePicker(QWidget* parent) : TkxControlFoco(parent) {
    setEpoch(2000);
}

void TkxDBDateTimePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        openCalendar();
        event->accept();
        kxTeclaAnulada(onKeyDown, event);
        return;
    }
    TkxControlFoco::keyPressEvent(event);
}
