#pragma once

#include "Client.h"
#include "Column.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace fb {

class Attachment;
class Transaction;

// A statement prepared in SQL dialect 1. Inputs are QVariants, one per "?"
// marker (an invalid QVariant is NULL); outputs are read from the current row.
class Statement {
public:
    // Prepares sql; with parseParams the ":NAME" parameters are turned into markers first.
    Statement(Transaction& tr, const QString& sql, bool parseParams = true);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return sql_; }
    const QStringList& paramNames() const { return names_; }
    const std::vector<Column>& inputs() const { return inputs_; }
    const std::vector<Column>& outputs() const { return outputs_; }
    unsigned type() const { return type_; }
    bool isSelect() const;        // a statement that returns rows through a cursor
    bool isProcedureCall() const; // EXECUTE PROCEDURE: one row of outputs, no cursor

    // Runs the statement: a select opens a cursor (fetch() reads the rows), any
    // other statement executes and its outputs, if any, become the current row.
    void execute(Transaction& tr, const std::vector<QVariant>& params = {});
    bool fetch();
    void close();
    bool isOpen() const { return bool(cursor_); }
    unsigned long long affectedRows();

    // Current row as the client delivered it; see fb::decode.
    const unsigned char* row() const { return out_.get(); }
    unsigned rowLength() const { return outLength_; }
    Firebird::IMessageMetadata* outputMetadata() const { return outMeta_.get(); }
    // One value of the current row; blobs are read whole (text blobs as QString).
    QVariant value(int column);
    Transaction* transaction() const { return tr_; }

private:
    // One input of the message: how it travels and where it sits.
    struct InputSlot {
        unsigned type = 0;
        int subType = 0;
        unsigned length = 0; // for texts the room, at least the longest text sent so far
        int scale = 0;
        unsigned charSet = 0;
        unsigned offset = 0, nullOffset = 0;
    };
    // Fills the input message for params; returns null for a statement without inputs.
    unsigned char* bindInput(const std::vector<QVariant>& params);

    QString sql_;
    QStringList names_;
    Ref<Firebird::IStatement> stmt_;
    Ref<Firebird::IResultSet> cursor_;
    Ref<Firebird::IMessageMetadata> inMeta_, outMeta_;
    // The input layout built for the last values; kept while the next values travel the same way.
    Ref<Firebird::IMessageMetadata> inLayout_;
    std::vector<InputSlot> inSlots_;
    std::vector<unsigned char> inBuf_;
    std::vector<Column> inputs_, outputs_;
    std::unique_ptr<unsigned char[]> out_;
    unsigned outLength_ = 0;
    unsigned type_ = 0;
    Transaction* tr_ = nullptr;
    Status status_;
};

} // namespace fb
