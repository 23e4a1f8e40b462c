/*
 * Carries events from a dataset to the controls that show it, and pending text back. An event
 * given to notify becomes one virtual call per link, then at most one call to a handler of the
 * source. A field link drops changes of other fields and passes the rest to its control's
 * callbacks. Sources and links hold plain pointers to each other, so setters and destructors must
 * keep both sides in step.
 */
#include "DataSource.h"

#include <algorithm>

namespace db {

DataSource::~DataSource() {
    // Done while the links are still joined, so that notify can reach them. The loop then clears
    // their pointers, or a link that lives longer would call removeLink on a destroyed source.
    setDataSet(nullptr);
    for (DataLink* l : links_)
        l->source_ = nullptr;
}

void DataSource::setDataSet(DataSet* ds) {
    if (ds == dataSet_) return;
    if (dataSet_) dataSet_->detach(this);
    dataSet_ = ds;
    if (dataSet_) dataSet_->attach(this);
    notify(DataEvent::ActiveChanged, nullptr);
}

void DataSource::addLink(DataLink* l) {
    if (std::find(links_.begin(), links_.end(), l) == links_.end()) links_.push_back(l);
}

void DataSource::removeLink(DataLink* l) {
    links_.erase(std::remove(links_.begin(), links_.end(), l), links_.end());
}

void DataSource::notify(DataEvent e, Field* f) {
    // A disabled source still passes UpdateRecord, or text pending in its controls would miss the
    // post.
    if (!enabled && e != DataEvent::UpdateRecord) return;
    // A link may detach itself while being notified: walk a copy.
    const auto links = links_;
    for (DataLink* l : links) {
        switch (e) {
        case DataEvent::ActiveChanged:
            l->activeChanged();
            break;
        case DataEvent::DataSetChanged:
            l->dataSetChanged();
            break;
        case DataEvent::RecordChanged:
            l->dataSetScrolled();
            break;
        case DataEvent::FieldChanged:
            l->recordChanged(f);
            break;
        case DataEvent::StateChanged:
            l->editingChanged();
            break;
        case DataEvent::UpdateRecord:
            l->updateData();
            break;
        }
    }
    if (e == DataEvent::StateChanged || e == DataEvent::ActiveChanged) {
        if (onStateChange) onStateChange(*this);
    } else if (e != DataEvent::UpdateRecord && onDataChange) {
        onDataChange(*this, f);
    }
}

DataLink::~DataLink() {
    // The derived part is already gone here, so the activeChanged call inside setDataSource runs
    // the empty base version.
    setDataSource(nullptr);
}

void DataLink::setDataSource(DataSource* s) {
    if (s == source_) return;
    if (source_) source_->removeLink(this);
    source_ = s;
    if (source_) source_->addLink(this);
    activeChanged();
}

Field* FieldDataLink::field() const {
    DataSet* ds = dataSet();
    return ds && ds->active() && !fieldName.isEmpty() ? ds->findField(fieldName) : nullptr;
}

bool FieldDataLink::canModify() const {
    Field* f = field();
    return f && !f->readOnly && f->kind() == FieldKind::Data;
}

bool FieldDataLink::editing() const {
    return dataSet() && dataSet()->isEditing();
}

bool FieldDataLink::edit() {
    if (!canModify()) return false;
    if (!editing()) dataSet()->edit();
    return editing();
}

void FieldDataLink::reset() {
    modified_ = false;
    if (onDataChange) onDataChange();
}

void FieldDataLink::detach() {
    // Cleared first, because setDataSource ends in activeChanged, which would call back into the
    // control.
    onDataChange = nullptr;
    onUpdateData = nullptr;
    onActiveChange = nullptr;
    onEditingChange = nullptr;
    setDataSource(nullptr);
}

void FieldDataLink::activeChanged() {
    modified_ = false;
    if (onActiveChange) onActiveChange();
    if (onDataChange) onDataChange();
}

void FieldDataLink::recordChanged(Field* f) {
    if (f && f != field()) return;
    modified_ = false;
    if (onDataChange) onDataChange();
}

void FieldDataLink::editingChanged() {
    if (onEditingChange) onEditingChange();
}

void FieldDataLink::updateData() {
    if (!modified_) return;
    // Cleared before the callback, so a nested UpdateRecord does not write the same text twice.
    modified_ = false;
    try {
        if (onUpdateData) onUpdateData();
    } catch (...) {
        // The control's text was refused: it is still to be written.
        modified_ = true;
        throw;
    }
}

} // namespace db
