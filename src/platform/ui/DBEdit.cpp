#include "DBEdit.h"

#include "db/Field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

namespace ui {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    link_.onDataChange = [this] { showFieldText(); };
    link_.onActiveChange = [this] { showFieldText(); };
    link_.onUpdateData = [this] {
        // A refused text stays pending, on screen, for the user to mend.
        if (db::Field* f = link_.field()) f->setText(text());
        pending_ = false;
    };
    connect(this, &QLineEdit::textEdited, this, [this] { textWasEdited(); });
    connect(this, &QLineEdit::returnPressed, this, [this] { updateRecord(); });
}

DBEdit::~DBEdit() {
    link_.detach();
}

void DBEdit::setDataSource(db::DataSource* source) {
    link_.setDataSource(source);
    showFieldText();
}

void DBEdit::setDataField(const QString& name) {
    link_.fieldName = name;
    showFieldText();
}

void DBEdit::showFieldText() {
    // Without a data source and a field the edit is a plain edit: its text is the user's.
    if (!link_.dataSource() || link_.fieldName.isEmpty()) return;
    const db::Field* f = link_.field();
    pending_ = false;
    showing_ = true;
    if (!f)
        setText({});
    else
        setText(focused_ ? f->text() : f->displayText());
    setReadOnly(link_.active() && !link_.canModify());
    showing_ = false;
}

void DBEdit::textWasEdited() {
    if (showing_ || !link_.active()) return;
    const QString typed = text();
    const int cursor = cursorPosition();
    // Entering edit state refreshes the controls with the record's values: keep what the user typed.
    if (!link_.edit()) {
        showFieldText();
        return;
    }
    if (text() != typed) {
        showing_ = true;
        setText(typed);
        setCursorPosition(cursor);
        showing_ = false;
    }
    link_.modified();
    pending_ = true;
}

void DBEdit::updateRecord() {
    if (!link_.active()) return;
    try {
        link_.updateData();
    } catch (...) {
        // The typing is still pending: leave the user where the error is.
        link_.modified();
        pending_ = true;
        setFocus();
        selectAll();
        throw;
    }
}

bool DBEdit::acceptsCharacter(QChar c) const {
    const db::Field* f = link_.field();
    if (!f || !f->isNumeric()) return true;
    if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+')) return true;
    switch (f->dataType()) {
    case db::FieldType::Float:
    case db::FieldType::Currency:
    case db::FieldType::BCD:
        return c == QLocale().decimalPoint().at(0);
    default:
        return false;
    }
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    if (t.size() == 1 && t.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !acceptsCharacter(t.at(0))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    focused_ = true;
    if (!pending_) showFieldText();
    QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    focused_ = false;
    QLineEdit::focusOutEvent(event);
    // Another window taking the focus (an error box, a closing dialog) is not the user leaving the field:
    // the typing stays pending, so a bad text is told once and a dialog closed with Esc stores nothing.
    const bool otraVentana = event->reason() == Qt::ActiveWindowFocusReason ||
                             event->reason() == Qt::PopupFocusReason || !window()->isVisible();
    if (!otraVentana)
        updateRecord();
    else if (pending_)
        return;
    if (link_.active()) {
        showing_ = true;
        if (const db::Field* f = link_.field()) setText(f->displayText());
        showing_ = false;
    }
}

bool focusFieldControl(QWidget* window, const QString& fieldName) {
    if (!window || fieldName.isEmpty()) return false;
    for (DBEdit* e : window->findChildren<DBEdit*>())
        if (e->dataField().compare(fieldName, Qt::CaseInsensitive) == 0 && e->isVisible() && e->isEnabled()) {
            e->setFocus(Qt::OtherFocusReason);
            e->selectAll();
            return true;
        }
    return false;
}

} // namespace ui
