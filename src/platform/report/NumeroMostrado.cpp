#include "NumeroMostrado.h"

namespace report {

namespace {

bool esSeparador(QChar c) {
    return c == u'.' || c == u',';
}

} // namespace

std::optional<NumeroMostrado> leerNumeroMostrado(const QString& text, const QLocale& locale) {
    QString s;
    for (QChar c : text)
        if (!c.isSpace()) s += c; // grouping by (narrow) no-break spaces as well as plain blanks
    NumeroMostrado n;
    bool negative = false;
    if (s.startsWith(u'(') && s.endsWith(u')')) { // accounting style negatives
        negative = true;
        s = s.mid(1, s.size() - 2);
    }
    if (s.endsWith(u'%')) {
        n.percent = true;
        s.chop(1);
    }
    if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+' || s[0] == QChar(0x2212))) {
        if (negative) return std::nullopt;
        negative = s[0] != u'+';
        s.remove(0, 1);
    }
    // Swiss-style apostrophes only ever group thousands.
    s.remove(u'\'');
    s.remove(QChar(0x2019));
    if (s.isEmpty() || !s[0].isDigit() || !s.back().isDigit()) return std::nullopt;
    int dots = 0, commas = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.')
            ++dots;
        else if (c == u',')
            ++commas;
        else if (c < u'0' || c > u'9')
            return std::nullopt;
        if (esSeparador(c) && esSeparador(s[i + 1])) return std::nullopt; // "1..5", "1.,5"
    }
    QChar decimal; // null: an integer
    if (dots && commas) {
        decimal = s.lastIndexOf(u'.') > s.lastIndexOf(u',') ? u'.' : u',';
        if ((decimal == u'.' ? dots : commas) != 1) return std::nullopt;
    } else if (dots + commas == 1) {
        const QChar sep = dots ? u'.' : u',';
        const qsizetype at = s.indexOf(sep);
        const bool looksGrouped = s.size() - at - 1 == 3 && at <= 3;
        if (!looksGrouped || locale.groupSeparator() != QString(sep)) decimal = sep;
    }
    // Groups of thousands have three digits each; "1.2.3" is no number of any locale.
    const qsizetype intEnd = decimal.isNull() ? s.size() : s.indexOf(decimal);
    qsizetype lastSep = -1;
    for (qsizetype i = 0; i <= intEnd; ++i) {
        if (i < intEnd && !esSeparador(s[i])) continue;
        if (lastSep >= 0 && i - lastSep != 4) return std::nullopt;
        if (i < intEnd) lastSep = i;
    }
    QString plain;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == decimal) {
            plain += u'.';
            n.decimals = int(s.size() - i - 1);
        } else if (esSeparador(c)) {
            n.grouped = true;
        } else {
            plain += c;
        }
    }
    bool ok = false;
    n.value = plain.toDouble(&ok); // QString::toDouble reads the C locale's notation
    if (!ok) return std::nullopt;
    if (negative && n.value != 0) n.value = -n.value; // "-0,00" is a zero, not a negative zero
    return n;
}

} // namespace report
