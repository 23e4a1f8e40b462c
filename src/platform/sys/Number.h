#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace sysx {

// Numbers as the user reads and types them: the decimal separator comes from the locale (QLocale() is the
// user's regional settings); the sign is always '-'.

// Shortest text that reads back as v, at most 15 significant digits, no grouping. Exponent form ("1E20",
// "1,5E-7") only for magnitudes from 1E15 up or below 1E-4. "NAN", "INF" and "-INF" for the non-finite
// values.
QString shortestText(double v, const QLocale& locale = QLocale());

// Blanks around, optional sign, digits with the locale's decimal separator, optional exponent ("1,5E3").
// Group separators, the other separator and anything else are rejected, as are values out of range.
std::optional<double> parseFloat(const QString& text, const QLocale& locale = QLocale());

// Decimal integer with optional sign and blanks around.
std::optional<qint64> parseInt(const QString& text);

// Throwing variants for code that wants an error message for the user; they throw ConversionError.
double toFloat(const QString& text, const QLocale& locale = QLocale());
int toInt(const QString& text);

} // namespace sysx
