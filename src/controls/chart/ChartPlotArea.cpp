/*
 * Creates the canvas and its scale labels and lays them out by hand. place does all the
 * positioning: it fits the canvas into the room the texts leave, then asks the canvas for pixel
 * positions and centres the labels on them. It runs once in the constructor and again at each
 * resize.
 */
#include "ChartPlotArea.h"

#include "ChartCanvas.h"

#include <QLabel>

namespace zdk {

namespace {
constexpr int kYTextWidth = 44; // room for "-32768"
constexpr int kXTextWidth = 40;
constexpr int kGap = 2;
} // namespace

ChartPlotArea::ChartPlotArea(QWidget *parent) : QWidget(parent) {
    canvas = new ChartCanvas(this);
    canvas->setObjectName(QStringLiteral("picCanbus"));
    for (QLabel *&l : yTexts) {
        l = new QLabel(this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (QLabel *&l : xTexts) {
        l = new QLabel(this);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    xTexts[11]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place();
}

QSize ChartPlotArea::sizeHint() const {
    const QSize c = canvas->sizeHint();
    // With a text height of 16 this adds 36 to the canvas height; place takes off only 8 + 16 + 4
    // = 28, so the canvas gets 8 more than its hint.
    return {kYTextWidth + kGap + c.width() + kXTextWidth, c.height() + 2 * fontMetrics().height() + 2 * kGap};
}

QSize ChartPlotArea::minimumSizeHint() const {
    const QSize c = canvas->minimumSizeHint();
    return {kYTextWidth + kGap + c.width() + kXTextWidth, c.height() + 2 * fontMetrics().height() + 2 * kGap};
}

void ChartPlotArea::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void ChartPlotArea::place() {
    const int textHeight = fontMetrics().height();
    const int left = kYTextWidth + kGap;
    const int top = textHeight / 2; // room for the top Y text, centred on the top edge
    // The floor of 10 keeps the canvas size positive when the widget is smaller than its texts
    // need.
    const int width = qMax(10, this->width() - left - kXTextWidth);
    const int height = qMax(10, this->height() - top - textHeight - 2 * kGap);
    // Must come before the label positions below, which start from the canvas's new geometry.
    canvas->setGeometry(left, top, width, height);

    // Texts centred on the inner top, middle and bottom rows and on the grid columns.
    const QPoint origin = canvas->geometry().topLeft();
    for (int i = 0; i < 3; ++i) {
        const int y = origin.y() + canvas->widgetPixel(0, ChartCanvas::kHeight * i / 2.0).y();
        yTexts[i]->setGeometry(0, y - textHeight / 2, kYTextWidth, textHeight);
    }
    const int textTop = origin.y() + height + kGap;
    for (int i = 0; i <= 10; ++i) {
        const int x = origin.x() + canvas->widgetPixel(900.0 * i, 0).x();
        xTexts[i]->setGeometry(x - kXTextWidth / 2, textTop, kXTextWidth, textHeight);
    }
    // The unit stands to the right of the canvas with its lower edge level with the canvas's,
    // above the row of time texts.
    xTexts[11]->setGeometry(origin.x() + width + kGap, textTop - textHeight - kGap, kXTextWidth, textHeight);
}

} // namespace zdk
