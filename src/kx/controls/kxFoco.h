#pragma once

#include <QColor>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <functional>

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

// A form's key handler; setting the key to 0 swallows it.
using TkxKeyHandler = std::function<void(int& key, Qt::KeyboardModifiers modifiers)>;

// Gives the key to a form's handler, when there is one. True when the handler swallowed it; the event is
// then accepted.
bool kxTeclaAnulada(const TkxKeyHandler& handler, QKeyEvent* event);

// The keys that move through a form. Enter (when conEnter), Down and Up with EnterToTab: Enter/Down types
// "{TAB}", Up "+{TAB}". Returns true when the key was handled; onKeyDown (the form's handler) is then the
// only other code that sees it.
bool kxMoverFoco(QWidget* control, QKeyEvent* event, const TkxKeyHandler& onKeyDown);

// True when w is the cell editor of a TkxDBGrid.
bool kxDentroDeRejilla(const QWidget* w);

// How a data control shows that it has the focus.
struct TkxEstiloFoco {
    // The control itself turns light yellow and bold; without it only the labels change.
    bool resaltarControl = true;
    // The caption labels turn red as well as bold.
    bool etiquetasRojas = true;
    // Leaving gives the labels back their exact font instead of only taking the bold away.
    bool restaurarEstiloEtiquetas = false;
};

// The focus and navigation part of the maker's data controls, over the platform control Base: the caption
// labels, the highlight while focused, the Enter/arrow moves and the form's handlers. It carries no Q_OBJECT
// (moc takes no templates); each concrete control does.
template <class Base> class TkxControlFoco : public Base {
public:
    explicit TkxControlFoco(QWidget* parent, const TkxEstiloFoco& estilo = {})
        : Base(parent), estilo_(estilo) {}

    bool enterToTab() const { return enterToTab_; }
    void setEnterToTab(bool v) { enterToTab_ = v; }
    QLabel* etiqueta1() const { return etiquetas_.etiqueta1(); }
    void setEtiqueta1(QLabel* l) { etiquetas_.setEtiqueta1(l, this); }
    QLabel* etiqueta2() const { return etiquetas_.etiqueta2(); }
    void setEtiqueta2(QLabel* l) { etiquetas_.setEtiqueta2(l, this); }
    bool etiqueta() const { return etiquetas_.etiqueta(); }
    void setEtiqueta(bool v) { etiquetas_.setEtiqueta(v); }

    TkxKeyHandler onKeyDown;
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    // Whether the highlight paints the control's background; a control may keep its own.
    virtual bool colorearFondo() const { return true; }
    // While true a focus loss does not end the work on the control (a pop-up of its own has the focus).
    virtual bool sigueEnUso() const { return false; }

    // The form's part of a key: the moves through the form, then onKeyDown, which swallows the key by
    // setting it to 0. True when the control must not see the key.
    bool teclaDelFormulario(QKeyEvent* event) {
        return (enterToTab_ && kxMoverFoco(this, event, onKeyDown)) || kxTeclaAnulada(onKeyDown, event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (!teclaDelFormulario(event)) Base::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override {
        // Coming back from a pop-up of its own the control is still highlighted: remembering its look again
        // would keep the highlight as the look to restore.
        if (!resaltado_) {
            etiquetas_.entrar(estilo_.etiquetasRojas);
            if (estilo_.resaltarControl) {
                recuerdo_.recordar(this, QPalette::Base);
                if (colorearFondo()) recuerdo_.colorear(this, QPalette::Base, kxColorFoco());
                QFont f = this->font();
                f.setBold(true);
                this->setFont(f);
            }
            resaltado_ = true;
        }
        Base::focusInEvent(event);
        if (onEnter) onEnter();
    }

    void focusOutEvent(QFocusEvent* event) override {
        if (!sigueEnUso()) {
            etiquetas_.salir(estilo_.etiquetasRojas, estilo_.restaurarEstiloEtiquetas);
            if (resaltado_ && estilo_.resaltarControl) {
                recuerdo_.restaurarColor(this, QPalette::Base);
                recuerdo_.restaurarFuente(this);
            }
            resaltado_ = false;
        }
        Base::focusOutEvent(event);
        if (!sigueEnUso() && onExit) onExit();
    }

private:
    bool enterToTab_ = true;
    TkxEstiloFoco estilo_;
    TkxEtiquetas etiquetas_;
    TkxRecuerdoFoco recuerdo_;
    bool resaltado_ = false;
};
