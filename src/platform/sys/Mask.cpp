/*
 * Wraps FloatMask and DateTimeMask in single calls. formatFloat parses its mask anew on each call,
 * so for many values with one mask a FloatMask kept by the caller saves work. formatTime builds
 * its mask from the locale and passes it to formatDateTime.
 */
#include "sys/Mask.h"

#include "sys/DateTimeMask.h"
#include "sys/FloatMask.h"

namespace sysx {

QString formatFloat(const QString& mask, double v, const QLocale& locale) {
    return FloatMask(mask).format(v, locale);
}

QString formatDateTime(const QString& mask, const QDateTime& value, const QLocale& locale) {
    return DateTimeMask(mask, locale).format(value);
}

QString longTimeFormat(const QLocale& locale) {
    return DateTimeMask::timeFormat(locale, QLocale::LongFormat);
}

QString shortDateFormat(const QLocale& locale) {
    return DateTimeMask::dateFormat(locale, QLocale::ShortFormat);
}

QString formatTime(const QTime& time, const QLocale& locale) {
    // Any date will do: the time format has no date letters.
    return formatDateTime(longTimeFormat(locale), QDateTime(QDate(2000, 1, 1), time), locale);
}

} // namespace sysx
