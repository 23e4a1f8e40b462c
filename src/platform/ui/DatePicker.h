#pragma once

#include <QDateEdit>

namespace ui {

// A date edit with a drop-down calendar. F3 drops the calendar down, as does openCalendar() from code. An
// empty date (null) shows as a blank text: it is stored as the minimum date, which nobody types.
//
// Typing follows what users do on paper: the digits of a section, then a separator (any sign: "/", "-", "."
// are the usual ones) to go on to the next section; a separator right after a section that filled itself is
// the one the user would have typed anyway and is taken as such. A year of one or two digits belongs to the
// century that starts at epoch(). Tab leaves the picker.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    bool isNull() const { return date() == minimumDate(); }
    void setNull() { setDate(minimumDate()); }

    // The first year of the century a one- or two-digit typed year belongs to.
    int epoch() const { return epoch_; }
    void setEpoch(int year) { epoch_ = year; }

    void openCalendar();
    bool calendarOpen() const;

    // Turns what is typed so far into the date (a short year completed, an unfinished section fixed up),
    // as leaving the picker does; for whoever needs the date while the user is still typing.
    void commitText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab leaves the picker as it leaves any edit; the day, month and year are reached with Left and Right
    // or by typing a separator.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    void typeDigit(QKeyEvent* event);
    void typeSeparator();
    void selectSection(int index);
    void forgetTyping();

    int epoch_ = 2000;
    // The section the picker moved on to by itself after the last digit (-1: none); a separator typed
    // next is swallowed instead of skipping a section.
    int autoAdvancedTo_ = -1;
    // The digits typed into the year section since the picker entered it.
    QString typedYear_;
    // Whether the digits typed last went into the current section: the next one adds to them. Otherwise a
    // digit starts the section afresh, wherever a click or Home left the cursor in it.
    bool typingInSection_ = false;
};

} // namespace ui
