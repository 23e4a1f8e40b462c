#include "DBDatePicker.h"

#include "db/Field.h"

namespace ui {

DBDatePicker::DBDatePicker(QWidget* parent) : DatePicker(parent) {
    link_.onDataChange = [this] { showField(); };
    link_.onActiveChange = [this] { showField(); };
    link_.onUpdateData = [this] {
        db::Field* f = link_.field();
        if (!f) return;
        if (isNull()) {
            f->clear();
            return;
        }
        const QDateTime old = f->asDateTime();
        f->setAsDateTime(QDateTime(date(), old.isValid() ? old.time() : QTime(0, 0)));
    };
    connect(this, &QDateEdit::dateChanged, this, [this] { dateWasChanged(); });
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
    const QDate chosen = date();
    if (!link_.edit()) {
        showField();
        return;
    }
    if (date() != chosen) {
        showing_ = true;
        setDate(chosen);
        showing_ = false;
    }
    link_.modified();
}

void DBDatePicker::updateRecord() {
    if (link_.active()) link_.updateData();
}

void DBDatePicker::focusOutEvent(QFocusEvent* event) {
    DatePicker::focusOutEvent(event);
    // The calendar pop-up takes the focus while it is open; the date is written when the user leaves.
    if (!calendarOpen()) updateRecord();
}

} // namespace ui
