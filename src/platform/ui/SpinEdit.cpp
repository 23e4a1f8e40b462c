/*
 * Configures a QSpinBox over the full int range that reports typed values when editing ends.
 */
#include "SpinEdit.h"

#include <limits>

namespace ui {

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setKeyboardTracking(false);
}

} // namespace ui
