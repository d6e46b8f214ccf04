// Colours of the system are 24-bit values &H00BBGGRR: red in the low byte, blue in the
// third. The top byte plays no part in drawing. For the windows and controls: the core itself
// keeps these colours as plain numbers and draws nothing.
#pragma once

#include <QColor>
#include <cstdint>

namespace zdk {

inline QColor colorFromBgr(int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline int32_t bgrFromColor(const QColor &color) {
    return int32_t(color.red() | (color.green() << 8) | (color.blue() << 16));
}

} // namespace zdk
