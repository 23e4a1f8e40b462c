#pragma once

#include "db/DataSource.h"

#include <QLineEdit>

namespace ui {

// A line edit bound to one field. It shows the field's edit text while focused and its display text
// otherwise; typing puts the dataset in edit state, and the text is written back with Field::setText when
// the edit is left, when Enter is pressed and when the dataset asks its controls before a post.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    ~DBEdit() override;

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source);
    QString dataField() const { return link_.fieldName; }
    void setDataField(const QString& name);
    db::Field* field() const { return link_.field(); }

    // Writes pending typing into the field now. On a conversion error the edit keeps the focus and the
    // error goes to the caller.
    void updateRecord();
    // Whether the edit accepts c as typed text for its field: numeric fields take digits, signs and the
    // locale's decimal separator only.
    virtual bool acceptsCharacter(QChar c) const;

protected:
    db::FieldDataLink& dataLink() { return link_; }
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showFieldText();
    void textWasEdited();

    db::FieldDataLink link_;
    bool focused_ = false;
    bool showing_ = false;
    bool pending_ = false; // typed text not yet written to the field
};

// Puts the user in the edit of window bound to fieldName, its text selected; false when there is none.
bool focusFieldControl(QWidget* window, const QString& fieldName);

} // namespace ui
