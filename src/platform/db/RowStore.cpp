#include "RowStore.h"

#include "fb/Values.h"

#include <algorithm>
#include <cstring>

namespace db {
namespace {
constexpr size_t kBloque = 256 * 1024;

unsigned alinear(unsigned n, unsigned a) {
    return (n + a - 1) / a * a;
}
} // namespace

void RowStore::configure(const std::vector<fb::Column>& columns, unsigned messageLength, bool packed,
                         int firstRows) {
    clear();
    firstRows_ = firstRows;
    layout_ = columns;
    messageLength_ = std::max(messageLength, 1u);
    const size_t n = columns.size();
    source_.assign(n, 0);
    nullSource_.assign(n, 0);
    size_.assign(n, 0);
    wide_.assign(n, false);
    unsigned ahorro = 0;
    for (size_t i = 0; i < n; ++i) {
        const fb::Column& c = columns[i];
        source_[i] = c.offset;
        nullSource_[i] = c.nullOffset;
        size_[i] = c.kind == fb::SqlKind::VarText ? c.length + 2 : c.length;
        if (c.kind == fb::SqlKind::VarText && c.length >= kAnchoLargo) {
            wide_[i] = true;
            ahorro += c.length - 2; // the text's slot becomes four bytes saying where it starts
        }
    }
    packed_ = packed && ahorro >= kAhorroMinimo;
    if (!packed_) {
        std::fill(wide_.begin(), wide_.end(), false);
        fixedLength_ = widest_ = messageLength_;
        return;
    }
    // The fixed part: each column where the next free byte lies, aligned as the client aligns it, a wide
    // VARCHAR as the offset of its text in the row; then the NULL flags.
    unsigned at = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned bytes = wide_[i] ? 4 : size_[i];
        const unsigned a = bytes >= 8 ? 8 : bytes >= 4 ? 4 : bytes >= 2 ? 2 : 1;
        at = alinear(at, layout_[i].kind == fb::SqlKind::Text ? 1 : a);
        layout_[i].offset = at;
        at += bytes;
    }
    at = alinear(at, 2);
    for (size_t i = 0; i < n; ++i) {
        layout_[i].nullOffset = at;
        at += 2;
    }
    fixedLength_ = alinear(at, 2);
    widest_ = fixedLength_;
    for (size_t i = 0; i < n; ++i)
        if (wide_[i]) widest_ += size_[i];
}

void RowStore::clear() {
    blocks_.clear();
    blockSize_ = blockUsed_ = 0;
}

unsigned char* RowStore::reserve(size_t bytes) {
    if (blocks_.empty() || blockUsed_ + bytes > blockSize_) {
        // The first block holds the rows asked for at the message's width, each next one twice as many,
        // up to a quarter of a megabyte: a single-row lookup does not take a block sized for thousands.
        const size_t primero = size_t(std::max(firstRows_, 1)) * messageLength_;
        blockSize_ = std::max(std::min(blocks_.empty() ? primero : blockSize_ * 2, kBloque), bytes);
        blocks_.emplace_back(new unsigned char[blockSize_]);
        blockUsed_ = 0;
    }
    return blocks_.back().get() + blockUsed_;
}

void RowStore::commit(size_t bytes) {
    bytes = (bytes + 7) / 8 * 8; // every row starts aligned for any value
    blockUsed_ += bytes;
}

const unsigned char* RowStore::store(const unsigned char* m) {
    // Room for the widest row is made sure of; only what the row fills is kept.
    unsigned char* row = reserve(widest_);
    if (!packed_) {
        std::memcpy(row, m, messageLength_);
        commit(messageLength_);
        return row;
    }
    unsigned end = fixedLength_;
    for (size_t i = 0; i < layout_.size(); ++i) {
        const fb::Column& c = layout_[i];
        std::memcpy(row + c.nullOffset, m + nullSource_[i], 2);
        if (!wide_[i]) {
            std::memcpy(row + c.offset, m + source_[i], size_[i]);
            continue;
        }
        unsigned short len;
        std::memcpy(&len, m + source_[i], 2);
        len = std::min(len, static_cast<unsigned short>(size_[i] - 2));
        end = alinear(end, 2);
        const quint32 pos = end;
        std::memcpy(row + c.offset, &pos, 4);
        std::memcpy(row + end, &len, 2);
        std::memcpy(row + end + 2, m + source_[i] + 2, len);
        end += 2u + len;
    }
    commit(end);
    return row;
}

void RowStore::overwrite(unsigned char* row, const unsigned char* m) const {
    std::memcpy(row, m, messageLength_);
}

bool RowStore::isNull(int i, const unsigned char* row) const {
    return fb::isNull(layout_[size_t(i)], row);
}

QVariant RowStore::decode(int i, const unsigned char* row) const {
    const fb::Column& c = layout_[size_t(i)];
    if (!wide_[size_t(i)]) return fb::decode(c, row);
    if (fb::isNull(c, row)) return {};
    quint32 pos;
    std::memcpy(&pos, row + c.offset, 4);
    return fb::decodeVarying(row + pos);
}

} // namespace db
