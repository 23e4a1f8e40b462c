#pragma once

#include <QVariant>
#include <memory>
#include <optional>

namespace db {

// One record: the bytes the database delivered (raw, may be null) plus values
// set or computed since, per field index. A value present in the overlay wins
// over the raw bytes; an invalid QVariant there means NULL.
struct Record {
    const unsigned char* raw = nullptr;
    std::unique_ptr<std::optional<QVariant>[]> overlay;
    bool calcValid = false;
    // Identity of the record within its dataset, stable while records move around.
    quint32 serial = 0;

    Record() = default;
    Record(Record&&) noexcept = default;
    Record& operator=(Record&&) noexcept = default;

    Record clone(int fieldCount) const {
        Record r;
        r.raw = raw;
        r.calcValid = calcValid;
        r.serial = serial;
        if (overlay) {
            r.overlay.reset(new std::optional<QVariant>[size_t(fieldCount)]);
            for (int i = 0; i < fieldCount; ++i)
                r.overlay[size_t(i)] = overlay[size_t(i)];
        }
        return r;
    }
    std::optional<QVariant>& slot(int index, int fieldCount) {
        if (!overlay) overlay.reset(new std::optional<QVariant>[size_t(fieldCount)]);
        return overlay[size_t(index)];
    }
    const std::optional<QVariant>* find(int index) const {
        return overlay ? &overlay[size_t(index)] : nullptr;
    }
};

} // namespace db
