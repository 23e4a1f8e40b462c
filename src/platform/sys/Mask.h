#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

namespace sysx {

// Display masks as the dialogs write them. Number masks ("#,##0.00", "#,###", "#0", "#,##0.00%", with
// sections positive;negative;zero) are described in FloatMask.h; date/time masks ("dd/mm/yyyy", "hh:nn:ss",
// "yyyymmdd") in DateTimeMask.h. An empty number mask writes shortestText; an empty date mask writes "c".

QString formatFloat(const QString& mask, double v, const QLocale& locale = QLocale());
QString formatDateTime(const QString& mask, const QDateTime& value, const QLocale& locale = QLocale());

// The locale's long time format in mask letters, without am/pm: "h:nn:ss" for both es_ES and en_US.
QString longTimeFormat(const QLocale& locale = QLocale());
// The locale's short date format in mask letters ("d/m/yy" for es_ES).
QString shortDateFormat(const QLocale& locale = QLocale());
// A time written in longTimeFormat(locale).
QString formatTime(const QTime& time, const QLocale& locale = QLocale());

} // namespace sysx
