#include "ChartCanvas.h"

#include "BgrColor.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zdk {

namespace {
// Far enough outside the surface to be cut off, near enough to stay an int.
// The pixels from a to b, both included (QRect::normalized() would drop the corner pixels of
// a rectangle given from bottom to top).
QRect spanning(const QPoint &a, const QPoint &b) {
    return QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                 QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y())));
}

double bounded(double v) {
    if (!std::isfinite(v))
        return v > 0 ? 1e6 : -1e6;
    return std::clamp(v, -1e6, 1e6);
}

// A position kept in whole surface units. Far outside the surface (a line from a sample far
// above the scale) it is cut to a range that still lies outside: the visible part of a line
// along an axis, as every line of the chart runs, stays the same.
int16_t keptUnit(double v) {
    return int16_t(std::lround(std::clamp(bounded(v), -32000.0, 32000.0)));
}
} // namespace

ChartCanvas::ChartCanvas(QWidget *parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ensureImage();
}

QSize ChartCanvas::sizeHint() const {
    return {602, 255};
}

QSize ChartCanvas::minimumSizeHint() const {
    return {302, 130};
}

void ChartCanvas::ensureImage() {
    const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    if (img.size() == size)
        return;
    // A scaled copy of the old image would turn one-pixel lines into bands or drop them: the
    // kept drawings are made again at the new size.
    img = QImage(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    replay();
}

void ChartCanvas::keep(double x1, double y1, double x2, double y2, int32_t bgr, Mark::Kind kind) {
    const uint32_t rgb = colorFromBgr(bgr).rgb() & 0xFFFFFFu;
    const Mark m{keptUnit(x1), keptUnit(y1), keptUnit(x2), keptUnit(y2), rgb, kind};
    // A sample's line down to the point just drawn joins that point's mark.
    if (kind == Mark::Line && !marks.empty()) {
        Mark &last = marks.back();
        if (last.kind == Mark::Point && last.rgb == rgb && m.x1 == m.x2 && m.x2 == last.x1 &&
            m.y2 == last.y1) {
            last = Mark{m.x1, m.y1, m.x2, m.y2, rgb, Mark::PointAndLine};
            return;
        }
    }
    marks.push_back(m);
}

void ChartCanvas::drawLine(QPainter &p, const QPoint &a, const QPoint &b) {
    if (spanning(a, b).intersects(img.rect()))
        p.drawLine(a, b);
}

void ChartCanvas::replay() {
    if (marks.empty())
        return;
    QPainter p(&img);
    QRgb pen = 0xFFFFFFFFu;
    for (const Mark &m : marks) {
        if (m.rgb != pen) {
            pen = m.rgb;
            p.setPen(QPen(QColor::fromRgb(pen), 0));
        }
        const QPoint a = imagePixel(m.x1, m.y1), b = imagePixel(m.x2, m.y2);
        if (m.kind == Mark::Point)
            p.drawPoint(a);
        else if (m.kind == Mark::Line)
            drawLine(p, a, b);
        else {
            p.drawPoint(b);
            drawLine(p, a, b);
        }
    }
}

void ChartCanvas::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    ensureImage();
}

void ChartCanvas::clear() {
    marks.clear();
    ensureImage();
    img.fill(Qt::white);
    update(contentsRect());
}

QPoint ChartCanvas::imagePixel(double x, double y) const {
    const QSize inner = contentsRect().size().expandedTo(QSize(1, 1));
    // Nearest pixel: a height computed through the single-precision plot factor (1899.9999)
    // lands on the same row as the grid line drawn at the exact value (1900).
    double px = std::floor(bounded(x) * inner.width() / kWidth + 0.5);
    double py = std::floor(bounded(y) * inner.height() / kHeight + 0.5);
    // A position inside the surface stays on it: rounding to the nearest pixel would push the
    // last half pixel of the width (the last samples of a long-scale plot) out of the image.
    if (x >= 0.0 && x < kWidth)
        px = std::min(px, inner.width() - 1.0);
    if (y >= 0.0 && y < kHeight)
        py = std::min(py, inner.height() - 1.0);
    return {int(bounded(px)), int(bounded(py))};
}

QPoint ChartCanvas::widgetPixel(double x, double y) const {
    return imagePixel(x, y) + contentsRect().topLeft();
}

void ChartCanvas::dirty(const QRect &imageRect) {
    const QRect r = imageRect.intersected(img.rect());
    if (!r.isEmpty())
        update(r.translated(contentsRect().topLeft()));
}

void ChartCanvas::line(double x1, double y1, double x2, double y2, int32_t bgr) {
    ensureImage();
    ++calls;
    keep(x1, y1, x2, y2, bgr, Mark::Line);
    const QPoint a = imagePixel(x1, y1);
    const QPoint b = imagePixel(x2, y2);
    const QRect area = spanning(a, b);
    if (!area.intersects(img.rect()))
        return;
    QPainter p(&img);
    p.setPen(QPen(colorFromBgr(bgr), 0));
    p.drawLine(a, b);
    p.end();
    dirty(area);
}

void ChartCanvas::point(double x, double y, int32_t bgr) {
    ensureImage();
    ++calls;
    keep(x, y, x, y, bgr, Mark::Point);
    const QPoint a = imagePixel(x, y);
    if (!img.rect().contains(a))
        return;
    img.setPixelColor(a, colorFromBgr(bgr));
    dirty(QRect(a, QSize(1, 1)));
}

void ChartCanvas::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    const QRect inner = contentsRect();
    const QRect target = event->rect().intersected(inner);
    if (!target.isEmpty())
        p.drawImage(target, img, target.translated(-inner.topLeft()));
    if (!inner.contains(event->rect()))
        drawFrame(&p);
}

} // namespace zdk
