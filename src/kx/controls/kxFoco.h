#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

// What the maker's data controls share about the focus: the caption labels that light up while the control
// has it, the light-yellow background with a bold font, and Enter/arrow keys that move through the form.

// Keeps a widget's background colour (for the given palette role) and font while it is highlighted.
class TkxRecuerdoFoco {
public:
    void recordar(const QWidget* w, QPalette::ColorRole rol);
    void colorear(QWidget* w, QPalette::ColorRole rol, const QColor& color);
    void restaurarColor(QWidget* w, QPalette::ColorRole rol) const;
    void restaurarFuente(QWidget* w) const;

private:
    QColor color_;
    QFont fuente_;
};

// The one or two labels that name a control. A label destroyed while linked is forgotten; when both are
// gone the highlighting (etiqueta) switches itself off.
class TkxEtiquetas {
public:
    QLabel* etiqueta1() const { return etiqueta1_; }
    QLabel* etiqueta2() const { return etiqueta2_; }
    void setEtiqueta1(QLabel* l, QWidget* control) { enlazar(etiqueta1_, l, control); }
    void setEtiqueta2(QLabel* l, QWidget* control) { enlazar(etiqueta2_, l, control); }
    bool etiqueta() const;
    void setEtiqueta(bool v) { etiqueta_ = v; }

    // What entering and leaving does to the labels: every control turns them bold; some also turn them red
    // (colorear) and some give back the exact font style they had (restaurarEstilo) instead of only taking
    // the bold away.
    void entrar(bool colorear);
    void salir(bool restaurarColor, bool restaurarEstilo);

private:
    void enlazar(QPointer<QLabel>& slot, QLabel* l, QWidget* control);

    QPointer<QLabel> etiqueta1_;
    QPointer<QLabel> etiqueta2_;
    bool etiqueta_ = false;
    bool huboEtiqueta_ = false;
    TkxRecuerdoFoco recuerdo1_;
    TkxRecuerdoFoco recuerdo2_;
};

// The focus colour of the maker's edits (light yellow).
QColor kxColorFoco();

// The keys that move through a form. Enter (when conEnter), Down and Up with EnterToTab: Enter/Down types
// "{TAB}", Up "+{TAB}". Returns true when the key was handled; onKeyDown (the form's handler) is then the
// only other code that sees it.
using TkxKeyHandler = std::function<void(int& key, Qt::KeyboardModifiers modifiers)>;
bool kxMoverFoco(QWidget* control, QKeyEvent* event, const TkxKeyHandler& onKeyDown);

// True when w is the cell editor of a TkxDBGrid.
bool kxDentroDeRejilla(const QWidget* w);
