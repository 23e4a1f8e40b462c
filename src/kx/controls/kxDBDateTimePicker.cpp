#include "kxDBDateTimePicker.h"

#include <QKeyEvent>

TkxDBDateTimePicker::TkxDBDateTimePicker(QWidget* parent) : ui::DBDatePicker(parent) {
    setEpoch(2000);
}

void TkxDBDateTimePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        openCalendar();
        event->accept();
        if (onKeyDown) {
            int key = event->key();
            onKeyDown(key, event->modifiers());
        }
        return;
    }
    if (enterToTab_ && kxMoverFoco(this, event, onKeyDown)) return;
    if (onKeyDown) {
        int key = event->key();
        onKeyDown(key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
    }
    ui::DBDatePicker::keyPressEvent(event);
}

void TkxDBDateTimePicker::focusInEvent(QFocusEvent* event) {
    // Coming back from the calendar pop-up the picker is still highlighted: remembering its look again would
    // keep the highlight as the colours to restore.
    if (!resaltado_) {
        etiquetas_.entrar(true);
        recuerdo_.recordar(this, QPalette::Base);
        recuerdo_.colorear(this, QPalette::Base, kxColorFoco());
        QFont f = font();
        f.setBold(true);
        setFont(f);
        resaltado_ = true;
    }
    ui::DBDatePicker::focusInEvent(event);
    if (onEnter) onEnter();
}

void TkxDBDateTimePicker::focusOutEvent(QFocusEvent* event) {
    // The calendar pop-up takes the focus for a moment: the picker is still the control being worked on.
    if (!calendarOpen()) {
        etiquetas_.salir(true, false);
        if (resaltado_) {
            recuerdo_.restaurarColor(this, QPalette::Base);
            recuerdo_.restaurarFuente(this);
            resaltado_ = false;
        }
    }
    ui::DBDatePicker::focusOutEvent(event);
    if (!calendarOpen() && onExit) onExit();
}
