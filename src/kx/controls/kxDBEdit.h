#pragma once

#include "kxFoco.h"
#include "ui/DBEdit.h"

// The maker's data edit: Enter and the arrows move through the form, the edit lights up while focused
// (light yellow, bold, its caption labels red and bold), and a float field takes "." and "," alike as the
// decimal separator.
class TkxDBEdit : public TkxControlFoco<ui::DBEdit> {
    Q_OBJECT
public:
    explicit TkxDBEdit(QWidget* parent = nullptr);

    // 9999 marks a display-only edit that keeps its background when focused.
    int tag() const { return tag_; }
    void setTag(int v) { tag_ = v; }
    // Enter is never typed as text; the flag is kept for the forms that set it.
    bool wantReturns() const { return wantReturns_; }
    void setWantReturns(bool v) { wantReturns_ = v; }

protected:
    bool colorearFondo() const override { return tag_ != 9999; }
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool esCampoFloat() const;
    bool teclaDecimal(QKeyEvent* event);

    bool wantReturns_ = false;
    int tag_ = 0;
};
