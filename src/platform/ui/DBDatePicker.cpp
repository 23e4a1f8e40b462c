#include "DBDatePicker.h"

#include "db/Field.h"

#include <QLineEdit>
#include <QScopedValueRollback>

namespace ui {

DBDatePicker::DBDatePicker(QWidget* parent) : DatePicker(parent) {
    link_.onDataChange = [this] { showField(); };
    link_.onActiveChange = [this] { showField(); };
    link_.onUpdateData = [this] {
        db::Field* f = link_.field();
        if (!f) return;
        {
            // A post may come while the user is still typing: what is typed is the date to write.
            const QScopedValueRollback guard(showing_, true);
            commitText();
        }
        if (isNull()) {
            f->clear();
            return;
        }
        const QDateTime old = f->asDateTime();
        f->setAsDateTime(QDateTime(date(), old.isValid() ? old.time() : QTime(0, 0)));
    };
    connect(this, &QDateEdit::dateChanged, this, [this] { dateWasChanged(); });
    // Half a date typed (a day's first digit) changes no date yet, but the record must know it is pending.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { dateWasChanged(); });
    showField();
}

DBDatePicker::~DBDatePicker() {
    link_.detach();
}

void DBDatePicker::setDataSource(db::DataSource* source) {
    link_.setDataSource(source);
    showField();
}

void DBDatePicker::setDataField(const QString& name) {
    link_.fieldName = name;
    showField();
}

void DBDatePicker::showField() {
    if (startingEdit_) return;
    showing_ = true;
    const db::Field* f = link_.field();
    if (!f || f->isNull())
        setNull();
    else
        setDate(f->asDateTime().date());
    setReadOnly(link_.active() && !link_.canModify());
    showing_ = false;
}

void DBDatePicker::dateWasChanged() {
    if (showing_ || !link_.active()) return;
    bool editing = false;
    {
        // Entering edit state shows the record again in its controls: this one keeps what is being typed,
        // cursor and all.
        const QScopedValueRollback guard(startingEdit_, true);
        editing = link_.edit();
    }
    if (!editing) {
        showField();
        return;
    }
    link_.modified();
}

void DBDatePicker::updateRecord() {
    if (link_.active()) link_.updateData();
}

QString DBDatePicker::fallbackLabel() const {
    const db::Field* f = field();
    return f ? f->displayLabel() : QString();
}

void DBDatePicker::focusOutEvent(QFocusEvent* event) {
    DatePicker::focusOutEvent(event);
    // The calendar pop-up takes the focus while it is open; the date is written when the user leaves.
    if (!calendarOpen()) updateRecord();
}

} // namespace ui
