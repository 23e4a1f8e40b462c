#pragma once

#include <QString>
#include <QStringList>

namespace fb {

// A statement with its ":NAME" parameters replaced by the client's "?" markers.
struct ParsedSql {
    QString sql;
    QStringList names; // one per marker, in order; a name used twice appears twice
};

// Parses named parameters. String literals in both quote kinds (dialect 1 reads
// double quotes as strings), comments and "::" are left alone. Names keep the
// letter case of the text; callers compare them case-insensitively. Quoted names
// (:"Name") are taken without the quotes.
ParsedSql parseNamedParams(const QString& sql);

// Index just past the literal that starts at i with quote q; doubled quotes stay
// inside. An unclosed literal runs to the end of s.
qsizetype skipQuoted(const QString& s, qsizetype i, QChar q);

} // namespace fb
