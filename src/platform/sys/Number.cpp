/*
 * Converts between numbers and the text a user sees or types. Output goes through Decimal, which
 * yields at most 15 digits, and is laid out in plain or scientific form. Input is first rewritten
 * into the C form that std::from_chars reads, and must be used up to its last character.
 * parseFloat and parseInt report bad text as an empty optional; toFloat and toInt build on them
 * and throw ConversionError instead.
 */
#include "sys/Number.h"

#include "sys/ConversionError.h"
#include "sys/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace sysx {

namespace {

// Scientific form only outside the range where a plain text stays readable (0.0001 .. 999999999999999).
constexpr int maxPlainExponent = 15;
// 0.0001 is 0.1 x 10^-3 and so still plain; 0.00001 has exponent -4 and is written as 1E-5.
constexpr int minPlainExponent = -3;

QString nonFiniteText(double v) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString digitsText(const std::string& digits) {
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

// Needs a non-zero value, since front() on empty digits is undefined; shortestText deals with zero
// first. Decimal counts from 0.ddd, so the exponent shown is one less: 1.5 x 10^20 has exponent 21
// and gives 1.5E20.
QString scientificText(const Decimal& d, const QString& point) {
    const std::string& digits = d.digits();
    QString text = QChar(digits.front());
    if (digits.size() > 1) text += point + digitsText(digits.substr(1));
    return text + QLatin1Char('E') + QString::number(d.exponent() - 1);
}

QString plainText(const Decimal& d, const QString& point) {
    const std::string integer = d.integerDigits();
    QString text = integer.empty() ? QStringLiteral("0") : digitsText(integer);
    // Digits left over after the integer part: 12.5 has 3 digits and exponent 2, so one decimal.
    // For 0.00345 it is 3 + 2 = 5, which counts the two leading zeros; for 1200 it is negative and
    // no point is written.
    const int decimals = static_cast<int>(d.digits().size()) - d.exponent();
    if (decimals > 0) text += point + digitsText(d.fractionDigits(decimals));
    return text;
}

// Reads text[pos...] while it holds ASCII digits, copying them to out; returns how many were read.
int takeDigits(const QString& text, qsizetype& pos, std::string& out) {
    int count = 0;
    // Only ASCII digits are taken, because the cast to char would garble digits of other scripts.
    for (; pos < text.size() && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9');
         ++pos, ++count)
        out.push_back(char(text[pos].unicode()));
    return count;
}

// Copies an optional sign at text[pos] to out ('+' is dropped: from_chars reads only '-').
void takeSign(const QString& text, qsizetype& pos, std::string& out, const QString& localeMinus) {
    if (pos >= text.size()) return;
    if (text[pos] == QLatin1Char('+')) {
        ++pos;
    } else if (text[pos] == QLatin1Char('-')) {
        out.push_back('-');
        ++pos;
    } else if (!localeMinus.isEmpty() && QStringView(text).sliced(pos).startsWith(localeMinus)) {
        out.push_back('-');
        pos += localeMinus.size();
    }
}

// Turns the user's text into the C form that from_chars reads, or returns an empty string when the text
// is not a number.
std::string cFloatText(const QString& text, const QLocale& locale) {
    std::string out;
    qsizetype pos = 0;
    takeSign(text, pos, out, locale.negativeSign());
    int mantissaDigits = takeDigits(text, pos, out);
    const QString point = locale.decimalPoint();
    // Group separators are not skipped: with a decimal comma, "1.234,5" stops at the dot and is
    // rejected as a whole.
    if (QStringView(text).sliced(pos).startsWith(point)) {
        out.push_back('.');
        pos += point.size();
        mantissaDigits += takeDigits(text, pos, out);
    }
    // One digit on either side of the point is enough, so ".5" and "5." pass where the point is
    // the decimal separator, but a sign or a point alone does not.
    if (mantissaDigits == 0) return {};
    if (pos < text.size() && (text[pos] == QLatin1Char('e') || text[pos] == QLatin1Char('E'))) {
        out.push_back('e');
        ++pos;
        // The exponent takes only the ASCII signs, and once 'e' is there it needs at least one
        // digit.
        takeSign(text, pos, out, QString());
        if (takeDigits(text, pos, out) == 0) return {};
    }
    // Text left over, such as a unit after the number, makes the whole input invalid.
    return pos == text.size() ? out : std::string();
}

} // namespace

QString shortestText(double v, const QLocale& locale) {
    if (!std::isfinite(v)) return nonFiniteText(v);
    const Decimal d = Decimal::fromDouble(v);
    if (d.isZero()) return QStringLiteral("0");
    const QString point = locale.decimalPoint();
    const bool plain = d.exponent() <= maxPlainExponent && d.exponent() >= minPlainExponent;
    const QString text = plain ? plainText(d, point) : scientificText(d, point);
    return d.isNegative() ? QLatin1Char('-') + text : text;
}

std::optional<double> parseFloat(const QString& text, const QLocale& locale) {
    const std::string c = cFloatText(text.trimmed(), locale);
    if (c.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), value);
    // from_chars reports a value outside the range of double as an error, so "1e999" gives no
    // value, not infinity.
    if (error != std::errc() || end != c.data() + c.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<qint64> parseInt(const QString& text) {
    const QString trimmed = text.trimmed();
    std::string c;
    qsizetype pos = 0;
    takeSign(trimmed, pos, c, QString());
    if (takeDigits(trimmed, pos, c) == 0 || pos != trimmed.size()) return std::nullopt;
    qint64 value = 0;
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), value);
    // The digits can still exceed 64 bits, which from_chars reports as an error.
    if (error != std::errc() || end != c.data() + c.size()) return std::nullopt;
    return value;
}

double toFloat(const QString& text, const QLocale& locale) {
    if (const auto value = parseFloat(text, locale)) return *value;
    throw ConversionError(QStringLiteral("'%1' no es un valor numérico válido").arg(text));
}

// Text that is no whole number and a number outside the range of int end in the same exception,
// with the text as the caller gave it.
int toInt(const QString& text) {
    const auto value = parseInt(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        throw ConversionError(QStringLiteral("'%1' no es un valor entero válido").arg(text));
    return static_cast<int>(*value);
}

} // namespace sysx
