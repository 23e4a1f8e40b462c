#pragma once

#include "fb/Column.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace db {

// Keeps the rows a cursor delivered, each as the client wrote it or packed to what it holds.
//
// A message gives every VARCHAR its declared width: a row of the lot browser spends 1 026 of its 1 440 bytes
// on an empty VARCHAR(1024). When a statement has wide VARCHARs the rows are packed: every other column
// keeps its bytes, a wide VARCHAR keeps only the characters it holds, after the fixed part. Rows live in
// large blocks handed out in order and given back all at once.
class RowStore {
public:
    // Widths from which a VARCHAR is kept at its length, and the least saving that makes packing worth it.
    static constexpr unsigned kAnchoLargo = 16;
    static constexpr unsigned kAhorroMinimo = 64;

    // Takes the layout of the statement's message. With packed false every row is kept whole (a cursor read
    // once forward reuses its two rows and gains nothing from packing). The first block holds firstRows
    // messages.
    void configure(const std::vector<fb::Column>& columns, unsigned messageLength, bool packed,
                   int firstRows);
    void clear();

    // Copies a message into the store; the pointer stays valid until clear().
    const unsigned char* store(const unsigned char* message);
    // Overwrites a row stored whole with another message of the same layout (for a cursor read once forward).
    void overwrite(unsigned char* row, const unsigned char* message) const;

    bool packed() const { return packed_; }
    bool isNull(int column, const unsigned char* row) const;
    QVariant decode(int column, const unsigned char* row) const;
    const fb::Column& column(int i) const { return layout_[size_t(i)]; }

private:
    unsigned char* reserve(size_t bytes);
    void commit(size_t bytes);

    std::vector<fb::Column> layout_;   // the columns as stored: their offsets within a stored row
    std::vector<unsigned> source_;     // offset of each column's value in the message
    std::vector<unsigned> nullSource_; // offset of each column's NULL flag in the message
    std::vector<unsigned> size_;       // bytes of each column's value in the message
    std::vector<bool> wide_;           // a VARCHAR kept at its length: its slot holds where its text starts
    unsigned messageLength_ = 0;
    unsigned fixedLength_ = 0;
    unsigned widest_ = 0; // bytes of a packed row at most
    bool packed_ = false;
    int firstRows_ = 1;

    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    size_t blockSize_ = 0;
    size_t blockUsed_ = 0;
};

} // namespace db
