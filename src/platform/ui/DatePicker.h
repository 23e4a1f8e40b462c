#pragma once

#include <QDateEdit>

namespace ui {

// A date edit with a drop-down calendar. F3 drops the calendar down, as does openCalendar() from code. An
// empty date (null) shows as a blank text: it is stored as the minimum date, which nobody types.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    bool isNull() const { return date() == minimumDate(); }
    void setNull() { setDate(minimumDate()); }

    // The first year of the century a two-digit year belongs to; kept for the forms that set it, the edit
    // itself always shows and reads four-digit years.
    int epoch() const { return epoch_; }
    void setEpoch(int year) { epoch_ = year; }

    void openCalendar();
    bool calendarOpen() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Tab leaves the picker as it leaves any edit; the day, month and year are reached with Left and Right.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    int epoch_ = 2000;
};

} // namespace ui
