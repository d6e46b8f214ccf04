// The chart's drawing surface (picCanbus): a framed area whose inside has a coordinate system
// of its own, 9000 units wide and 3800 units high, (0, 0) at the top left, y growing
// downwards. What is drawn stays until the surface is cleared: it lives in an image, and a
// drawing call repaints only the pixels it touched, so one plot sample costs one column.
#pragma once

#include <QFrame>
#include <QImage>
#include <cstdint>
#include <functional>

namespace zdk {

class ChartCanvas : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 9000;
    static constexpr int kHeight = 3800;

    explicit ChartCanvas(QWidget *parent = nullptr);

    // Wipes the drawing (white).
    void clear();
    // Line from (x1, y1) to (x2, y2), both ends included; parts outside the surface are cut off.
    void line(double x1, double y1, double x2, double y2, int32_t bgr);
    void point(double x, double y, int32_t bgr);

    // Pixel of a canvas position, in the image (0, 0 at the inner top left); the image has
    // the size of the inner area.
    QPoint imagePixel(double x, double y) const;
    // Pixel of a canvas position, in this widget's coordinates (frame included).
    QPoint widgetPixel(double x, double y) const;
    const QImage &image() const { return img; }
    // Called after the surface changed its size in pixels: the drawing was wiped (white), since a
    // scaled copy would turn one-pixel lines into bands; the owner draws its scale again.
    void setRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }
    // Number of drawing calls since creation (lines and points), for tests and benchmarks.
    int drawCalls() const { return calls; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ensureImage();
    void dirty(const QRect &imageRect);

    QImage img;
    int calls = 0;
    std::function<void()> redraw_;
};

} // namespace zdk
