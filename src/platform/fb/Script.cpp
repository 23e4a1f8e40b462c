/*
 * Cuts a script into statements and sends them one by one to an Attachment. splitScript() collects
 * characters in a buffer until the current terminator appears; a control statement is then acted
 * on or dropped, and anything else goes to the result. The whole script is split before the first
 * statement runs.
 */
#include "Script.h"

#include "Attachment.h"
#include "Error.h"
#include "NamedParams.h"

#include <QFile>
#include <QRegularExpression>

namespace fb {
namespace {

// newTerm is set for SET TERM alone; the other control statements return true and leave it empty.
bool isControl(const QString& stmt, QString& newTerm) {
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // COMMIT matches only by itself or with WORK, so a longer form is returned as an ordinary
    // statement.
    static const QRegularExpression other(
        QStringLiteral("^\\s*(SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL)\\b.*|COMMIT(\\s+WORK)?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = setTerm.match(stmt); m.hasMatch()) {
        newTerm = m.captured(1);
        return true;
    }
    return other.match(stmt).hasMatch();
}

} // namespace

QStringList splitScript(const QString& script) {
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const qsizetype n = script.size();
    qsizetype i = 0;
    // After "SET TERM ^ ;" the buffer holds "SET TERM ^" and term becomes "^"; a later "SET TERM ;
    // ^" switches back the same way.
    auto flush = [&] {
        const QString stmt = cur.trimmed();
        cur.clear();
        if (stmt.isEmpty()) return;
        QString newTerm;
        if (isControl(stmt, newTerm)) {
            if (!newTerm.isEmpty()) term = newTerm;
            return;
        }
        out << stmt;
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = skipQuoted(script, i, c);
            cur += QStringView(script).mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            // Stops before the newline, which is copied next and keeps the words on both sides
            // apart.
            while (i < n && script[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            cur += u' ';
        } else if (QStringView(script).mid(i, term.size()) == term) {
            // The terminator may be several characters long. It is never empty, so this step
            // always advances.
            i += term.size();
            flush();
        } else {
            cur += c;
            ++i;
        }
    }
    // The last statement needs no terminator.
    flush();
    return out;
}

void runScript(Attachment& att, const QString& script) {
    for (const QString& stmt : splitScript(script)) {
        try {
            att.executeImmediate(stmt);
        } catch (const Error& e) {
            // The new exception is a plain Error that carries the first code only.
            throw Error(e.message() + QStringLiteral("\nin: ") + stmt.section(u'\n', 0, 0).left(200),
                        e.code(), e.sqlState());
        }
    }
}

void runScriptFile(Attachment& att, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    // Scripts are stored in UTF-8; the statements travel in the connection's ISO 8859-1.
    runScript(att, QString::fromUtf8(f.readAll()));
}

} // namespace fb
