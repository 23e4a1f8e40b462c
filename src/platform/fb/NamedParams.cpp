/*
 * Rewrites SQL in one pass from left to right, copying text through and putting "?" where a named
 * parameter stands. The order of the branches matters: literals and comments are consumed whole
 * first, so a colon or "?" inside them is never taken for a parameter.
 */
#include "NamedParams.h"

namespace fb {
namespace {

// A digit cannot start a name, so ":1" stays in the SQL as written.
bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_' || c == u'$';
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

// i must be on the opening quote. For 'it''s' starting at 0, the pair at 3 and 4 is stepped over
// and the quote at 6 ends the literal, so the result is 7.
qsizetype skipQuoted(const QString& s, qsizetype i, QChar q) {
    const qsizetype n = s.size();
    ++i;
    while (i < n) {
        if (s[i] == q) {
            if (i + 1 < n && s[i + 1] == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

ParsedSql parseNamedParams(const QString& sql) {
    ParsedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = skipQuoted(sql, i, c);
            out.sql += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype end = sql.indexOf(u'\n', i);
            end = end < 0 ? n : end;
            out.sql += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            out.sql += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            out.sql += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u'"') {
            const qsizetype end = skipQuoted(sql, i + 1, u'"');
            // Drops the colon and both quotes, three characters in all: :"A""B" is 7 long, so 4
            // are taken (A""B) and the name becomes A"B.
            out.names << sql.mid(i + 2, end - i - 3).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            out.sql += u'?';
            i = end;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            out.names << sql.mid(i + 1, end - i - 1);
            out.sql += u'?';
            i = end;
        } else if (c == u'?') {
            // A bare marker gets an empty name, which keeps names and markers in step by position.
            out.names << QString();
            out.sql += c;
            ++i;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace fb
