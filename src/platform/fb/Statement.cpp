/*
 * Prepares SQL text, carries QVariant values into the client's input message and brings result
 * rows back as QVariants. The constructor prepares the statement and describes its inputs and
 * outputs. execute() then turns each parameter into a Wire, lays the Wires out in one message
 * buffer and opens a cursor or runs the statement. fetch() overwrites a single row buffer, which
 * value() decodes one column at a time, reading blobs through the transaction of the latest
 * execute(). The input layout is kept between executions and rebuilt only when a new value does
 * not fit its slot.
 */
#include "Statement.h"

#include "Attachment.h"
#include "Blob.h"
#include "Error.h"
#include "NamedParams.h"
#include "Transaction.h"
#include "Values.h"

#include <cstring>
#include <ibase.h>

namespace fb {
namespace {

// Copies bytewise, so p needs no particular alignment inside the message.
template <class T> void store(unsigned char* p, const T& v) {
    std::memcpy(p, &v, sizeof v);
}

bool isIntegral(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isTextColumn(const Column& c) {
    return c.kind == SqlKind::Text || c.kind == SqlKind::VarText;
}

// How one input value travels: the wire type we send and its bytes. The server
// converts between the type we send and the type it expects.
struct Wire {
    unsigned type = SQL_VARYING;
    unsigned length = 0;
    int scale = 0;
    int subType = 0;
    unsigned charSet = 0;
    // Of the value members from here on, only the one matching type is filled, and bindInput()
    // picks it by that same type. A NULL fills none of them.
    QByteArray text;
    qint64 i = 0;
    double d = 0;
    ISC_TIMESTAMP ts{};
    ISC_TIME time = 0;
    bool b = false;
    ISC_QUAD blob{};
    bool null = false;
};

// Picks the wire type from the column first (NULL, blob) and then from the variant's own type. A
// blob parameter is written to the database here, before the statement runs, so tr must already be
// active.
Wire toWire(const Column& c, const QVariant& v, Transaction& tr) {
    Wire w;
    w.charSet = c.charSet;
    // Only an invalid or nullptr variant becomes NULL. A variant holding a null QString is still
    // valid and goes out as an empty text.
    if (!v.isValid() || v.typeId() == QMetaType::Nullptr) {
        w.null = true;
        // A parameter the server gave no type for has nothing to copy, so its NULL is described as
        // a one-byte VARCHAR.
        w.type = c.kind == SqlKind::Null ? SQL_VARYING : c.type;
        w.length = c.kind == SqlKind::Null ? 1 : c.length;
        w.scale = c.scale;
        w.subType = c.subType;
        return w;
    }
    if (c.kind == SqlKind::Blob) {
        w.type = SQL_BLOB;
        w.subType = c.subType;
        w.length = sizeof(ISC_QUAD);
        const QByteArray data =
            v.typeId() == QMetaType::QByteArray ? v.toByteArray() : toConnection(v.toString());
        // The message carries only the blob's id; its content has been stored through tr by then.
        w.blob = writeBlob(tr, data);
        return w;
    }
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        w.type = SQL_TIMESTAMP;
        w.ts = fromQDateTime(v.toDateTime());
        w.length = sizeof(ISC_TIMESTAMP);
        return w;
    case QMetaType::QDate:
        w.type = SQL_TIMESTAMP;
        // A plain date goes as a timestamp at midnight, its time part being 0.
        w.ts = ISC_TIMESTAMP{fromQDate(v.toDate()), 0};
        w.length = sizeof(ISC_TIMESTAMP);
        return w;
    case QMetaType::QTime:
        w.type = SQL_TYPE_TIME;
        w.time = fromQTime(v.toTime());
        w.length = sizeof(ISC_TIME);
        return w;
    case QMetaType::Bool:
        if (c.kind == SqlKind::Boolean) {
            w.type = SQL_BOOLEAN;
            w.b = v.toBool();
            w.length = 1;
            return w;
        }
        // For any other column a bool is handled below: true is sent as the integer 1, or as the
        // text "true" to a text column.
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        if (!isTextColumn(c)) {
            w.type = SQL_DOUBLE;
            w.d = v.toDouble();
            w.length = sizeof(double);
            return w;
        }
        // 17 significant digits are enough to read the same double back; 0.1 is sent as
        // 0.10000000000000001.
        w.text = QByteArray::number(v.toDouble(), 'g', 17);
        // An empty text still gets one byte of room, while the count stored in front of it stays
        // 0.
        w.length = unsigned(std::max<qsizetype>(w.text.size(), 1));
        return w;
    default:
        break;
    }
    if (isIntegral(v) || v.typeId() == QMetaType::Bool) {
        // An integer meant for a text column falls through and is sent as its digits, 42 as "42".
        if (!isTextColumn(c)) {
            // The scale stays 0 even for a scaled column: 5 sent to a column with two decimals
            // means 5.00, and the server does the scaling.
            w.type = SQL_INT64;
            w.i = v.toLongLong();
            w.length = sizeof(qint64);
            return w;
        }
    }
    // Texts, and anything else, travel as text in the connection character set.
    w.type = SQL_VARYING;
    w.text = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : toConnection(v.toString());
    w.length = unsigned(std::max<qsizetype>(w.text.size(), 1));
    if (!isTextColumn(c)) w.charSet = 0;
    return w;
}

} // namespace

// Leaves tr_ unset: tr serves only to prepare, and execute() names the transaction the statement
// runs in.
Statement::Statement(Transaction& tr, const QString& sql, bool parseParams) : sql_(sql) {
    QString text = sql;
    if (parseParams) {
        // A name used twice yields two markers and two entries in names_, so "A = :X OR B = :X"
        // needs its value passed twice.
        ParsedSql p = parseNamedParams(sql);
        text = p.sql;
        names_ = p.names;
    }
    tr.checkActive();
    guard([&] {
        const QByteArray bytes = toConnection(text);
        // The length 0 tells the client to read up to the terminating zero, which QByteArray
        // supplies. The 1 after the text is the SQL dialect.
        stmt_.reset(tr.attachment().handle()->prepare(&status_, tr.handle(), 0, bytes.constData(), 1,
                                                      Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        type_ = stmt_->getType(&status_);
        inMeta_.reset(stmt_->getInputMetadata(&status_));
        outMeta_.reset(stmt_->getOutputMetadata(&status_));
        inputs_ = describe(inMeta_.get());
        outputs_ = describe(outMeta_.get());
        outLength_ = outMeta_ ? outMeta_->getMessageLength(&status_) : 0;
    });
    // At least one byte, zeroed, so row() points to real memory even for a statement without
    // outputs.
    out_.reset(new unsigned char[std::max(outLength_, 1u)]());
    // Without parsing there are no names to report; one empty name per input keeps paramNames()
    // and inputs() the same length.
    if (!parseParams) {
        names_.clear();
        for (size_t i = 0; i < inputs_.size(); ++i)
            names_ << QString();
    }
}

Statement::~Statement() {
    try {
        close();
    } catch (...) {
        // A destructor has nobody to report to; the handles are released either way.
    }
}

bool Statement::isSelect() const {
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

bool Statement::isProcedureCall() const {
    return type_ == isc_info_sql_stmt_exec_procedure;
}

// Converts all values before touching the message, so a conversion that throws leaves the previous
// layout and buffer intact. Parameters beyond the number of inputs are ignored; too few throw.
unsigned char* Statement::bindInput(const std::vector<QVariant>& params) {
    if (inputs_.empty()) return nullptr;
    if (params.size() < inputs_.size())
        throwError(
            QStringLiteral("Statement expects %1 parameters, got %2").arg(inputs_.size()).arg(params.size()));
    std::vector<Wire> wires;
    wires.reserve(inputs_.size());
    for (size_t i = 0; i < inputs_.size(); ++i)
        wires.push_back(toWire(inputs_[i], params[i], *tr_));

    // A NULL travels in any slot; a text in any text slot with room for it.
    const auto fits = [](const InputSlot& s, const Wire& w) {
        // A NULL fits because only its indicator is read. The reverse does not hold: a slot shaped
        // by a NULL for a 32-bit integer column is rebuilt when an integer arrives as SQL_INT64.
        if (w.null) return true;
        return s.type == w.type && s.subType == w.subType && s.scale == w.scale && s.charSet == w.charSet &&
               (w.type == SQL_VARYING ? w.length <= s.length : w.length == s.length);
    };
    bool reuse = bool(inLayout_) && inSlots_.size() == wires.size();
    for (size_t i = 0; reuse && i < wires.size(); ++i)
        reuse = fits(inSlots_[i], wires[i]);
    // For a text column of length 10, "abc" gets a slot of 10 and later texts up to 10 bytes reuse
    // it. A text of 12 bytes forces a rebuild with room for 12.
    if (!reuse) {
        std::vector<InputSlot> shape(wires.size());
        for (size_t i = 0; i < wires.size(); ++i) {
            const Wire& w = wires[i];
            InputSlot& s = shape[i];
            s = InputSlot{w.type, w.subType, w.length, w.scale, w.charSet, 0, 0};
            // Room for the column's own size, so that texts of other lengths keep this layout.
            if (w.type == SQL_VARYING && isTextColumn(inputs_[i]))
                s.length = std::max(s.length, inputs_[i].length);
        }
        // Built aside and kept only whole: a failure half-way must not pair a new layout with old offsets.
        Ref<Firebird::IMessageMetadata> layout;
        std::vector<unsigned char> buf;
        guard([&] {
            // Starting from the prepared input metadata gives the builder one item per input; the
            // loop then overrides each with the type actually sent.
            Ref<Firebird::IMetadataBuilder> b(inMeta_->getBuilder(&status_));
            for (unsigned i = 0; i < shape.size(); ++i) {
                // The low bit of an SQL type code marks the item as nullable. The slot keeps the
                // code without it, so fits() can compare it with a Wire's type.
                b->setType(&status_, i, shape[i].type | 1);
                b->setSubType(&status_, i, shape[i].subType);
                b->setLength(&status_, i, shape[i].length);
                b->setScale(&status_, i, shape[i].scale);
                b->setCharSet(&status_, i, shape[i].charSet);
            }
            layout.reset(b->getMetadata(&status_));
            // Offsets depend on the types and lengths of all items, so they can be read only from
            // the finished metadata.
            for (unsigned i = 0; i < shape.size(); ++i) {
                shape[i].offset = layout->getOffset(&status_, i);
                shape[i].nullOffset = layout->getNullOffset(&status_, i);
            }
            buf.assign(layout->getMessageLength(&status_), 0);
        });
        inLayout_ = std::move(layout);
        inSlots_ = std::move(shape);
        inBuf_ = std::move(buf);
    }

    // The buffer is not cleared between executions; the indicator and, for texts, the count decide
    // which bytes are valid.
    unsigned char* m = inBuf_.data();
    for (size_t i = 0; i < wires.size(); ++i) {
        const Wire& w = wires[i];
        unsigned char* p = m + inSlots_[i].offset;
        // The indicator is written for every input, so a -1 left by an earlier NULL cannot hide a
        // new value.
        store<short>(m + inSlots_[i].nullOffset, w.null ? -1 : 0);
        if (w.null) continue;
        switch (w.type) {
        case SQL_VARYING:
            // A VARCHAR is a two-byte count followed by its characters, hence the copy to p + 2.
            store<unsigned short>(p, static_cast<unsigned short>(w.text.size()));
            std::memcpy(p + 2, w.text.constData(), size_t(w.text.size()));
            break;
        case SQL_INT64:
            store<qint64>(p, w.i);
            break;
        case SQL_DOUBLE:
            store<double>(p, w.d);
            break;
        case SQL_TIMESTAMP:
            store<ISC_TIMESTAMP>(p, w.ts);
            break;
        case SQL_TYPE_TIME:
            store<ISC_TIME>(p, w.time);
            break;
        case SQL_BOOLEAN:
            *p = w.b ? 1 : 0;
            break;
        case SQL_BLOB:
            store<ISC_QUAD>(p, w.blob);
            break;
        default:
            break;
        }
    }
    return m;
}

namespace {

// The error of f, or the lost connection behind it. Through the server the first call after the link is cut
// may fail with another error of the client's own (a cursor "already open") before any call reports the
// loss: any error but a lock or a loss asks the engine whether the connection is still there.
template <class F> auto conConexion(Transaction* tr, F&& f) -> decltype(f()) {
    // The two specific handlers must come before the one for Error, their base class, or it would
    // catch them too.
    try {
        return guard(std::forward<F>(f));
    } catch (const ConnectionLost&) {
        throw;
    } catch (const LockConflict&) {
        throw;
    } catch (const Error&) {
        const std::exception_ptr original = std::current_exception();
        try {
            if (tr) tr->attachment().ping();
        } catch (const ConnectionLost&) {
            throw;
        } catch (...) {
            // The ping only tells a lost connection apart; the original error is the one reported.
        }
        std::rethrow_exception(original);
    }
}

} // namespace

void Statement::execute(Transaction& tr, const std::vector<QVariant>& params) {
    close();
    tr.checkActive();
    // Must be set before bindInput(), which writes blob parameters through tr_.
    tr_ = &tr;
    unsigned char* inBuf = bindInput(params);
    Firebird::IMessageMetadata* meta = inBuf ? inLayout_.get() : nullptr;
    conConexion(&tr, [&] {
        if (isSelect()) {
            // Passing outMeta_ makes rows arrive in the layout that outputs_ describes, so
            // decode() finds each column at its offset.
            cursor_.reset(stmt_->openCursor(&status_, tr.handle(), meta, inBuf, outMeta_.get(), 0));
        } else {
            stmt_->execute(&status_, tr.handle(), meta, inBuf, outputs_.empty() ? nullptr : outMeta_.get(),
                           outputs_.empty() ? nullptr : out_.get());
        }
    });
}

// Returns false at the end of the rows, and also when no cursor is open, so a read loop after a
// non-select ends at once. The cursor stays open until close() or the next execute().
bool Statement::fetch() {
    if (!cursor_) return false;
    return conConexion(
        tr_, [&] { return cursor_->fetchNext(&status_, out_.get()) == Firebird::IStatus::RESULT_OK; });
}

void Statement::close() {
    if (!cursor_) return;
    try {
        cursor_->close(&status_);
        cursor_.release(); // close releases the interface
    } catch (const Firebird::FbException&) {
        // The cursor died with its transaction (a hard commit or rollback); nothing is left to close.
        cursor_.reset();
    }
}

unsigned long long Statement::affectedRows() {
    return guard([&] { return static_cast<unsigned long long>(stmt_->getAffectedRecords(&status_)); });
}

QVariant Statement::value(int column) {
    // at() throws std::out_of_range for a column that does not exist, negative numbers included.
    const Column& c = outputs_.at(size_t(column));
    if (c.kind != SqlKind::Blob) return decode(c, out_.get());
    if (isNull(c, out_.get())) return {};
    // The row holds only the blob's id, so the Transaction given to execute() must still exist
    // when the value is read.
    const QByteArray data = readBlob(*tr_, blobId(c, out_.get()));
    if (c.isTextBlob()) return QString::fromLatin1(data);
    return data;
}

} // namespace fb
