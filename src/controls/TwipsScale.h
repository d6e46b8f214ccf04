// Positions and sizes of the controls' parts are kept in twips (1/1440 inch); the logical
// resolution of the screen maps them to pixels (96 dpi: 15 twips per pixel).
#pragma once

#include <QRect>
#include <QRectF>

class QPaintDevice;

namespace zdk {

class TwipsScale {
public:
    static constexpr double kTwipsPerInch = 1440.0;

    // The scale of the device's logical resolution (96 dpi when it reports none).
    explicit TwipsScale(const QPaintDevice *device);
    TwipsScale(double twipsPerPixelX, double twipsPerPixelY);

    double twipsPerPixelX() const { return tx_; }
    double twipsPerPixelY() const { return ty_; }

    // Pixel coordinate of a twips coordinate, rounded to the nearest pixel.
    int x(double twips) const;
    int y(double twips) const;
    // Pixel rectangle of a twips rectangle; each edge is rounded on its own, so parts that
    // meet in twips meet in pixels too.
    QRect rect(const QRectF &twips) const;
    // Twips of a pixel length.
    double widthTwips(int pixels) const { return pixels * tx_; }
    double heightTwips(int pixels) const { return pixels * ty_; }
    // Smallest pixel length that covers the twips length.
    int ceilX(double twips) const;
    int ceilY(double twips) const;

private:
    double tx_;
    double ty_;
};

} // namespace zdk
