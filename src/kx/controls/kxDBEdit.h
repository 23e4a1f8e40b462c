#pragma once

#include "kxFoco.h"
#include "ui/DBEdit.h"

class QLabel;

// The maker's data edit: Enter and the arrows move through the form, the edit lights up while focused
// (light yellow, bold, its caption labels red and bold), and a float field takes "." and "," alike as the
// decimal separator.
class TkxDBEdit : public ui::DBEdit {
    Q_OBJECT
public:
    explicit TkxDBEdit(QWidget* parent = nullptr);

    bool enterToTab() const { return enterToTab_; }
    void setEnterToTab(bool v) { enterToTab_ = v; }
    QLabel* etiqueta1() const { return etiquetas_.etiqueta1(); }
    void setEtiqueta1(QLabel* l) { etiquetas_.setEtiqueta1(l, this); }
    QLabel* etiqueta2() const { return etiquetas_.etiqueta2(); }
    void setEtiqueta2(QLabel* l) { etiquetas_.setEtiqueta2(l, this); }
    bool etiqueta() const { return etiquetas_.etiqueta(); }
    void setEtiqueta(bool v) { etiquetas_.setEtiqueta(v); }
    // 9999 marks a display-only edit that keeps its background when focused.
    int tag() const { return tag_; }
    void setTag(int v) { tag_ = v; }
    // Enter is never typed as text; the flag is kept for the forms that set it.
    bool wantReturns() const { return wantReturns_; }
    void setWantReturns(bool v) { wantReturns_ = v; }

    TkxKeyHandler onKeyDown;
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool esCampoFloat() const;
    bool teclaDecimal(QKeyEvent* event);

    bool enterToTab_ = true;
    bool wantReturns_ = false;
    int tag_ = 0;
    TkxEtiquetas etiquetas_;
    TkxRecuerdoFoco recuerdo_;
    bool resaltado_ = false;
};
