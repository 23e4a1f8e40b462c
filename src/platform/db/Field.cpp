/*
 * Converts field values between the text a user sees, the types a field holds and the types
 * callers ask for. A field keeps no value of its own: reads and writes go through its dataset.
 * Typed text enters by setText, which parses and checks it before setValue; text leaves through a
 * handler or formatted, which falls back on asString. Null is an invalid QVariant, and the typed
 * readers turn it into zero, false or an empty result. Text that does not parse as a number or
 * date raises a FieldError naming the field.
 */
#include "Field.h"

#include "DataSet.h"
#include "DatabaseError.h"
#include "fb/Client.h"
#include "sys/Mask.h"
#include "sys/Number.h"

#include <cmath>

namespace db {

Field::Field(DataSet* dataSet, const QString& name, FieldType type, int size, FieldKind kind)
    : dataSet_(dataSet), name_(name), type_(type), size_(size), kind_(kind) {
    if (isNumeric()) alignment = Qt::AlignRight;
}

bool Field::isNumeric() const {
    switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return true;
    default:
        return false;
    }
}

QVariant Field::value() const {
    return dataSet_->fieldValue(*this);
}

void Field::setValue(const QVariant& v) {
    dataSet_->setFieldValue(*this, v);
}

namespace {
// Being noreturn, it lets callers read the parsed value right after their failure test.
[[noreturn]] void conversionError(const Field& f, const QString& what) {
    throw FieldError(FieldError::Kind::Conversion, f.displayLabel(), what, 0, 0, f.fieldName());
}

// Tries the formats in order and takes the first that fits, day before month. "05/03/2024 14:30"
// fails the first two, which want seconds, and fits the third as 5 March. A date alone gets
// midnight.
std::optional<QDateTime> parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* fmt : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy H:mm:ss", "dd/MM/yyyy HH:mm",
                            "dd/MM/yyyy H:mm", "d/M/yyyy H:mm:ss", "d/M/yyyy H:mm", "dd/MM/yyyy", "d/M/yyyy",
                            "d/M/yy", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
        QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(fmt));
        if (dt.isValid()) {
            if (dt.date().year() < 100) dt = dt.addYears(2000);
            return dt;
        }
    }
    return std::nullopt;
}
} // namespace

// Turns a value into the type this field holds, or throws when a number or date cannot be read.
// Null stays null, but an empty string is not null here: it goes on to the case of the field's
// type.
QVariant Field::coerce(const QVariant& v) const {
    if (!v.isValid() || v.typeId() == QMetaType::Nullptr) return {};
    switch (type_) {
    case FieldType::String:
    case FieldType::WideString: {
        QString s = v.typeId() == QMetaType::Double ? sysx::shortestText(v.toDouble()) : v.toString();
        // Longer text is cut without an error: with size 5, "ABCDEFG" becomes "ABCDE". Size 0 sets
        // no limit.
        if (size_ > 0 && s.size() > size_) s.truncate(size_);
        return s;
    }
    case FieldType::Memo:
        return v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray()) : v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt: {
        qint64 n = 0;
        if (v.typeId() == QMetaType::QString) {
            const auto p = sysx::parseInt(v.toString());
            if (!p) conversionError(*this, v.toString());
            n = *p;
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            // Rounds to the nearest whole number instead of dropping the fraction: 2.7 becomes 3.
            n = qRound64(v.toDouble());
        } else {
            bool ok = false;
            n = v.toLongLong(&ok);
            if (!ok) conversionError(*this, v.toString());
        }
        return type_ == FieldType::LargeInt ? QVariant(qlonglong(n)) : QVariant(int(n));
    }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: {
        if (v.typeId() == QMetaType::QString) {
            const auto p = sysx::parseFloat(v.toString());
            if (!p) conversionError(*this, v.toString());
            return *p;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) conversionError(*this, v.toString());
        return d;
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        // Each input first becomes a full date and time, then is reduced to the part the field
        // holds. A date alone gets midnight, and a time alone gets 30/12/1899, the day that
        // asFloat counts as zero.
        QDateTime dt;
        if (v.typeId() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), v.toTime());
        else if (auto p = parseDateTime(v.toString()))
            dt = *p;
        else
            conversionError(*this, v.toString());
        if (type_ == FieldType::Date) return dt.date();
        if (type_ == FieldType::Time) return dt.time();
        return dt;
    }
    case FieldType::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            // Case and outer spaces do not matter. Text outside this list gives false, not an
            // error.
            return s == u"TRUE" || s == u"T" || s == u"S" || s == u"1" || s == u"Y";
        }
        return v.toBool();
    case FieldType::Blob:
    case FieldType::Graphic:
        return v.typeId() == QMetaType::QString ? v.toString().toLatin1() : v.toByteArray();
    case FieldType::Unknown:
        break;
    }
    return v;
}

QString Field::asString() const {
    const QVariant v = value();
    if (!v.isValid()) return {};
    switch (type_) {
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return sysx::shortestText(v.toDouble());
    case FieldType::Date:
        return sysx::formatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime(v.toDate(), QTime(0, 0)));
    case FieldType::Time:
        return sysx::formatTime(v.toTime());
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        QString s = sysx::formatDateTime(QStringLiteral("dd/mm/yyyy"), dt);
        // Midnight is left out, so a DateTime without a time part reads as a plain date, which
        // parseDateTime takes back as midnight.
        if (dt.time() != QTime(0, 0)) s += u' ' + sysx::formatTime(dt.time());
        return s;
    }
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
    case FieldType::Graphic:
        // Latin-1 pairs each byte with one character, so asBytes and coerce can turn this text
        // back into the same bytes.
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

void Field::setAsString(const QString& s) {
    // Empty text means null except in a text field, which keeps the empty string. Unlike setText,
    // this runs no handler and no range or character check.
    setValue(s.isEmpty() && !isText() ? QVariant() : QVariant(s));
}

int Field::asInteger() const {
    const QVariant v = value();
    // Null and a stored zero look the same to the caller; only value() tells them apart.
    if (!v.isValid()) return 0;
    if (v.typeId() == QMetaType::Int) return v.toInt();
    if (v.typeId() == QMetaType::Double) return int(qRound64(v.toDouble()));
    return coerce(v).toInt();
}

qint64 Field::asLargeInt() const {
    const QVariant v = value();
    if (!v.isValid()) return 0;
    if (v.typeId() == QMetaType::Double) return qRound64(v.toDouble());
    if (v.typeId() == QMetaType::QString) {
        const auto p = sysx::parseInt(v.toString());
        if (!p) conversionError(*this, v.toString());
        return *p;
    }
    return v.toLongLong();
}

double Field::asFloat() const {
    const QVariant v = value();
    if (!v.isValid()) return 0;
    if (v.typeId() == QMetaType::QString) {
        const auto p = sysx::parseFloat(v.toString());
        if (!p) conversionError(*this, v.toString());
        return *p;
    }
    if (v.typeId() == QMetaType::QDateTime) {
        // Days since 30/12/1899, as the suite's date arithmetic expects.
        const QDateTime dt = v.toDateTime();
        // The whole part counts days and the fraction is the share of the day: 01/01/1900 18:00 is
        // 2 days plus 64800000 / 86400000, so 2.75.
        return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    return v.toDouble();
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (!v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime) return QDateTime(QDate(1899, 12, 30), v.toTime());
    if (v.typeId() == QMetaType::QString) {
        if (auto p = parseDateTime(v.toString())) return *p;
        conversionError(*this, v.toString());
    }
    return v.toDateTime();
}

bool Field::asBoolean() const {
    const QVariant v = value();
    return v.isValid() && coerce(v).toBool();
}

QByteArray Field::asBytes() const {
    const QVariant v = value();
    return v.typeId() == QMetaType::QString ? v.toString().toLatin1() : v.toByteArray();
}

QString Field::formatted(bool display) const {
    const QVariant v = value();
    if (!v.isValid()) return {};
    const QString& mask = display || editFormat.isEmpty() ? displayFormat : editFormat;
    // For editing, a number uses a mask only if editFormat is set; otherwise it comes plain from
    // asString, without the display mask. Dates differ: with no editFormat they are edited in
    // displayFormat.
    if (isNumeric() && (display || !editFormat.isEmpty()) && !mask.isEmpty())
        return sysx::formatFloat(mask, asFloat());
    if ((type_ == FieldType::Date || type_ == FieldType::DateTime || type_ == FieldType::Time) &&
        !mask.isEmpty())
        return sysx::formatDateTime(mask, asDateTime());
    return asString();
}

void checkStorableText(const QString& label, const QString& text, const QString& fieldName) {
    if (fb::unsupportedCharacter(text))
        throw FieldError(FieldError::Kind::Characters, label, text, 0, 0, fieldName);
}

void Field::checkRange(double v) const {
    // Two zeros mean no limits. Otherwise both bounds apply and are themselves allowed, so set
    // them together: a minimum of 1 with a maximum of 0 refuses every value.
    if (minValue == 0 && maxValue == 0) return;
    if (v < minValue || v > maxValue)
        throw FieldError(FieldError::Kind::Range, displayLabel(), QString(), minValue, maxValue, fieldName());
}

QString Field::displayText() const {
    QString t;
    // The handler replaces the formatting altogether and is called for null values too. True asks
    // for the text to show, while text() passes false for the text to edit.
    if (onGetText) {
        onGetText(*this, t, true);
        return t;
    }
    return formatted(true);
}

QString Field::text() const {
    QString t;
    if (onGetText) {
        onGetText(*this, t, false);
        return t;
    }
    return formatted(false);
}

void Field::setText(const QString& text) {
    // A handler takes over completely: none of the parsing or checks below run, and storing the
    // value is left to it.
    if (onSetText) {
        onSetText(*this, text);
        return;
    }
    // Spaces alone count as empty for a number or date, while a text field stores them as typed.
    if (text.trimmed().isEmpty() && !isText()) {
        clear();
        return;
    }
    if (isNumeric()) {
        const QString t = text.trimmed();
        double number;
        if (type_ == FieldType::Float || type_ == FieldType::Currency || type_ == FieldType::BCD) {
            const auto p = sysx::parseFloat(t);
            // NaN must stop here: it compares false with both limits, so checkRange would let it
            // through.
            if (!p || !std::isfinite(*p)) conversionError(*this, t);
            number = *p;
        } else {
            const auto p = sysx::parseInt(t);
            if (!p) conversionError(*this, t);
            number = double(*p);
        }
        // Checked before setValue, so a refused number leaves the record as it was.
        checkRange(number);
        if (type_ == FieldType::Float || type_ == FieldType::Currency || type_ == FieldType::BCD)
            setValue(number);
        else
            setValue(qlonglong(number));
        return;
    }
    if (isText()) checkStorableText(displayLabel(), text, fieldName());
    setValue(text);
}

} // namespace db
