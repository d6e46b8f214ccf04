// The chart's drawing surface (picCanbus): a framed area whose inside has a coordinate system
// of its own, 9000 units wide and 3800 units high, (0, 0) at the top left, y growing
// downwards. What is drawn stays until the surface is cleared: it lives in an image, and a
// drawing call repaints only the pixels it touched, so one plot sample costs one column.
// Every drawing since the last clear is also kept in surface units (a dozen bytes each), so
// that when the surface takes another size in pixels (the chart's tab shown for the first
// time, a resized window) the drawing is made again at the new size rather than lost.
#pragma once

#include <QFrame>
#include <QImage>
#include <cstdint>
#include <vector>

class QPainter;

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
    // Number of drawing calls since creation (lines and points), for tests and benchmarks.
    int drawCalls() const { return calls; }
    // Drawings kept since the last clear (a plot sample's point and line count once).
    std::size_t keptMarks() const { return marks.size(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One drawing in surface units, cut to a range that keeps every visible pixel. A point
    // followed by a line of the same colour ending on it (one plot sample) is kept as one.
    struct Mark {
        enum Kind : uint8_t { Point, Line, PointAndLine };
        int16_t x1, y1, x2, y2;
        uint32_t rgb : 24;
        uint32_t kind : 8;
    };
    void ensureImage();
    void dirty(const QRect &imageRect);
    void keep(double x1, double y1, double x2, double y2, int32_t bgr, Mark::Kind kind);
    void drawLine(QPainter &p, const QPoint &a, const QPoint &b);
    void replay();

    QImage img;
    int calls = 0;
    std::vector<Mark> marks;
};

} // namespace zdk
