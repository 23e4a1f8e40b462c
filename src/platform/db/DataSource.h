#pragma once

#include "DataSet.h"

#include <QObject>
#include <functional>
#include <vector>

namespace db {

class DataLink;

// Links a dataset to the controls that show it.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr) : QObject(parent) {}
    ~DataSource() override;

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* ds);
    DataSetState state() const { return dataSet_ ? dataSet_->state() : DataSetState::Inactive; }
    bool enabled = true;

    std::function<void(DataSource&, Field*)> onDataChange;
    std::function<void(DataSource&)> onStateChange;

    void addLink(DataLink* l);
    void removeLink(DataLink* l);

    // Called by the dataset.
    void notify(DataEvent e, Field* f);

private:
    DataSet* dataSet_ = nullptr;
    std::vector<DataLink*> links_;
};

// Receives a dataset's notifications through a data source.
class DataLink {
public:
    virtual ~DataLink();
    DataSource* dataSource() const { return source_; }
    void setDataSource(DataSource* s);
    DataSet* dataSet() const { return source_ ? source_->dataSet() : nullptr; }
    bool active() const { return dataSet() && dataSet()->active(); }

    virtual void activeChanged() {}
    virtual void dataSetChanged() {}      // records added, removed or reloaded
    virtual void recordChanged(Field*) {} // a value of the current record changed (null = all)
    virtual void dataSetScrolled() {}     // another record became current
    virtual void editingChanged() {}
    virtual void updateData() {} // write pending edits into the fields before a post

private:
    friend class DataSource;
    DataSource* source_ = nullptr;
};

// Link of a control that shows one field.
class FieldDataLink : public DataLink {
public:
    QString fieldName;
    Field* field() const;
    bool canModify() const;
    bool editing() const;
    bool edit(); // puts the dataset in edit state; false when it cannot
    void modified() { modified_ = true; }
    void reset();
    // For the control's destructor: no callback may reach a half-destroyed widget, and the link leaves its
    // data source.
    void detach();

    std::function<void()> onDataChange;
    std::function<void()> onUpdateData;
    std::function<void()> onActiveChange;
    std::function<void()> onEditingChange;

    void activeChanged() override;
    void dataSetChanged() override { recordChanged(nullptr); }
    void dataSetScrolled() override { recordChanged(nullptr); }
    void recordChanged(Field* f) override;
    void editingChanged() override;
    void updateData() override;

private:
    bool modified_ = false;
};

} // namespace db
