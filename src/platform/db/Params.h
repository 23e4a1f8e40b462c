/*
 * Holds named statement parameters and their values. Each setter goes through setValue(), so
 * writing a value, NULL included, marks the parameter bound. That mark separates a deliberate NULL
 * from a parameter nobody set, and assignValues() relies on it. Treat references and pointers into
 * the list as good only until it grows, is cleared or is replaced.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

namespace db {

enum class ParamType { Input, Output, InputOutput };

// A named statement parameter; NULL is an invalid QVariant.
class Param {
public:
    Param(const QString& name, ParamType t = ParamType::Input) : name_(name), type_(t) {}
    const QString& name() const { return name_; }
    ParamType paramType() const { return type_; }

    const QVariant& value() const { return value_; }
    void setValue(const QVariant& v) {
        value_ = v;
        bound_ = true;
    }
    bool isNull() const { return !value_.isValid(); }
    // Binds NULL, whereas unbind() empties the value and marks it as not set.
    void clear() { setValue(QVariant()); }
    bool isBound() const { return bound_; }
    void unbind() {
        bound_ = false;
        value_ = QVariant();
    }

    // The typed readers use QVariant conversions: NULL reads as an empty string, 0 or an invalid
    // date, so test isNull() to tell the difference.
    QString asString() const { return value_.toString(); }
    // An empty string is still a value, not NULL; use clear() for NULL.
    void setAsString(const QString& v) { setValue(v); }
    int asInteger() const { return value_.toInt(); }
    void setAsInteger(int v) { setValue(v); }
    double asFloat() const { return value_.toDouble(); }
    void setAsFloat(double v) { setValue(v); }
    QDateTime asDateTime() const { return value_.toDateTime(); }
    void setAsDateTime(const QDateTime& v) { setValue(v); }

private:
    QString name_;
    ParamType type_;
    QVariant value_;
    bool bound_ = false;
};

// Parameters by name, case-insensitive, in order of first appearance.
class Params {
public:
    Param& add(const QString& name, ParamType t = ParamType::Input);
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    Param& byName(const QString& name); // throws db::DatabaseError when missing
    int count() const { return int(items_.size()); }
    // There is no range check: i must lie between 0 and count() - 1.
    Param& operator[](int i) { return items_[size_t(i)]; }
    const Param& operator[](int i) const { return items_[size_t(i)]; }
    void clear() { items_.clear(); }
    // Keeps the values of parameters that exist in both lists.
    void assignValues(const Params& other);
    std::vector<Param>::iterator begin() { return items_.begin(); }
    std::vector<Param>::iterator end() { return items_.end(); }

private:
    std::vector<Param> items_;
};

} // namespace db
