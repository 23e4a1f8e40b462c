#pragma once

#include <QString>

namespace Firebird {
class IMessageMetadata;
}

namespace fb {

// Kinds of values the suite's schema uses, as the client describes them.
enum class SqlKind {
    Text,
    VarText,
    Short,
    Long,
    Int64,
    Float,
    Double,
    Timestamp,
    Date,
    Time,
    Blob,
    Boolean,
    Null,
    Other
};

// One column of a statement's input or output message.
struct Column {
    QString name;     // the alias if there is one, else the column name
    QString field;    // column name in its table
    QString relation; // table name
    QString owner;
    SqlKind kind = SqlKind::Other;
    unsigned type = 0; // SQL_ type code without the nullable flag
    int subType = 0;   // text blob = 1
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    bool nullable = true;

    bool isTextBlob() const { return kind == SqlKind::Blob && subType == 1; }
    // Characters a text column holds (the connection character set has one byte a character).
    unsigned charLength() const { return length; }
};

std::vector<Column> describe(Firebird::IMessageMetadata* meta);

} // namespace fb
