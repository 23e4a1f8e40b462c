#pragma once

#include "DatabaseError.h"
#include "Field.h"
#include "Params.h"
#include "Record.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert, SetKey, CalcFields };

enum class DataEvent {
    ActiveChanged,
    DataSetChanged,
    RecordChanged,
    FieldChanged,
    StateChanged,
    UpdateRecord
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// What a failed post or delete does next, as the error hook decides: report the error, end silently
// (fb::Abort), or try the same step again (the hook removed the cause, say the other user committed).
enum class DataAction { Fail, Abort, Retry };

// Field definition used to create the fields of a dataset before it opens.
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    bool required = false;
};

// A Delphi-style dataset: states, a current record, navigation, editing and
// fields. Each public operation runs protected virtual steps (doBefore..., doAfter...)
// in a fixed order; each base step calls the user's handler of the same name, so a
// subclass overrides the step to run its own rules around the handler.
class DataSet : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(DataSet&)>;
    using ErrorHandler = std::function<DataAction(DataSet&, std::exception_ptr)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // Name used for per-field settings keys; defaults to objectName().
    QString name() const { return objectName(); }
    void setName(const QString& n) { setObjectName(n); }

    // State
    DataSetState state() const { return state_; }
    bool active() const { return state_ != DataSetState::Inactive; }
    bool isEditing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    bool modified() const { return modified_; }
    void open();
    void close();
    void setActive(bool a) { a ? open() : close(); }

    // Navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const;
    virtual int recordCount();
    // Value of a field in any record, for views that show many rows; row is 0-based.
    QVariant valueAt(int row, const Field& f);
    // The value f had when the current record's edit began (what is stored); its value now outside an edit.
    QVariant oldValue(const Field& f) const;
    bool hasRecord(int row) { return row >= 0 && ensureFetched(row); }
    int loadedRecordCount() const { return int(records_.size()); }
    int recNo() const { return cur_; } // 0-based index of the current record, -1 when none
    // A record's identity, to find it again after other records came and went (0 = none).
    quint32 currentSerial() const;
    int indexOfSerial(quint32 serial) const;
    void setRecNo(int index);
    bool locate(const QString& fields, const QVariant& values, LocateOptions opts = {});
    // Value of resultField in the first record whose keyFields equal keyValues; does not move.
    QVariant lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultField);

    // Editing
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();
    void refresh();
    void checkBrowseMode();
    // Calculated values that depend on more than their own record (totals read elsewhere) are computed again
    // for every record, the one being edited included, and the controls show them anew.
    void recalculateFields();
    void updateRecord(); // asks the attached controls to write their pending text
    // A required field the user emptied in an edited record stops the post with a FieldError naming it; a
    // dialog calls it to keep the user where the value is missing before it closes.
    void checkRequiredFields() const;

    // Controls
    void disableControls() { ++disableCount_; }
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // Fields
    int fieldCount() const { return int(fields_.size()); }
    Field& field(int i) const { return *fields_[size_t(i)]; }
    Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name) const;    // throws DatabaseError when missing
    QVariant fieldValues(const QString& names) const; // one value or a QVariantList for "A;B"
    Field& addField(const QString& name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    void removeField(const QString& name);
    void clearFields();
    std::vector<FieldDef> fieldDefs;
    // Calculated fields are recomputed when a data field changes in edit state.
    bool autoCalcFields = true;

    // Parameters of the statement, if the dataset has one.
    Params& params() { return params_; }
    Param& paramByName(const QString& name) { return params_.byName(name); }

    // User handlers
    Handler beforeOpen, afterOpen, beforeClose, afterClose, beforeInsert, afterInsert, beforeEdit, afterEdit,
        beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete, beforeScroll,
        afterScroll, onNewRecord, onCalcFields;
    // Called when storing the record or deleting it fails; without one the error is reported (Fail).
    ErrorHandler onPostError, onDeleteError;

    // Used by Field
    QVariant fieldValue(const Field& f) const;
    void setFieldValue(Field& f, const QVariant& v);

    // Data links
    void attach(DataSource* ds);
    void detach(DataSource* ds);

protected:
    // Template-method steps. Each base step calls the user's handler.
    virtual void doBeforeOpen();
    virtual void doAfterOpen();
    virtual void doBeforeClose();
    virtual void doAfterClose();
    virtual void doBeforeInsert();
    virtual void doAfterInsert();
    virtual void doBeforeEdit();
    virtual void doAfterEdit();
    virtual void doBeforePost();
    virtual void doAfterPost();
    virtual void doBeforeCancel();
    virtual void doAfterCancel();
    virtual void doBeforeDelete();
    virtual void doAfterDelete();
    virtual void doBeforeScroll();
    virtual void doAfterScroll();
    virtual void doOnNewRecord();
    virtual void doOnCalcFields();
    virtual DataAction doOnPostError(std::exception_ptr error);
    virtual DataAction doOnDeleteError(std::exception_ptr error);

    // Storage steps implemented by each kind of dataset.
    virtual void internalOpen() = 0;           // create fields, start fetching
    virtual void internalClose() {}            // release cursors
    virtual bool fetchMore() { return false; } // append one more record from the source; false at the end
    virtual void internalPost(bool inserting, Record& rec, const Record* original);
    virtual void internalDelete(Record& rec);
    virtual void internalRefresh();
    virtual QVariant rawValue(const Field& f, const Record& rec) const;
    virtual void internalInitRecord(Record&) {}
    // After a post refused with RecordChanged and the edit cancelled: show the record as it is now.
    virtual void recordChangedElsewhere() {}

    // Closing from a destructor runs no user handlers: the objects they touch may be gone.
    void closeForDestruction() {
        destroying_ = true;
        close();
    }

    void checkActive() const;
    void checkEditing() const;
    void setState(DataSetState s);
    void dataEvent(DataEvent e, Field* f = nullptr);
    void createFieldsFromDefs();
    void calculateFields(Record& rec);
    void fetchAll();
    bool ensureFetched(int index); // fetches until index exists
    // For a dataset read once forward: forgets the records before the current one, which becomes the
    // first. ensureFetched follows the shift. Returns how many were forgotten.
    int forgetBeforeCurrent();
    Record& currentRecord();
    const Record* activeRecord() const;
    std::vector<Record>& records() { return records_; }
    void resetRecords();
    void setCurrent(int index);
    quint32 newSerial() { return ++nextSerial_; }
    void clearCalcFlags();
    bool hasCalcFields() const { return calcCount_ > 0; }
    // Indexes the fields (after the field list changes).
    void bindFields();

    std::vector<std::unique_ptr<Field>> fields_;
    Params params_;

private:
    void moveTo(int index, bool runScrollEvents = true);
    // Runs a storage step again for as long as the error step asks for it.
    void store(const std::function<void()>& step, DataAction (DataSet::*onError)(std::exception_ptr));
    void beginInsert(bool appendAtEnd);
    bool matches(const Record& rec, const std::vector<Field*>& fs, const QVariantList& vals, LocateOptions o);
    QVariant valueIn(const Field& f, const Record& rec) const;

    bool destroying_ = false;
    quint32 nextSerial_ = 0;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<Record> records_;
    int cur_ = -1;
    int forgotten_ = 0; // records forgotten since the dataset opened
    // The fields found by the names they were asked by (as spelt), so that per-row code that looks a field
    // up by name does not compare every field's name each time; emptied when the field list changes.
    mutable QHash<QString, Field*> byName_;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    int disableCount_ = 0;
    int calcCount_ = 0;
    Record editBuffer_;
    Record original_;
    int insertIndex_ = -1;
    Record* calcRecord_ = nullptr;
    std::vector<DataSource*> sources_;
};

} // namespace db
