#pragma once

#include "kxFoco.h"
#include "ui/DBDatePicker.h"

// The maker's date picker: Enter and the arrows move through the form, F3 drops the calendar down, and the
// picker lights up while focused (light yellow, bold, caption labels red and bold).
class TkxDBDateTimePicker : public TkxControlFoco<ui::DBDatePicker> {
    Q_OBJECT
public:
    explicit TkxDBDateTimePicker(QWidget* parent = nullptr);

    // The year pop-up's first year, as an offset from the current year, and its years per column.
    int yearsBefore() const { return yearsBefore_; }
    void setYearsBefore(int v) { yearsBefore_ = v; }
    int yearsPerColumn() const { return yearsPerColumn_; }
    void setYearsPerColumn(int v) { yearsPerColumn_ = v; }

protected:
    // The calendar pop-up takes the focus for a moment: the picker is still the control being worked on.
    bool sigueEnUso() const override { return calendarOpen(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    int yearsBefore_ = 10;
    int yearsPerColumn_ = 10;
};
