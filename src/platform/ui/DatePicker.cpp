#include "DatePicker.h"

#include "Notices.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

bool plainKey(const QKeyEvent* event) {
    return !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

bool modifierOnly(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// A one- or two-digit year in the century that starts at epoch.
int yearFrom(int shortYear, int epoch) {
    return epoch + (shortYear - epoch % 100 + 100) % 100;
}

// The day, month and year sections in the order of a display format ("dd/MM/yyyy": d, M, y).
QString sectionOrder(const QString& format) {
    QString order;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || !(c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))) continue;
        if (!order.contains(c)) order += c;
    }
    return order;
}

bool fits(QChar section, const QString& digits) {
    const int v = digits.toInt();
    if (section == QLatin1Char('d')) return digits.size() <= 2 && v >= 1 && v <= 31;
    if (section == QLatin1Char('M')) return digits.size() <= 2 && v >= 1 && v <= 12;
    return digits.size() <= 2 || digits.size() == 4;
}

} // namespace

TypedDate readTypedDate(const QString& typed, const QString& displayFormat, int epoch, int startSection) {
    using K = TypedDate::Kind;
    const QString order = sectionOrder(displayFormat);
    if (order.size() != 3) return {};
    QStringList parts;
    QString digits;
    for (const QChar c : typed) {
        if (c.isDigit()) {
            digits += c;
            continue;
        }
        if (c.isLetter()) return {K::NotADate, {}};
        if (!digits.isEmpty()) parts << std::exchange(digits, {});
    }
    if (!digits.isEmpty()) parts << digits;
    if (parts.size() == 1 && (parts[0].size() == 6 || parts[0].size() == 8)) {
        // The digits of a whole date, without separators.
        const QString run = parts[0];
        parts.clear();
        int pos = 0;
        for (const QChar c : order) {
            const int n = c == QLatin1Char('y') ? int(run.size()) - 4 : 2;
            parts << run.mid(pos, n);
            pos += n;
        }
    } else if (parts.size() == 1 && parts[0].size() > 2) {
        // Digits running on from one section into the next: the sections take them as they come.
        return parts[0].size() > 8 ? TypedDate{K::NotADate, {}} : TypedDate{};
    }
    if (parts.size() > 3) return {K::NotADate, {}};
    if (parts.size() < 3) {
        // Part of a date, from the section the typing began in: each part must fit its section.
        for (int i = 0; i < parts.size(); ++i) {
            const int section = std::max(startSection, 0) + i;
            if (section >= 3 || !fits(order[section], parts[i])) return {K::NotADate, {}};
        }
        return {};
    }
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& p = parts[i];
        if (!fits(order[i], p)) return {K::NotADate, {}};
        if (order[i] == QLatin1Char('d'))
            day = p.toInt();
        else if (order[i] == QLatin1Char('M'))
            month = p.toInt();
        else
            year = p.size() <= 2 ? yearFrom(p.toInt(), epoch) : p.toInt();
    }
    const QDate date(year, month, day);
    if (!date.isValid()) return {K::NotADate, {}};
    return {K::Date, date};
}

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
    forgetTyping();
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
    commitSections();
    const QString typed = std::exchange(typed_, {});
    if (typed.isEmpty() || isReadOnly()) return;
    const TypedDate read = readTypedDate(typed, displayFormat(), epoch_, typingStart_);
    if (read.kind == TypedDate::Kind::Partial) return;
    if (read.kind == TypedDate::Kind::Date && read.date > minimumDate() && read.date <= maximumDate()) {
        if (read.date != date()) setDate(read.date);
        return;
    }
    setDate(dateBeforeTyping_);
    const QString example = QDate(2028, 6, 15).toString(displayFormat()).trimmed();
    const QString name = label();
    throw UserError(
        name.isEmpty()
            ? QStringLiteral("\"%1\" no es una fecha válida; escriba una fecha como %2.")
                  .arg(typed.trimmed(), example)
            : QStringLiteral("\"%1\" no es una fecha válida para el campo \"%2\"; escriba una fecha "
                             "como %3.")
                  .arg(typed.trimmed(), name, example));
}

void DatePicker::commitSections() {
    const QString shortYear = std::exchange(typedYear_, {});
    interpretText();
    if (shortYear.isEmpty() || shortYear.size() > 2 || isNull()) return;
    // The edit has just put the old year back (two digits are no year of its four-digit format).
    const int year = yearFrom(shortYear.toInt(), epoch_);
    const QDate d = date();
    setDate(QDate(year, d.month(), std::min(d.day(), QDate(year, d.month(), 1).daysInMonth())));
}

QString DatePicker::label() const {
    QString name = label_;
    if (name.isEmpty() && window()) {
        for (const QLabel* l : window()->findChildren<QLabel*>()) {
            if (l->buddy() != this) continue;
            name = l->text();
            break;
        }
    }
    if (name.isEmpty()) name = fallbackLabel();
    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return name.trimmed().remove(QRegularExpression(QStringLiteral("[:\\s]+$")));
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        openCalendar();
        event->accept();
        return;
    }
    if (modifierOnly(event->key())) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const int autoAdvancedTo = std::exchange(autoAdvancedTo_, -1);
    const QString text = event->text();
    const bool typing = plainKey(event) && text.size() == 1 && text.front().isPrint();
    if (typing && text.front().isDigit()) {
        remember(text);
        typeDigit(event);
        return;
    }
    if (typing && !text.front().isLetterOrNumber()) {
        // The base edit takes only the format's next separator, and takes it as a move to the next control.
        remember(text);
        event->accept();
        if (autoAdvancedTo != currentSectionIndex()) typeSeparator();
        return;
    }
    if (typing) {
        // No section takes a letter; it makes the text no date, which leaving the picker tells.
        remember(text);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) commitText();
    forgetTyping();
    if (event->key() == Qt::Key_Home && !(event->modifiers() & ~Qt::KeypadModifier) && !isNull()) {
        // Home goes to the day, where a date is typed from.
        selectSection(0);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DatePicker::remember(const QString& key) {
    if (isReadOnly()) return;
    if (typed_.isEmpty()) {
        dateBeforeTyping_ = date();
        const bool wholeText = lineEdit()->selectedText().size() == lineEdit()->text().size();
        typingStart_ = wholeText || isNull() ? 0 : std::max(currentSectionIndex(), 0);
    }
    typed_ += key;
}

void DatePicker::typeDigit(QKeyEvent* event) {
    if (isNull() && !isReadOnly()) {
        // Typing into a blank picker starts from today: the sections left untyped keep a likely value.
        setDate(QDate::currentDate());
        selectSection(0);
    }
    // A click or End leaves a bare cursor in a full section, where the edit refuses every digit; Ctrl+A
    // leaves the whole text selected, which the edit would replace by the digit: the date is typed from
    // the day.
    if (!typingInSection_ && lineEdit()->hasSelectedText() &&
        lineEdit()->selectedText().size() == lineEdit()->text().size())
        selectSection(0);
    else if (!typingInSection_ && !lineEdit()->hasSelectedText() && currentSectionIndex() >= 0)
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
    commitSections();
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
    typed_.clear();
}

namespace {

// Another window taking the focus for a moment (an error box, the calendar) is not the user leaving.
bool otherWindow(const QFocusEvent* event) {
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

} // namespace

void DatePicker::focusInEvent(QFocusEvent* event) {
    if (!otherWindow(event)) forgetTyping();
    QDateEdit::focusInEvent(event);
    // Coming back with Shift+Tab the edit starts on the year, and a date typed from its day would land there.
    if (event->reason() == Qt::BacktabFocusReason && !isNull()) selectSection(0);
}

void DatePicker::focusOutEvent(QFocusEvent* event) {
    if (otherWindow(event) || !window()->isVisible()) {
        // What is typed waits for the user's return; a window closing takes nothing typed with it.
        if (!window()->isVisible()) typed_.clear();
        commitSections();
        QDateEdit::focusOutEvent(event);
        return;
    }
    try {
        commitText();
    } catch (...) {
        QDateEdit::focusOutEvent(event);
        // The user stays where the error is, with the date the picker had.
        setFocus(Qt::OtherFocusReason);
        lineEdit()->selectAll();
        throw;
    }
    QDateEdit::focusOutEvent(event);
}

void DatePicker::mousePressEvent(QMouseEvent* event) {
    forgetTyping();
    QDateEdit::mousePressEvent(event);
}

} // namespace ui
