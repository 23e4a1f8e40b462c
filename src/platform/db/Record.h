#pragma once

#include <QVariant>
#include <memory>
#include <optional>

namespace db {

// One record: the bytes the database delivered (raw, may be null) plus values
// set since, per field index. A value present in the overlay wins over the raw
// bytes; an invalid QVariant there means NULL. The calculated fields' values are
// kept apart, one slot per calculated field, so that a record that only has
// them computed does not carry a slot for every field.
struct Record {
    const unsigned char* raw = nullptr;
    std::unique_ptr<std::optional<QVariant>[]> overlay;
    std::unique_ptr<QVariant[]> calc;
    bool calcValid = false;
    // Identity of the record within its dataset, stable while records move around.
    quint32 serial = 0;

    Record() = default;
    Record(Record&&) noexcept = default;
    Record& operator=(Record&&) noexcept = default;

    Record clone(int fieldCount, int calcCount) const {
        Record r;
        r.raw = raw;
        r.calcValid = calcValid;
        r.serial = serial;
        if (overlay) {
            r.overlay.reset(new std::optional<QVariant>[size_t(fieldCount)]);
            for (int i = 0; i < fieldCount; ++i)
                r.overlay[size_t(i)] = overlay[size_t(i)];
        }
        if (calc) {
            r.calc.reset(new QVariant[size_t(calcCount)]);
            for (int i = 0; i < calcCount; ++i)
                r.calc[size_t(i)] = calc[size_t(i)];
        }
        return r;
    }
    QVariant& calcSlot(int calcIndex, int calcCount) {
        if (!calc) calc.reset(new QVariant[size_t(calcCount)]);
        return calc[size_t(calcIndex)];
    }
    const QVariant* findCalc(int calcIndex) const { return calc ? &calc[size_t(calcIndex)] : nullptr; }
    std::optional<QVariant>& slot(int index, int fieldCount) {
        if (!overlay) overlay.reset(new std::optional<QVariant>[size_t(fieldCount)]);
        return overlay[size_t(index)];
    }
    const std::optional<QVariant>* find(int index) const {
        return overlay ? &overlay[size_t(index)] : nullptr;
    }
};

} // namespace db
