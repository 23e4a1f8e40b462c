#include "DatePicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

bool plainKey(const QKeyEvent* event) {
    return !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    // Qt reads every text that begins with the special value text as the blank date, so a plain blank would
    // swallow each date of a format that starts with one (the forms use " dd/MM/yyyy"). No date text starts
    // with an en space.
    setSpecialValueText(QString(QChar(0x2002)));
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // The four-digit year is shown whatever the locale's short format says: lots live for years.
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    setDisplayFormat(format);
    setDate(QDate::currentDate());
}

void DatePicker::openCalendar() {
    if (calendarOpen()) return;
    if (isNull()) {
        // The blank date must not open the calendar at the minimum date.
        calendarWidget()->setSelectedDate(QDate::currentDate());
    }
    // QDateEdit drops its calendar down only from a press on its arrow: press it.
    QStyleOptionComboBox opcion;
    opcion.initFrom(this);
    opcion.editable = true;
    opcion.subControls = QStyle::SC_All;
    const QRect flecha =
        style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxArrow, this);
    const QPointF centro = flecha.isValid() ? QPointF(flecha.center()) : QPointF(width() - 4, height() / 2);
    QMouseEvent pulsar(QEvent::MouseButtonPress, centro, mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QDateEdit::mousePressEvent(&pulsar);
}

bool DatePicker::calendarOpen() const {
    // Not calendarWidget(): it builds the pop-up, and a calendar that was never dropped down is not open.
    // Every focus change asks, and building a calendar costs more than the rest of the form together.
    const QCalendarWidget* c = findChild<QCalendarWidget*>();
    return c && c->isVisible();
}

void DatePicker::commitText() {
    const QString shortYear = std::exchange(typedYear_, {});
    interpretText();
    if (shortYear.isEmpty() || shortYear.size() > 2 || isNull()) return;
    // The edit has just put the old year back (two digits are no year of its four-digit format).
    const int year = epoch_ + (shortYear.toInt() - epoch_ % 100 + 100) % 100;
    const QDate d = date();
    setDate(QDate(year, d.month(), std::min(d.day(), QDate(year, d.month(), 1).daysInMonth())));
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        openCalendar();
        event->accept();
        return;
    }
    const int autoAdvancedTo = std::exchange(autoAdvancedTo_, -1);
    const QString text = event->text();
    if (plainKey(event) && text.size() == 1 && text.front().isDigit()) {
        typeDigit(event);
        return;
    }
    if (plainKey(event) && text.size() == 1 && text.front().isPrint() && !text.front().isLetterOrNumber()) {
        // The base edit takes only the format's next separator, and takes it as a move to the next control.
        event->accept();
        if (autoAdvancedTo != currentSectionIndex()) typeSeparator();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) commitText();
    typedYear_.clear();
    typingInSection_ = false;
    QDateEdit::keyPressEvent(event);
}

void DatePicker::typeDigit(QKeyEvent* event) {
    if (isNull() && !isReadOnly()) {
        // Typing into a blank picker starts from today: the sections left untyped keep a likely value.
        setDate(QDate::currentDate());
        selectSection(0);
    }
    // A click or Home leaves a bare cursor in a full section, where the edit refuses every digit.
    if (!typingInSection_ && !lineEdit()->hasSelectedText() && currentSectionIndex() >= 0)
        selectSection(currentSectionIndex());
    const int before = currentSectionIndex();
    const bool inYear = currentSection() == YearSection;
    QDateEdit::keyPressEvent(event);
    typingInSection_ = currentSectionIndex() == before;
    // Kept even when the edit refused the digit: it refuses the start of a two-digit year such as "12".
    if (inYear)
        typedYear_ += event->text();
    else
        typedYear_.clear();
    if (currentSectionIndex() != before) autoAdvancedTo_ = currentSectionIndex();
}

void DatePicker::typeSeparator() {
    const int next = currentSectionIndex() + 1;
    if (isNull() || currentSectionIndex() < 0 || next >= sectionCount()) return;
    commitText();
    selectSection(next);
    typingInSection_ = false;
}

void DatePicker::selectSection(int index) {
    // The edit learns its current section from a move of the cursor: park the cursor elsewhere first, or a
    // cursor already at the section's start would leave the edit on its old section.
    lineEdit()->end(false);
    setCurrentSectionIndex(index);
    setSelectedSection(sectionAt(index));
}

void DatePicker::forgetTyping() {
    autoAdvancedTo_ = -1;
    typedYear_.clear();
    typingInSection_ = false;
}

void DatePicker::focusInEvent(QFocusEvent* event) {
    forgetTyping();
    QDateEdit::focusInEvent(event);
    // Coming back with Shift+Tab the edit starts on the year, and a date typed from its day would land there.
    if (event->reason() == Qt::BacktabFocusReason && !isNull()) selectSection(0);
}

void DatePicker::focusOutEvent(QFocusEvent* event) {
    commitText();
    QDateEdit::focusOutEvent(event);
}

void DatePicker::mousePressEvent(QMouseEvent* event) {
    forgetTyping();
    QDateEdit::mousePressEvent(event);
}

} // namespace ui
