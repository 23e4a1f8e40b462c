#include "DatePicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace ui {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setSpecialValueText(QStringLiteral(" "));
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
    const QCalendarWidget* c = calendarWidget();
    return c && c->isVisible();
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        openCalendar();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace ui
