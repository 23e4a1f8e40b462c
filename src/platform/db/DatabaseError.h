#pragma once

#include "fb/Error.h"

namespace db {

// Errors of the dataset layer itself (wrong state, missing field...). They are
// fb::Error so that one catch shows every data error the same way.
class DatabaseError : public fb::Error {
public:
    explicit DatabaseError(const QString& message) : fb::Error(message) {}
};

// A value the user gave for one field cannot be stored: the field's label tells the user where.
class FieldError : public DatabaseError {
public:
    enum class Kind {
        Required,   // left empty
        Conversion, // not a number, not a date
        Range,      // outside the field's limits
        Characters  // a character the database cannot hold
    };
    FieldError(Kind kind, const QString& label, const QString& text = {}, double low = 0, double high = 0,
               const QString& fieldName = {})
        : DatabaseError(QStringLiteral("%1: invalid value '%2'").arg(label, text)), kind_(kind),
          label_(label), text_(text), low_(low), high_(high), fieldName_(fieldName) {}

    Kind kind() const { return kind_; }
    QString label() const { return label_; }
    // What the user typed (conversion and character errors).
    QString text() const { return text_; }
    double low() const { return low_; }
    double high() const { return high_; }
    // The field, so that the dialog can put the user back in the control that shows it.
    QString fieldName() const { return fieldName_; }

private:
    Kind kind_;
    QString label_;
    QString text_;
    double low_, high_;
    QString fieldName_;
};

// A FieldError of kind Characters when text holds a character the database cannot hold (its character set
// is Latin-1).
void checkStorableText(const QString& label, const QString& text, const QString& fieldName = {});

// The row was changed (or deleted) by another user after this dataset read it. The post is refused, so
// that neither user's work is overwritten without them knowing, and the row is read again.
class RecordChanged : public fb::LockConflict {
public:
    explicit RecordChanged(const QString& dataSet)
        : fb::LockConflict(QStringLiteral("%1: the record was changed by another user").arg(dataSet)) {}
};

} // namespace db
