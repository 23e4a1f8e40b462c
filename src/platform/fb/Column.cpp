/*
 * Copies the metadata of a Firebird message into plain Column values. Statement calls describe()
 * once for its inputs and once for its outputs, then works from the copies. The offsets kept here
 * locate each value and its null indicator inside the message buffer.
 */
#include "Column.h"

#include "Client.h"

#include <ibase.h>

namespace fb {
namespace {
// Expects the type code without its nullable bit: SQL_VARYING is 448, and 449 (the same type with
// the bit set) would match no case and give Other.
SqlKind kindOf(unsigned type) {
    switch (type) {
    case SQL_TEXT:
        return SqlKind::Text;
    case SQL_VARYING:
        return SqlKind::VarText;
    case SQL_SHORT:
        return SqlKind::Short;
    case SQL_LONG:
        return SqlKind::Long;
    case SQL_INT64:
        return SqlKind::Int64;
    case SQL_FLOAT:
        return SqlKind::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return SqlKind::Double;
    case SQL_TIMESTAMP:
        return SqlKind::Timestamp;
    case SQL_TYPE_DATE:
        return SqlKind::Date;
    case SQL_TYPE_TIME:
        return SqlKind::Time;
    case SQL_BLOB:
        return SqlKind::Blob;
    case SQL_BOOLEAN:
        return SqlKind::Boolean;
    case SQL_NULL:
        return SqlKind::Null;
    default:
        return SqlKind::Other;
    }
}
QString text(const char* s) {
    return QString::fromLatin1(s ? s : "").trimmed();
}
} // namespace

std::vector<Column> describe(Firebird::IMessageMetadata* meta) {
    std::vector<Column> cols;
    if (!meta) return cols;
    return guard([&] {
        Status st;
        const unsigned n = meta->getCount(&st);
        cols.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            Column c;
            c.field = text(meta->getField(&st, i));
            c.name = text(meta->getAlias(&st, i));
            // An output without an alias still gets a usable name.
            if (c.name.isEmpty()) c.name = c.field;
            c.relation = text(meta->getRelation(&st, i));
            c.owner = text(meta->getOwner(&st, i));
            c.type = meta->getType(&st, i);
            c.kind = kindOf(c.type);
            c.subType = meta->getSubType(&st, i);
            c.length = meta->getLength(&st, i);
            c.scale = meta->getScale(&st, i);
            c.charSet = meta->getCharSet(&st, i);
            c.offset = meta->getOffset(&st, i);
            c.nullOffset = meta->getNullOffset(&st, i);
            c.nullable = meta->isNullable(&st, i);
            cols.push_back(std::move(c));
        }
        // cols is captured by reference, so it is not a local of the lambda; without the move,
        // returning it would copy the whole vector.
        return std::move(cols);
    });
}

} // namespace fb
