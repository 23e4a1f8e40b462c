#pragma once

#include <QColor>

namespace ui {

// Colours are written as the suite stores them: 0x00BBGGRR.
inline QColor colorFromBGR(unsigned bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The colour of the focused edit (light yellow).
inline constexpr unsigned kColorFoco = 13827071;

} // namespace ui
