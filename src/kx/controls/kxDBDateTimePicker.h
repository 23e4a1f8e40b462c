#pragma once

#include "kxFoco.h"
#include "ui/DBDatePicker.h"

class QLabel;

// The maker's date picker: Enter and the arrows move through the form, F3 drops the calendar down, and the
// picker lights up while focused (light yellow, bold, caption labels red and bold).
class TkxDBDateTimePicker : public ui::DBDatePicker {
    Q_OBJECT
public:
    explicit TkxDBDateTimePicker(QWidget* parent = nullptr);

    bool enterToTab() const { return enterToTab_; }
    void setEnterToTab(bool v) { enterToTab_ = v; }
    QLabel* etiqueta1() const { return etiquetas_.etiqueta1(); }
    void setEtiqueta1(QLabel* l) { etiquetas_.setEtiqueta1(l, this); }
    QLabel* etiqueta2() const { return etiquetas_.etiqueta2(); }
    void setEtiqueta2(QLabel* l) { etiquetas_.setEtiqueta2(l, this); }
    bool etiqueta() const { return etiquetas_.etiqueta(); }
    void setEtiqueta(bool v) { etiquetas_.setEtiqueta(v); }
    // The year pop-up's first year, as an offset from the current year, and its years per column.
    int yearsBefore() const { return yearsBefore_; }
    void setYearsBefore(int v) { yearsBefore_ = v; }
    int yearsPerColumn() const { return yearsPerColumn_; }
    void setYearsPerColumn(int v) { yearsPerColumn_ = v; }

    TkxKeyHandler onKeyDown;
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool enterToTab_ = true;
    int yearsBefore_ = 10;
    int yearsPerColumn_ = 10;
    TkxEtiquetas etiquetas_;
    TkxRecuerdoFoco recuerdo_;
    bool resaltado_ = false;
};
