#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace sysx {

// A date/time display mask in the letters our dialogs use (case does not matter):
//   d dd ddd dddd    day, two-digit day, short and long day name
//   ddddd dddddd     the locale's short and long date format
//   m mm mmm mmmm    month, two-digit month, short and long month name; m/mm right after an hour are minutes
//   yy yyyy          two- and four-digit year
//   h hh n nn s ss   hour, minute, second (24-hour unless the mask has am/pm, a/p or ampm)
//   z zzz            milliseconds
//   t tt             the locale's short and long time format
//   c                short date, then the long time when the time is not midnight
//   "x" 'x'          literal text; '/' and ':' are written as they are, whatever the locale
class DateTimeMask {
public:
    explicit DateTimeMask(QString mask, QLocale locale = QLocale());

    // An invalid date/time shows as an empty text, as an empty cell does.
    QString format(const QDateTime& value) const;

    // Converts a Qt date/time format to these letters, dropping the am/pm marker and the time zone, so the
    // locale's long time comes out as "h:nn:ss" for "H:mm:ss" or "h:mm:ss AP t".
    static QString fromQtFormat(const QString& qtFormat);

    // The locale's formats in these letters (short/long date, short/long time).
    static QString dateFormat(const QLocale& locale, QLocale::FormatType type);
    static QString timeFormat(const QLocale& locale, QLocale::FormatType type);

private:
    QString m_mask;
    QLocale m_locale;
};

} // namespace sysx
