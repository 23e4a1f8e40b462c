/*
 * Turns a date and time into text through a mask of letter runs, and translates Qt's locale
 * formats into the same mask letters. A writer walks the mask from left to right and takes one
 * piece at a time: a quoted literal, an am/pm marker, or a run of one character. Runs that stand
 * for a whole locale format fetch it from QLocale, translate it and hand it to a second, nested
 * writer. What a run means can depend on what came earlier, so the writer carries state along the
 * mask and serves for a single text.
 */
#include "sys/DateTimeMask.h"

#include <algorithm>
#include <array>

namespace sysx {

namespace {

bool isQuote(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

QString pad(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString repeated(char letter, int count) {
    return QString(count, QLatin1Char(letter));
}

// Counts how many times the character at start repeats from there on, so the result is at least 1.
// The start must be a valid index.
qsizetype runLength(const QString& text, qsizetype start, bool caseSensitive) {
    const QChar first = caseSensitive ? text[start] : text[start].toLower();
    qsizetype end = start + 1;
    while (end < text.size() && (caseSensitive ? text[end] : text[end].toLower()) == first)
        ++end;
    return end - start;
}

// Length of an am/pm marker ("am/pm", "ampm", "a/p", any case) at text[pos], or 0.
int amPmLength(const QString& text, qsizetype pos) {
    const QStringView rest = QStringView(text).sliced(pos);
    for (const QLatin1String marker : {QLatin1String("am/pm"), QLatin1String("ampm"), QLatin1String("a/p")}) {
        if (rest.startsWith(marker, Qt::CaseInsensitive)) return int(marker.size());
    }
    return 0;
}

// Index just past the quoted literal that opens at text[start]; an unclosed quote runs to the end.
qsizetype quoteEnd(const QString& text, qsizetype start) {
    const qsizetype close = text.indexOf(text[start], start + 1);
    return close < 0 ? text.size() : close + 1;
}

bool hasAmPm(const QString& mask) {
    for (qsizetype i = 0; i < mask.size(); ++i) {
        // Skips a quoted literal whole, so that a marker inside quotes does not switch the hours
        // to twelve. The -1 makes up for the loop's own increment.
        if (isQuote(mask[i]))
            i = quoteEnd(mask, i) - 1;
        else if (amPmLength(mask, i) > 0)
            return true;
    }
    return false;
}

// Writes one value through one mask. The locale's own formats (ddddd, t, c...) are written by a nested
// writer that does not expand them again, so a strange locale format cannot recurse.
class MaskWriter {
public:
    MaskWriter(const QLocale& locale, const QDateTime& value, bool nested)
        : m_locale(locale), m_value(value), m_date(value.date()), m_time(value.time()), m_nested(nested) {}

    // The whole mask is searched for a marker first, because the hour usually comes before it: in
    // "h:nn am/pm" the h must already know that 15 is written as 3.
    QString write(const QString& mask) {
        m_twelveHour = hasAmPm(mask);
        for (qsizetype i = 0; i < mask.size();)
            i = step(mask, i);
        return m_out;
    }

private:
    // Handles the piece that starts at i and returns the index just past it. That is at least i +
    // 1, which is what ends the loop in write.
    qsizetype step(const QString& mask, qsizetype i) {
        if (isQuote(mask[i])) {
            const qsizetype end = quoteEnd(mask, i);
            // For a closed literal mid also takes in the closing quote, and remove drops it; an
            // unclosed one has none to drop. The other kind of quote inside the literal is kept.
            m_out += mask.mid(i + 1, end - i - 1).remove(mask[i]);
            return end;
        }
        // Must come before the letter runs, or the m of "am/pm" would be written as a month or a
        // minute.
        if (const int length = amPmLength(mask, i)) {
            appendAmPm(mask.mid(i, length));
            return i + length;
        }
        const qsizetype count = runLength(mask, i, false);
        // A run that is no field, such as "//" or an unknown letter, is copied with its own case.
        // A character outside Latin-1 becomes 0 here and so is copied too.
        if (!appendField(mask[i].toLower().toLatin1(), int(count))) m_out += mask.mid(i, count);
        return i + count;
    }

    // A literal between an hour and an 'm' (the ':' of "hh:mm") keeps the 'm' a minute.
    bool appendField(char letter, int count) {
        const bool minutes = m_afterHour && letter == 'm' && count <= 2;
        // Returning here leaves m_afterHour as it was, which is how the hour is remembered across
        // the ':'. In "dd/mm hh:mm" the first mm follows a day and gives the month, the second
        // follows hh and gives the minutes.
        if (!appendValue(letter, count, minutes)) return false;
        m_afterHour = letter == 'h';
        return true;
    }

    bool appendValue(char letter, int count, bool minutes) {
        switch (letter) {
        case 'y':
            m_out += count <= 2 ? pad(m_date.year() % 100, 2) : pad(m_date.year(), 4);
            return true;
        case 'd':
            appendDay(count);
            return true;
        case 'm':
            minutes ? appendNumber(m_time.minute(), count) : appendMonth(count);
            return true;
        case 'h':
            appendNumber(hour(), count);
            return true;
        case 'n':
            appendNumber(m_time.minute(), count);
            return true;
        case 's':
            appendNumber(m_time.second(), count);
            return true;
        case 'z':
            m_out += count >= 3 ? pad(m_time.msec(), 3) : QString::number(m_time.msec());
            return true;
        case 't':
            appendNested(
                DateTimeMask::timeFormat(m_locale, count == 1 ? QLocale::ShortFormat : QLocale::LongFormat));
            return true;
        case 'c':
            appendDateAndTime();
            return true;
        default:
            return false;
        }
    }

    void appendNumber(int value, int count) { m_out += count >= 2 ? pad(value, 2) : QString::number(value); }

    // On the twelve-hour clock 0 and 12 both give 12, and 13 gives 1.
    int hour() const {
        if (!m_twelveHour) return m_time.hour();
        const int h = m_time.hour() % 12;
        return h == 0 ? 12 : h;
    }

    // One or two letters give the number, three the short name, four the full name, five the
    // locale's short date, and six or more its long date.
    void appendDay(int count) {
        if (count <= 2)
            appendNumber(m_date.day(), count);
        else if (count <= 4)
            m_out +=
                m_locale.dayName(m_date.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        else
            appendNested(
                DateTimeMask::dateFormat(m_locale, count == 5 ? QLocale::ShortFormat : QLocale::LongFormat));
    }

    void appendMonth(int count) {
        if (count <= 2)
            appendNumber(m_date.month(), count);
        else
            m_out +=
                m_locale.monthName(m_date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    }

    // "am/pm" and "a/p" give the half written in the mask, so its case is kept; "ampm" gives the locale's
    // text.
    void appendAmPm(const QString& marker) {
        const bool morning = m_time.hour() < 12;
        if (marker.compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0)
            m_out += morning ? m_locale.amText() : m_locale.pmText();
        else
            m_out += marker.section(QLatin1Char('/'), morning ? 0 : 1, morning ? 0 : 1);
    }

    // Short date, then the long time unless it is exactly midnight, so a value holding just a date
    // shows no 00:00:00.
    void appendDateAndTime() {
        appendNested(DateTimeMask::dateFormat(m_locale, QLocale::ShortFormat));
        if (m_time == QTime(0, 0)) return;
        m_out += QLatin1Char(' ');
        appendNested(DateTimeMask::timeFormat(m_locale, QLocale::LongFormat));
    }

    void appendNested(const QString& mask) {
        // In a nested writer the letters are consumed but nothing is written. The nested writer
        // has its own hour and clock state, so an am/pm marker in the outer mask does not change a
        // locale time.
        if (!m_nested) m_out += MaskWriter(m_locale, m_value, true).write(mask);
    }

    // Held by reference: the locale and the value must outlive the writer, which is used here just
    // as a temporary.
    const QLocale& m_locale;
    const QDateTime& m_value;
    QDate m_date;
    QTime m_time;
    bool m_nested;
    bool m_twelveHour = false;
    bool m_afterHour = false;
    QString m_out;
};

// A mask literal ends at the first matching quote and has no escape, so a text with a double quote
// in it is wrapped in single ones.
QString delphiLiteral(const QString& text) {
    if (text.isEmpty()) return {};
    const QChar quote = text.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    return quote + text + quote;
}

// Reads the Qt literal that opens at qt[start] ('' inside it, or on its own, is a quote character).
QString qtLiteral(const QString& qt, qsizetype& pos) {
    // Leaves pos just past the literal, where fromQtFormat goes on reading.
    QString text;
    if (qt.mid(pos, 2) == QLatin1String("''")) {
        pos += 2;
        return QStringLiteral("'");
    }
    for (++pos; pos < qt.size(); ++pos) {
        if (qt[pos] != QLatin1Char('\'')) {
            text += qt[pos];
        } else if (pos + 1 < qt.size() && qt[pos + 1] == QLatin1Char('\'')) {
            text += qt[++pos];
        } else {
            ++pos;
            break;
        }
    }
    return text;
}

// Our letters for a run of one Qt format letter; am/pm markers and time zones are dropped.
QString delphiField(QChar letter, int count) {
    switch (letter.toLatin1()) {
    case 'd':
        // Capped at four, since five d's would mean the locale's whole short date.
        return repeated('d', std::min(count, 4));
    case 'M':
        return repeated('m', std::min(count, 4));
    case 'y':
        return count >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
    case 'h':
    case 'H':
        return repeated('h', std::min(count, 2));
    case 'm':
        // Minutes become n, which does not depend on an hour coming before it as m does.
        return repeated('n', std::min(count, 2));
    case 's':
        return repeated('s', std::min(count, 2));
    case 'z':
        return count >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
    case 'a':
    case 'A':
    case 'p':
    case 'P':
    case 't':
        return {};
    default:
        // Quoted, so that a letter Qt gives no meaning to is not taken for a mask field.
        return delphiLiteral(QString(count, letter));
    }
}

} // namespace

DateTimeMask::DateTimeMask(QString mask, QLocale locale)
    : m_mask(std::move(mask)), m_locale(std::move(locale)) {}

// An invalid value gives an empty text, and an empty mask works as "c".
QString DateTimeMask::format(const QDateTime& value) const {
    if (!value.isValid()) return {};
    return MaskWriter(m_locale, value, false).write(m_mask.isEmpty() ? QStringLiteral("c") : m_mask);
}

QString DateTimeMask::fromQtFormat(const QString& qtFormat) {
    QString out;
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat[i];
        if (c == QLatin1Char('\'')) {
            out += delphiLiteral(qtLiteral(qtFormat, i));
        } else if (c.isLetter()) {
            // Case matters here, unlike in the masks: Qt's M is the month and its m the minute.
            const qsizetype count = runLength(qtFormat, i, true);
            out += delphiField(c, int(count));
            i += count;
        } else {
            out += c;
            ++i;
        }
    }
    // Dropping the time zone from "H:mm:ss (t)" leaves empty brackets behind.
    return out.remove(QLatin1String("()")).trimmed();
}

QString DateTimeMask::dateFormat(const QLocale& locale, QLocale::FormatType type) {
    return fromQtFormat(locale.dateFormat(type));
}

// The am/pm marker is lost in the translation, so these times come out on the 24-hour clock: "h:mm
// AP" becomes "h:nn", and 15:05 is written "15:05".
QString DateTimeMask::timeFormat(const QLocale& locale, QLocale::FormatType type) {
    return fromQtFormat(locale.timeFormat(type));
}

} // namespace sysx
