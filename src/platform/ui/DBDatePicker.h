#pragma once

#include "DatePicker.h"
#include "db/DataSource.h"

namespace ui {

// A date picker bound to a date or date-time field. Changing the date puts the dataset in edit state; the
// date is written to the field when the picker is left and when the dataset asks before a post. The time of
// day a date-time field already holds is kept.
class DBDatePicker : public DatePicker {
    Q_OBJECT
public:
    explicit DBDatePicker(QWidget* parent = nullptr);
    ~DBDatePicker() override;

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source);
    QString dataField() const { return link_.fieldName; }
    void setDataField(const QString& name);
    db::Field* field() const { return link_.field(); }

    void updateRecord();

protected:
    QString fallbackLabel() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void dateWasChanged();

    db::FieldDataLink link_;
    bool showing_ = false;
    bool startingEdit_ = false;
};

} // namespace ui
