#pragma once

#include <QDate>
#include <QDateEdit>

namespace ui {

// What a run of typed keys says, read as the whole date: the day, the month and the year in the order of
// the display format, either with separators ("15/06/2028", "15-6-28") or as six or eight digits
// ("150628", "15062028"). Fewer parts are left to the picker's sections (a day, a day and a month).
struct TypedDate {
    enum class Kind { Partial, Date, NotADate };
    Kind kind = Kind::Partial;
    QDate date;
};
// startSection: the section the typing began in, for part of a date.
TypedDate readTypedDate(const QString& typed, const QString& displayFormat, int epoch, int startSection = 0);

// A date edit with a drop-down calendar. F3 drops the calendar down, as does openCalendar() from code. An
// empty date (null) shows as a blank text: it is stored as the minimum date, which nobody types.
//
// Typing follows what users do on paper: the digits of a section, then a separator (any sign: "/", "-", "."
// are the usual ones) to go on to the next section; a separator right after a section that filled itself is
// the one the user would have typed anyway and is taken as such. A year of one or two digits belongs to the
// century that starts at epoch(). Tab leaves the picker.
//
// A whole date typed in one go is the date, however the user got into the text: Ctrl+A, Home, End or a
// click anywhere in it. A typed text that is no date is refused when the picker is left, naming the
// picker's label: the date it had is put back and the user stays in the picker.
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
    // Throws ui::UserError for a typed text that is no date.
    void commitText();

    // The name the user knows the date by, for messages: the one set, else the text of the label whose
    // buddy the picker is.
    QString label() const;
    void setLabel(const QString& label) { label_ = label; }

protected:
    virtual QString fallbackLabel() const { return {}; }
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
    void commitSections();
    void selectSection(int index);
    void forgetTyping();
    void remember(const QString& key);

    int epoch_ = 2000;
    // The section the picker moved on to by itself after the last digit (-1: none); a separator typed
    // next is swallowed instead of skipping a section.
    int autoAdvancedTo_ = -1;
    // The digits typed into the year section since the picker entered it.
    QString typedYear_;
    // Whether the digits typed last went into the current section: the next one adds to them. Otherwise a
    // digit starts the section afresh, wherever a click or Home left the cursor in it.
    bool typingInSection_ = false;
    // Every key typed since the user last got into the text (focus, click, Home, End, Ctrl+A, a move),
    // and the date the picker had before them.
    QString typed_;
    QDate dateBeforeTyping_;
    int typingStart_ = 0;
    QString label_;
};

} // namespace ui
