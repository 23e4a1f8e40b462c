#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

class DataSet;

enum class FieldType {
    Unknown,
    String,
    WideString,
    SmallInt,
    Integer,
    Word,
    LargeInt,
    AutoInc,
    Float,
    Currency,
    BCD,
    Date,
    Time,
    DateTime,
    Boolean,
    Blob,
    Memo,
    Graphic
};
enum class FieldKind { Data, Calculated, Lookup };

// One column of a dataset. Values are QVariants; NULL is an invalid QVariant.
class Field {
public:
    Field(DataSet* dataSet, const QString& name, FieldType type, int size = 0,
          FieldKind kind = FieldKind::Data);
    virtual ~Field() = default;
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet* dataSet() const { return dataSet_; }
    const QString& fieldName() const { return name_; }
    FieldType dataType() const { return type_; }
    FieldKind kind() const { return kind_; }
    bool isData() const { return kind_ == FieldKind::Data; }
    int size() const { return size_; }
    int index() const { return index_; }
    // Of a calculated or lookup field: its place among the dataset's calculated fields (-1 for a data field).
    int calcIndex() const { return calcIndex_; }
    bool isNumeric() const;
    bool isText() const { return type_ == FieldType::String || type_ == FieldType::WideString; }

    // Settings
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    QString displayFormat;
    QString editFormat;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString origin; // "TABLE.COLUMN" for database fields
    int displayWidth = 0;
    // Limits of a number typed into the field; both 0 means no limits.
    double minValue = 0;
    double maxValue = 0;
    QString displayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void setDisplayLabel(const QString& l) { displayLabel_ = l; }

    // Lookup fields: the value of lookupResultField of the record in lookupDataSet
    // whose lookupKeyFields equal this dataset's keyFields.
    DataSet* lookupDataSet = nullptr;
    QString keyFields;
    QString lookupKeyFields;
    QString lookupResultField;

    // Value
    QVariant value() const;
    void setValue(const QVariant& v);
    bool isNull() const { return !value().isValid(); }
    void clear() { setValue(QVariant()); }

    QString asString() const;
    void setAsString(const QString& s);
    int asInteger() const;
    void setAsInteger(int v) { setValue(v); }
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 v) { setValue(qlonglong(v)); }
    double asFloat() const;
    void setAsFloat(double v) { setValue(v); }
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    bool asBoolean() const;
    void setAsBoolean(bool v) { setValue(v); }
    QByteArray asBytes() const;

    // The value formatted with displayFormat (display) or editFormat (edit), or
    // by the onGetText handler when there is one.
    QString displayText() const;
    QString text() const;
    // Sets the value from text typed by the user (numbers in the locale's format). Refuses, with a
    // FieldError naming the field, a number that does not read or falls outside the limits, and a text
    // with characters the database cannot hold.
    void setText(const QString& text);
    // Throws the range FieldError when v is outside the limits.
    void checkRange(double v) const;

    std::function<void(Field&)> onChange;
    std::function<void(Field&)> onValidate;
    std::function<void(const Field&, QString& text, bool display)> onGetText;
    std::function<void(Field&, const QString& text)> onSetText;

    // Value converted to this field's type (text for strings, double for floats...).
    QVariant coerce(const QVariant& v) const;

private:
    friend class DataSet;
    QString formatted(bool display) const;

    DataSet* dataSet_;
    QString name_;
    QString displayLabel_;
    FieldType type_;
    int size_;
    FieldKind kind_;
    int index_ = -1;
    int calcIndex_ = -1;

public:
    // Column of the underlying record that a data field reads (set by the dataset at open).
    int fieldNo = -1;
};

} // namespace db
