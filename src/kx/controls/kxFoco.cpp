/*
 * Implements the look and the key handling that data controls share around the focus. Entering
 * records each label's colour and font and then highlights it, and leaving puts them back from
 * that record, so the two calls must come in pairs. The key functions work apart from this: they
 * offer a key to the form's handler or turn it into a Tab.
 */
#include "kxFoco.h"

#include "ui/Colors.h"
#include "ui/SendKeys.h"

#include <QKeyEvent>
#include <QLabel>

// Must run before any highlighting, or the highlight itself would be remembered as the look to
// restore.
void TkxRecuerdoFoco::recordar(const QWidget* w, QPalette::ColorRole rol) {
    color_ = w->palette().color(rol);
    fuente_ = w->font();
}

void TkxRecuerdoFoco::colorear(QWidget* w, QPalette::ColorRole rol, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(rol, color);
    w->setPalette(p);
}

// Changes one role in the current palette, so other colours set while the focus was here survive.
void TkxRecuerdoFoco::restaurarColor(QWidget* w, QPalette::ColorRole rol) const {
    QPalette p = w->palette();
    p.setColor(rol, color_);
    w->setPalette(p);
}

void TkxRecuerdoFoco::restaurarFuente(QWidget* w) const {
    w->setFont(fuente_);
}

namespace {
void negrita(QWidget* w, bool on) {
    QFont f = w->font();
    f.setBold(on);
    w->setFont(f);
}
} // namespace

bool TkxEtiquetas::etiqueta() const {
    // Both labels destroyed after one was linked: nothing left to highlight.
    if (huboEtiqueta_ && !etiqueta1_ && !etiqueta2_) return false;
    return etiqueta_;
}

// Passing null unlinks the slot but leaves huboEtiqueta_ set. A label that already has a buddy
// keeps it.
void TkxEtiquetas::enlazar(QPointer<QLabel>& slot, QLabel* l, QWidget* control) {
    slot = l;
    if (!l) return;
    huboEtiqueta_ = true;
    // The label's mnemonic then focuses the control, as a caption label does.
    if (!l->buddy()) l->setBuddy(control);
}

void TkxEtiquetas::entrar(bool colorear) {
    if (!etiqueta()) return;
    const std::pair<QLabel*, TkxRecuerdoFoco*> labels[] = {{etiqueta1_, &recuerdo1_},
                                                           {etiqueta2_, &recuerdo2_}};
    for (auto [l, r] : labels) {
        if (!l) continue;
        r->recordar(l, QPalette::WindowText);
        if (colorear) r->colorear(l, QPalette::WindowText, Qt::red);
        negrita(l, true);
    }
}

void TkxEtiquetas::salir(bool restaurarColor, bool restaurarEstilo) {
    if (!etiqueta()) return;
    const std::pair<QLabel*, TkxRecuerdoFoco*> labels[] = {{etiqueta1_, &recuerdo1_},
                                                           {etiqueta2_, &recuerdo2_}};
    for (auto [l, r] : labels) {
        if (!l) continue;
        if (restaurarColor) r->restaurarColor(l, QPalette::WindowText);
        if (restaurarEstilo)
            r->restaurarFuente(l);
        else
            negrita(l, false);
    }
}

QColor kxColorFoco() {
    return ui::colorFromBGR(ui::kColorFoco);
}

// The handler works on a copy of the key: only 0 has an effect, and another value does not change
// the event.
bool kxTeclaAnulada(const TkxKeyHandler& handler, QKeyEvent* event) {
    if (!handler) return false;
    int key = event->key();
    handler(key, event->modifiers());
    if (key != 0) return false;
    event->accept();
    return true;
}

bool kxMoverFoco(QWidget* control, QKeyEvent* event, const TkxKeyHandler& onKeyDown) {
    // Keypad Enter arrives with KeypadModifier, so that one is let through; Shift+Down or
    // Ctrl+Enter is left to the control.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    QString teclas;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        teclas = QStringLiteral("{TAB}");
        break;
    case Qt::Key_Up:
        teclas = QStringLiteral("+{TAB}");
        break;
    default:
        return false;
    }
    event->accept();
    ui::SendKeys(teclas, nullptr, control);
    // The result is ignored because the move has already been sent. Returning true then keeps
    // teclaDelFormulario() from calling the handler a second time.
    kxTeclaAnulada(onKeyDown, event);
    return true;
}

// The search starts at the parent, so a grid itself gives false, as does null. Matching by class
// name avoids depending on the grid's header.
bool kxDentroDeRejilla(const QWidget* w) {
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (p->inherits("TkxDBGrid")) return true;
    }
    return false;
}
