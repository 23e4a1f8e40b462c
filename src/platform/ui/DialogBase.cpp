#include "DialogBase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

namespace ui {

void centerOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

KeyPreview::KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler)
    : window_(window), handler_(std::move(handler)) {
    // On the application, so that widgets created after the window are seen too.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    if (qApp) qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !handler_) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Each key is seen once: at the widget it is sent to, not again as it climbs to the parents.
    if (!w || w->window() != window_ || (w != QApplication::focusWidget() && w != window_)) return false;
    return handler_(static_cast<QKeyEvent*>(event));
}

DialogBase::DialogBase(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), preview_(this, [this](QKeyEvent* e) {
          int key = e->key();
          formKeyDown(key, e->modifiers());
          return key == 0;
      }) {}

DialogBase::~DialogBase() = default;

void DialogBase::formKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F1 && !(modifiers & ~Qt::KeypadModifier) && onHelp) {
        onHelp();
        key = 0;
    }
}

void DialogBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_) return;
    placed_ = true;
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) centerOnScreen(this);
    firstShow();
}

bool DialogBase::event(QEvent* event) {
    const bool r = QDialog::event(event);
    // A box or a dialog of its own has closed and this is the window on top again. Without a window manager
    // to hand the keyboard back (or with one that hands it elsewhere) the dialog would stay inactive: it gets
    // the keys but its edits never see the focus come and go, so what is typed into them is never taken.
    if (event->type() == QEvent::WindowUnblocked && isVisible() &&
        QApplication::activeModalWidget() == this && QApplication::activeWindow() != this)
        activateWindow();
    return r;
}

} // namespace ui
