/*
 * Holds a dataset's records in memory and moves it between closed, browsing, inserting and
 * editing, leaving the storage itself to the internal steps. cur_ is an index into records_; an
 * edit works on editBuffer_ with original_ as the untouched copy, and post() moves the buffer into
 * records_ while cancel() drops it. Values are read through valueIn(), which fills calculated and
 * lookup fields when a record's calcValid is off. Navigation, locate, refresh and inserts first
 * pass checkBrowseMode(), so a pending edit is posted or cancelled before they go on. Changes
 * reach attached sources through dataEvent() and handlers through the do... steps.
 */
#include "DataSet.h"

#include "DataSource.h"

#include <algorithm>

namespace db {

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() {
    // Set first: a close() that runs from here on skips its before and after hooks.
    destroying_ = true;
    for (DataSource* s : sources_)
        if (s->dataSet() == this) s->setDataSet(nullptr);
}

// ---- state ----------------------------------------------------------------

void DataSet::checkActive() const {
    if (!active())
        throw DatabaseError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name()));
}

void DataSet::checkEditing() const {
    if (!isEditing() && state_ != DataSetState::SetKey && state_ != DataSetState::CalcFields)
        throw DatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name()));
}

void DataSet::setState(DataSetState s) {
    if (s == state_) return;
    state_ = s;
    dataEvent(DataEvent::StateChanged);
}

void DataSet::dataEvent(DataEvent e, Field* f) {
    // UpdateRecord goes out even while controls are disabled, because post() and checkBrowseMode()
    // send it before they judge the edit. Other events are dropped, not queued.
    if (disableCount_ > 0 && e != DataEvent::UpdateRecord) return;
    // Walks a copy, since a notified source may attach or detach and so change sources_.
    const auto sources = sources_;
    for (DataSource* s : sources)
        s->notify(e, f);
}

// Calls nest: after two disables only the second enable sends events. These two stand in for
// whatever was dropped meanwhile. A surplus call does nothing.
void DataSet::enableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        dataEvent(DataEvent::StateChanged);
        dataEvent(DataEvent::DataSetChanged);
    }
}

void DataSet::attach(DataSource* ds) {
    if (std::find(sources_.begin(), sources_.end(), ds) == sources_.end()) sources_.push_back(ds);
}

void DataSet::detach(DataSource* ds) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), ds), sources_.end());
}

// ---- open / close ---------------------------------------------------------

void DataSet::open() {
    if (active()) return;
    // Runs outside the try: an error here leaves the dataset closed with nothing to undo.
    doBeforeOpen();
    try {
        internalOpen();
        // Bound after internalOpen(), which may have created the fields, and before the first
        // record is read.
        bindFields();
    } catch (...) {
        internalClose();
        resetRecords();
        throw;
    }
    // Assigned directly rather than through setState(), so sources get one ActiveChanged once the
    // first record is in place, and no StateChanged before it.
    state_ = DataSetState::Browse;
    modified_ = false;
    setCurrent(ensureFetched(0) ? 0 : -1);
    bof_ = true;
    eof_ = records_.empty();
    dataEvent(DataEvent::ActiveChanged);
    doAfterOpen();
    doAfterScroll();
}

void DataSet::close() {
    if (!active()) return;
    if (!destroying_) doBeforeClose();
    // A pending edit is thrown away here, neither posted nor passed through the cancel hooks.
    editBuffer_ = Record();
    original_ = Record();
    state_ = DataSetState::Inactive;
    modified_ = false;
    internalClose();
    resetRecords();
    bof_ = eof_ = true;
    dataEvent(DataEvent::ActiveChanged);
    if (!destroying_) doAfterClose();
}

// ---- records ----------------------------------------------------------------

bool DataSet::ensureFetched(int index) {
    while (int(records_.size()) <= index) {
        const int antes = forgotten_;
        if (!fetchMore()) return false;
        // What was forgotten while fetching moved every index down.
        index -= forgotten_ - antes;
    }
    return true;
}

// Drops the records before the current one and returns how many went. With cur_ at 3 of 5 records,
// 3 are erased, cur_ becomes 0 and forgotten_ grows by 3, which ensureFetched() uses to correct
// its index.
int DataSet::forgetBeforeCurrent() {
    if (cur_ <= 0) return 0;
    const int n = std::min(cur_, int(records_.size()));
    records_.erase(records_.begin(), records_.begin() + n);
    cur_ -= n;
    forgotten_ += n;
    return n;
}

void DataSet::fetchAll() {
    while (fetchMore()) {
    }
}

// Counting reads the whole result into memory, so on a large query this is far dearer than
// isEmpty(), which needs one record at most.
int DataSet::recordCount() {
    if (!active()) return 0;
    fetchAll();
    return int(records_.size());
}

bool DataSet::isEmpty() const {
    if (!active()) return true;
    if (!records_.empty()) return false;
    return !const_cast<DataSet*>(this)->ensureFetched(0);
}

Record& DataSet::currentRecord() {
    if (cur_ < 0 || cur_ >= int(records_.size()))
        throw DatabaseError(QStringLiteral("%1: No current record").arg(name()));
    return records_[size_t(cur_)];
}

// While editing, readers get the edit buffer and so see values not yet posted; currentRecord()
// gives the stored row instead.
const Record* DataSet::activeRecord() const {
    if (isEditing()) return &editBuffer_;
    if (cur_ < 0 || cur_ >= int(records_.size())) return nullptr;
    return &records_[size_t(cur_)];
}

void DataSet::setCurrent(int index) {
    cur_ = index;
}

quint32 DataSet::currentSerial() const {
    const Record* r = activeRecord();
    return r ? r->serial : 0;
}

int DataSet::indexOfSerial(quint32 serial) const {
    // Serial 0 is what currentSerial() gives when there is no record, so it must not match one.
    // Only records already fetched are searched.
    if (serial == 0) return -1;
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].serial == serial) return int(i);
    return -1;
}

void DataSet::resetRecords() {
    records_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
}

void DataSet::recalculateFields() {
    if (!active() || !hasCalcFields()) return;
    clearCalcFlags();
    // The flags cleared above belong to stored records, which valueIn() recalculates when next
    // read. The edit buffer is not among them and is recalculated at once.
    if (isEditing()) calculateFields(editBuffer_);
    dataEvent(DataEvent::RecordChanged);
}

void DataSet::clearCalcFlags() {
    for (auto& r : records_)
        r.calcValid = false;
}

// ---- navigation -------------------------------------------------------------

void DataSet::moveTo(int index, bool runScrollEvents) {
    if (runScrollEvents) doBeforeScroll();
    cur_ = index;
    dataEvent(DataEvent::RecordChanged);
    if (runScrollEvents) doAfterScroll();
}

void DataSet::first() {
    checkActive();
    checkBrowseMode();
    doBeforeScroll();
    cur_ = ensureFetched(0) ? 0 : -1;
    bof_ = true;
    eof_ = cur_ < 0;
    dataEvent(DataEvent::RecordChanged);
    doAfterScroll();
}

void DataSet::last() {
    checkActive();
    checkBrowseMode();
    doBeforeScroll();
    fetchAll();
    cur_ = int(records_.size()) - 1;
    eof_ = true;
    bof_ = cur_ < 0;
    dataEvent(DataEvent::RecordChanged);
    doAfterScroll();
}

void DataSet::next() {
    moveBy(1);
}
void DataSet::prior() {
    moveBy(-1);
}

// Moves up to distance records and returns the signed number really moved. From record 0 of 3, a
// distance of 5 stops at 2, returns 2 and sets eof_. Landing exactly on the last record leaves
// eof_ false; it takes one more step to set it. The scroll hooks run even when nothing moves.
int DataSet::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    int moved = 0;
    doBeforeScroll();
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = eof_ = false;
        while (distance > 0) {
            // A fetch may forget earlier records and lower cur_; the increment below works on the
            // member, so it still lands on the next record.
            if (!ensureFetched(cur_ + 1)) {
                eof_ = true;
                break;
            }
            ++cur_;
            ++moved;
            --distance;
        }
        while (distance < 0) {
            if (cur_ <= 0) {
                bof_ = true;
                break;
            }
            --cur_;
            --moved;
            ++distance;
        }
        if (cur_ < 0) bof_ = eof_ = true;
        dataEvent(DataEvent::RecordChanged);
    }
    doAfterScroll();
    return moved;
}

void DataSet::setRecNo(int index) {
    checkActive();
    checkBrowseMode();
    // An index past the end or below zero is ignored silently, after any pending edit has been
    // ended.
    if (!ensureFetched(index) || index < 0) return;
    bof_ = eof_ = false;
    moveTo(index);
}

Field* DataSet::findField(const QString& fieldName) const {
    if (const auto it = byName_.constFind(fieldName); it != byName_.cend()) return it.value();
    Field* found = nullptr;
    for (const auto& f : fields_)
        if (f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) {
            found = f.get();
            break;
        }
    // Misses are cached too, as nullptr, under the spelling asked for. bindFields() empties the
    // cache, so any change to fields_ must be followed by it, or stale pointers and misses would
    // be served.
    byName_.insert(fieldName, found);
    return found;
}

Field& DataSet::fieldByName(const QString& fieldName) const {
    if (Field* f = findField(fieldName)) return *f;
    throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name(), fieldName));
}

QVariant DataSet::fieldValues(const QString& names) const {
    const QStringList parts = names.split(u';', Qt::SkipEmptyParts);
    // One name gives the bare value, several give a list in the same order; locate() and lookup()
    // take their key values in that same shape.
    if (parts.size() == 1) return fieldByName(parts.front().trimmed()).value();
    QVariantList out;
    for (const QString& p : parts)
        out << fieldByName(p.trimmed()).value();
    return out;
}

namespace {
std::vector<Field*> fieldList(const DataSet& ds, const QString& names) {
    std::vector<Field*> out;
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        out.push_back(&ds.fieldByName(n.trimmed()));
    return out;
}
QVariantList valueList(const QVariant& v, size_t n) {
    // A bare value for a single field becomes a list of one. For several fields a value that is
    // not a list yields an empty list, and matches() then treats the wanted values as null.
    if (n > 1 || v.typeId() == QMetaType::QVariantList) return v.toList();
    return QVariantList{v};
}
} // namespace

bool DataSet::matches(const Record& rec, const std::vector<Field*>& fs, const QVariantList& vals,
                      LocateOptions o) {
    for (size_t i = 0; i < fs.size(); ++i) {
        const QVariant have = valueIn(*fs[i], rec);
        const QVariant want = i < size_t(vals.size()) ? vals[qsizetype(i)] : QVariant();
        if (!want.isValid() || !have.isValid()) {
            // Null equals only null, and a value missing from the list counts as null.
            if (want.isValid() != have.isValid()) return false;
            continue;
        }
        if (fs[i]->isText() || fs[i]->dataType() == FieldType::Memo) {
            const QString h = have.toString(), w = want.toString();
            const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (o.partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0) return false;
        } else if (fs[i]->coerce(want) != have) {
            return false;
        }
    }
    return true;
}

bool DataSet::locate(const QString& fieldNames, const QVariant& values, LocateOptions opts) {
    checkActive();
    checkBrowseMode();
    const auto fs = fieldList(*this, fieldNames);
    const QVariantList vals = valueList(values, fs.size());
    // The search starts at the first record, wherever the current one is, fetching as it goes.
    // Without a match the position stays and no scroll hook runs.
    for (int i = 0; ensureFetched(i); ++i) {
        if (matches(records_[size_t(i)], fs, vals, opts)) {
            bof_ = eof_ = false;
            moveTo(i);
            return true;
        }
    }
    return false;
}

// Reads a value from the first matching record without moving the current one, ending an edit or
// running scroll hooks, so calculateFields() can call it in the middle of a read. A closed dataset
// or no match gives null.
QVariant DataSet::lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultField) {
    if (!active()) return {};
    const auto fs = fieldList(*this, keyFields);
    const QVariantList vals = valueList(keyValues, fs.size());
    Field& result = fieldByName(resultField);
    for (int i = 0; ensureFetched(i); ++i)
        if (matches(records_[size_t(i)], fs, vals, {})) return valueIn(result, records_[size_t(i)]);
    return {};
}

// ---- editing ----------------------------------------------------------------

void DataSet::updateRecord() {
    if (isEditing()) dataEvent(DataEvent::UpdateRecord);
}

void DataSet::checkBrowseMode() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        updateRecord();
        // Read only after updateRecord(), which may itself have changed a field. An edit without
        // changes is cancelled, so a new record nobody filled in disappears instead of being
        // stored.
        if (modified_)
            post();
        else
            cancel();
    } else if (state_ == DataSetState::SetKey) {
        setState(DataSetState::Browse);
    }
}

void DataSet::beginInsert(bool appendAtEnd) {
    checkActive();
    checkBrowseMode();
    doBeforeInsert();
    doBeforeScroll();
    // The end is known only once the rest has been fetched.
    if (appendAtEnd) fetchAll();
    // With 3 records and cur_ at 1, insert() takes index 1 and pushes the old record to 2, while
    // append() takes index 3.
    insertIndex_ = appendAtEnd || cur_ < 0 ? int(records_.size()) : cur_;
    records_.insert(records_.begin() + insertIndex_, Record());
    cur_ = insertIndex_;
    editBuffer_ = Record();
    editBuffer_.slot(0, std::max(fieldCount(), 1));
    editBuffer_.calcValid = true;
    editBuffer_.serial = newSerial();
    // The row in records_ is a placeholder holding the position; the values live in the edit
    // buffer. Both carry one serial, so indexOfSerial() finds the record before and after the
    // post.
    records_[size_t(insertIndex_)].serial = editBuffer_.serial;
    original_ = Record();
    internalInitRecord(editBuffer_);
    bof_ = eof_ = false;
    setState(DataSetState::Insert);
    try {
        doOnNewRecord();
    } catch (...) {
        // Without its start values the record is given up: the placeholder goes, cur_ is pulled
        // back into range and the dataset browses again before the error travels on.
        records_.erase(records_.begin() + insertIndex_);
        cur_ = std::min(cur_, int(records_.size()) - 1);
        editBuffer_ = Record();
        setState(DataSetState::Browse);
        dataEvent(DataEvent::DataSetChanged);
        throw;
    }
    // Start values set by the handlers are not the user's changes; left flagged, checkBrowseMode()
    // would post an untouched record.
    modified_ = false;
    dataEvent(DataEvent::DataSetChanged);
    doAfterInsert();
    doAfterScroll();
}

void DataSet::append() {
    beginInsert(true);
}
void DataSet::insert() {
    beginInsert(false);
}

void DataSet::edit() {
    checkActive();
    if (isEditing()) return;
    // Editing an empty dataset starts a new record instead.
    if (isEmpty()) {
        insert();
        return;
    }
    checkBrowseMode();
    doBeforeEdit();
    // Taken after the hook, which may commit, move or refetch and so leave an earlier reference
    // pointing elsewhere.
    Record& rec = currentRecord();
    // Calculated values must be current before the copy, or the edit buffer would start without them.
    if (hasCalcFields() && !rec.calcValid) calculateFields(rec);
    editBuffer_ = rec.clone(fieldCount(), calcCount_);
    original_ = rec.clone(fieldCount(), calcCount_);
    setState(DataSetState::Edit);
    modified_ = false;
    doAfterEdit();
}

void DataSet::post() {
    checkActive();
    // Controls hand over their values before anything is checked. If a later check or the store
    // fails, the dataset normally stays in edit mode with the buffer intact, so the user can
    // correct it and post again.
    updateRecord();
    if (!isEditing()) return;
    doBeforePost();
    if (!isEditing()) return; // the handler may have cancelled
    const bool inserting = state_ == DataSetState::Insert;
    // Checked after the before-post step, which may still fill in or clear values.
    checkRequiredFields();
    try {
        // An insert passes no original record, as there is none to compare with. The error hook
        // sees a RecordChanged first; it arrives below only if the hook lets it through.
        store([&] { internalPost(inserting, editBuffer_, inserting ? nullptr : &original_); },
              &DataSet::doOnPostError);
    } catch (const RecordChanged&) {
        // The user's changes cannot be applied over someone else's: show the row as it is now.
        cancel();
        recordChangedElsewhere();
        throw;
    }
    records_[size_t(cur_)] = std::move(editBuffer_);
    // Calculated values may depend on what was just posted, so the next read works them out again.
    records_[size_t(cur_)].calcValid = false;
    editBuffer_ = Record();
    original_ = Record();
    modified_ = false;
    setState(DataSetState::Browse);
    dataEvent(DataEvent::DataSetChanged);
    doAfterPost();
}

void DataSet::checkRequiredFields() const {
    // Only an edited record: a new record's empty fields may be filled by the database's defaults and
    // triggers (or by the rules that post it), which the database itself checks.
    if (state_ != DataSetState::Edit) return;
    const auto empty = [](const Field& f, const QVariant& v) {
        return !v.isValid() || (f.isText() && v.toString().isEmpty());
    };
    for (const auto& f : fields_) {
        if (!f->isData() || !f->required || f->readOnly) continue;
        // A value the user took away: a column of a joined table that was empty when read is not this
        // record's to fill.
        if (empty(*f, valueIn(*f, editBuffer_)) && !empty(*f, valueIn(*f, original_)))
            throw FieldError(FieldError::Kind::Required, f->displayLabel(), {}, 0, 0, f->fieldName());
    }
}

// Leaves edit or insert mode without storing. A cancelled edit only drops the buffers, since the
// stored row was never touched; a cancelled insert also removes its placeholder.
void DataSet::cancel() {
    if (!isEditing()) {
        if (state_ == DataSetState::SetKey) setState(DataSetState::Browse);
        return;
    }
    doBeforeCancel();
    if (state_ == DataSetState::Insert && cur_ >= 0 && cur_ < int(records_.size())) {
        records_.erase(records_.begin() + cur_);
        // Erasing the placeholder brings the record it displaced back under cur_. After a
        // cancelled append cur_ points past the end: at 3 with 3 records left, it becomes 2.
        if (cur_ >= int(records_.size())) cur_ = int(records_.size()) - 1;
    }
    editBuffer_ = Record();
    original_ = Record();
    modified_ = false;
    bof_ = eof_ = records_.empty();
    setState(DataSetState::Browse);
    dataEvent(DataEvent::DataSetChanged);
    doAfterCancel();
}

void DataSet::remove() {
    checkActive();
    // A record still being inserted was never stored, so deleting it is just a cancel.
    if (state_ == DataSetState::Insert || state_ == DataSetState::SetKey) {
        cancel();
        return;
    }
    if (isEmpty())
        throw DatabaseError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name()));
    // Both hooks run before anything is removed, so a handler that throws stops the delete.
    doBeforeDelete();
    doBeforeScroll();
    if (isEditing()) {
        editBuffer_ = Record();
        original_ = Record();
        modified_ = false;
    }
    if (records_.empty() || cur_ < 0) return; // a handler emptied the dataset
    store([&] { internalDelete(currentRecord()); }, &DataSet::doOnDeleteError);
    records_.erase(records_.begin() + cur_);
    // The following record slides into the freed index, so one more may have to be fetched. If
    // none comes, the line below steps back: deleting index 4 of 5 leaves cur_ at 3.
    ensureFetched(cur_);
    if (cur_ >= int(records_.size())) cur_ = int(records_.size()) - 1;
    bof_ = eof_ = records_.empty();
    state_ = DataSetState::Browse;
    // Sent by hand, because setState() stays silent when the state was already Browse.
    dataEvent(DataEvent::StateChanged);
    dataEvent(DataEvent::DataSetChanged);
    doAfterDelete();
    doAfterScroll();
}

// Runs a storing step until it succeeds or the error hook gives up. Retry runs it again with no
// limit on attempts, Abort replaces the error with a silent fb::Abort, and Fail passes the
// original error on.
void DataSet::store(const std::function<void()>& step, DataAction (DataSet::*onError)(std::exception_ptr)) {
    for (;;) {
        try {
            step();
            return;
        } catch (const fb::Abort&) {
            throw; // already the silent end the hook could ask for
        } catch (...) {
            switch ((this->*onError)(std::current_exception())) {
            case DataAction::Retry:
                continue;
            case DataAction::Abort:
                throw fb::Abort();
            case DataAction::Fail:
                throw;
            }
        }
    }
}

void DataSet::refresh() {
    checkActive();
    checkBrowseMode();
    internalRefresh();
    dataEvent(DataEvent::DataSetChanged);
}

// These defaults store nothing: without an override, post() and remove() change records_ alone.
void DataSet::internalPost(bool, Record&, const Record*) {}
void DataSet::internalDelete(Record&) {}
void DataSet::internalRefresh() {
    clearCalcFlags();
}
QVariant DataSet::rawValue(const Field&, const Record&) const {
    return {};
}

// ---- fields and values --------------------------------------------------------

Field& DataSet::addField(const QString& fieldName, FieldType type, int size, FieldKind kind) {
    if (active())
        throw DatabaseError(QStringLiteral("%1: Cannot add a field to an open dataset").arg(name()));
    if (findField(fieldName))
        throw DatabaseError(QStringLiteral("%1: Duplicate field name '%2'").arg(name(), fieldName));
    fields_.push_back(std::make_unique<Field>(this, fieldName, type, size, kind));
    bindFields();
    return *fields_.back();
}

void DataSet::removeField(const QString& fieldName) {
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                                 [&](const auto& f) {
                                     return f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0;
                                 }),
                  fields_.end());
    bindFields();
}

void DataSet::clearFields() {
    if (active())
        throw DatabaseError(
            QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(name()));
    fields_.clear();
    bindFields();
}

// Renumbers the fields after a change. Data, calculated, data and lookup fields in that order get
// index 0 to 3 and calcIndex -1, 0, -1 and 1, with calcCount_ at 2.
void DataSet::bindFields() {
    byName_.clear();
    calcCount_ = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->index_ = int(i);
        fields_[i]->calcIndex_ = fields_[i]->isData() ? -1 : calcCount_++;
    }
}

void DataSet::createFieldsFromDefs() {
    // Fields that already exist win over the definitions, which makes a repeated call harmless.
    if (!fields_.empty()) return;
    for (const FieldDef& d : fieldDefs) {
        Field& f = addField(d.name, d.type, d.size);
        f.required = d.required;
    }
}

// Calculated values are worked out on first need. In the CalcFields state this is skipped, or a
// handler reading one calculated field would start the calculation again.
QVariant DataSet::valueIn(const Field& f, const Record& rec) const {
    if (!f.isData() && !rec.calcValid && hasCalcFields() && state_ != DataSetState::CalcFields)
        const_cast<DataSet*>(this)->calculateFields(const_cast<Record&>(rec));
    if (!f.isData()) {
        const QVariant* c = rec.findCalc(f.calcIndex());
        return c ? *c : QVariant();
    }
    // A slot that has been set wins over the fetched raw data even when it holds null, so a
    // cleared field does not show its old value.
    if (const auto* slot = rec.find(f.index()); slot && slot->has_value()) return **slot;
    if (rec.raw) return rawValue(f, rec);
    return {};
}

QVariant DataSet::valueAt(int row, const Field& f) {
    // A grid asking for the row being edited gets the unposted values.
    if (row == cur_ && isEditing()) return valueIn(f, editBuffer_);
    if (row < 0 || !ensureFetched(row)) return {};
    return valueIn(f, records_[size_t(row)]);
}

QVariant DataSet::oldValue(const Field& f) const {
    if (state_ == DataSetState::Edit) return valueIn(f, original_);
    if (state_ == DataSetState::Insert) return {};
    return fieldValue(f);
}

QVariant DataSet::fieldValue(const Field& f) const {
    // While calculating, fields read from the record being calculated, which need not be the
    // current one.
    const Record* r = state_ == DataSetState::CalcFields ? calcRecord_ : activeRecord();
    return r ? valueIn(f, *r) : QVariant();
}

void DataSet::setFieldValue(Field& f, const QVariant& v) {
    if (state_ == DataSetState::CalcFields) {
        if (f.isData())
            throw DatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name()));
        // Goes straight into the record being calculated: no validation, no change event, and
        // modified_ is left alone.
        calcRecord_->calcSlot(f.calcIndex(), calcCount_) = f.coerce(v);
        return;
    }
    checkActive();
    checkEditing();
    if (f.isData()) {
        auto& slot = editBuffer_.slot(f.index(), fieldCount());
        // Remembers the value as it was seen, from the slot or from the raw data, so that a
        // validation that throws can put it back.
        const std::optional<QVariant> before =
            slot.has_value() ? slot : std::optional<QVariant>(valueIn(f, editBuffer_));
        slot = f.coerce(v);
        if (f.onValidate) {
            try {
                f.onValidate(f);
            } catch (...) {
                slot = before;
                throw;
            }
        }
    } else {
        QVariant& slot = editBuffer_.calcSlot(f.calcIndex(), calcCount_);
        const QVariant before = valueIn(f, editBuffer_);
        slot = f.coerce(v);
        if (f.onValidate) {
            try {
                f.onValidate(f);
            } catch (...) {
                editBuffer_.calcSlot(f.calcIndex(), calcCount_) = before;
                throw;
            }
        }
    }
    if (f.isData()) {
        // Only data fields count as a change; an edit that touched just calculated fields is
        // cancelled by checkBrowseMode().
        modified_ = true;
        // Done before onChange, so its handler already sees calculated values that match the new
        // one.
        if (autoCalcFields && hasCalcFields()) calculateFields(editBuffer_);
    }
    if (f.onChange) f.onChange(f);
    dataEvent(DataEvent::FieldChanged, &f);
}

void DataSet::calculateFields(Record& rec) {
    if (!hasCalcFields()) return;
    const DataSetState saved = state_;
    Record* savedRec = calcRecord_;
    state_ = DataSetState::CalcFields;
    calcRecord_ = &rec;
    // Set before the work: lookup keys are read below with the normal state put back, and a key
    // that is itself calculated would otherwise call this method again without end.
    rec.calcValid = true;
    try {
        for (auto& f : fields_) {
            if (f->isData()) continue;
            QVariant& slot = rec.calcSlot(f->calcIndex(), calcCount_);
            slot = QVariant();
            if (f->kind() == FieldKind::Lookup && f->lookupDataSet) {
                // The key is read and the other dataset searched in the caller's state; CalcFields
                // returns afterwards for the remaining fields and the handler.
                state_ = saved;
                calcRecord_ = savedRec;
                const QVariant key = [&] {
                    QVariantList keys;
                    for (const QString& k : f->keyFields.split(u';', Qt::SkipEmptyParts))
                        keys << valueIn(fieldByName(k.trimmed()), rec);
                    // One key field gives a bare value and several give a list, as valueList()
                    // expects.
                    return keys.size() == 1 ? keys.front() : QVariant(keys);
                }();
                slot = f->lookupDataSet->lookup(f->lookupKeyFields, key, f->lookupResultField);
                state_ = DataSetState::CalcFields;
                calcRecord_ = &rec;
            }
        }
        // Runs after the lookups, so the handler can use their results.
        doOnCalcFields();
    } catch (...) {
        state_ = saved;
        calcRecord_ = savedRec;
        throw;
    }
    state_ = saved;
    calcRecord_ = savedRec;
}

// ---- steps ----------------------------------------------------------------------

#define DB_STEP(step, handler)                                                                               \
    void DataSet::step() {                                                                                   \
        if (handler) handler(*this);                                                                         \
    }
// Each step calls its handler if one is set. A class that overrides a step decides, by where it
// calls the base, whether its own work comes before or after the handler.
DB_STEP(doBeforeOpen, beforeOpen)
DB_STEP(doAfterOpen, afterOpen)
DB_STEP(doBeforeClose, beforeClose)
DB_STEP(doAfterClose, afterClose)
DB_STEP(doBeforeInsert, beforeInsert)
DB_STEP(doAfterInsert, afterInsert)
DB_STEP(doBeforeEdit, beforeEdit)
DB_STEP(doAfterEdit, afterEdit)
DB_STEP(doBeforePost, beforePost)
DB_STEP(doAfterPost, afterPost)
DB_STEP(doBeforeCancel, beforeCancel)
DB_STEP(doAfterCancel, afterCancel)
DB_STEP(doBeforeDelete, beforeDelete)
DB_STEP(doAfterDelete, afterDelete)
DB_STEP(doBeforeScroll, beforeScroll)
DB_STEP(doAfterScroll, afterScroll)
DB_STEP(doOnNewRecord, onNewRecord)
DB_STEP(doOnCalcFields, onCalcFields)
#undef DB_STEP

#define DB_ERROR_STEP(step, handler)                                                                         \
    DataAction DataSet::step(std::exception_ptr error) {                                                     \
        return handler ? handler(*this, error) : DataAction::Fail;                                           \
    }
DB_ERROR_STEP(doOnPostError, onPostError)
DB_ERROR_STEP(doOnDeleteError, onDeleteError)
#undef DB_ERROR_STEP

} // namespace db
