/*
 * Divides twips by the twips per pixel of each axis, with 96 dpi, or 15 twips per pixel, standing
 * in for a missing device or a value that is not positive.
 */
#include "TwipsScale.h"

#include <QPaintDevice>
#include <cmath>

namespace zdk {

namespace {
double perPixel(int dpi) {
    return TwipsScale::kTwipsPerInch / (dpi > 0 ? dpi : 96);
}
} // namespace

TwipsScale::TwipsScale(const QPaintDevice *device)
    : tx_(perPixel(device ? device->logicalDpiX() : 96)), ty_(perPixel(device ? device->logicalDpiY() : 96)) {
}

TwipsScale::TwipsScale(double twipsPerPixelX, double twipsPerPixelY)
    : tx_(twipsPerPixelX > 0 ? twipsPerPixelX : 15.0), ty_(twipsPerPixelY > 0 ? twipsPerPixelY : 15.0) {}

int TwipsScale::x(double twips) const {
    return int(std::lround(twips / tx_));
}
int TwipsScale::y(double twips) const {
    return int(std::lround(twips / ty_));
}

QRect TwipsScale::rect(const QRectF &twips) const {
    const int left = x(twips.left());
    const int top = y(twips.top());
    const int right = x(twips.left() + twips.width());
    const int bottom = y(twips.top() + twips.height());
    // The size is the difference of the rounded edges: at 96 dpi, 15 twips from 241 run from pixel
    // 16 to 17, one pixel.
    return QRect(left, top, right - left, bottom - top);
}

int TwipsScale::ceilX(double twips) const {
    // The small deduction absorbs division noise, which could turn an exact 180 into 181.
    return int(std::ceil(twips / tx_ - 1e-9));
}
int TwipsScale::ceilY(double twips) const {
    return int(std::ceil(twips / ty_ - 1e-9));
}

} // namespace zdk
