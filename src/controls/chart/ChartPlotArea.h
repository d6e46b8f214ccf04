// The plot part of the chart: the drawing surface picCanbus with the Y scale texts
// lblYscal(0..2) at its top, middle and bottom on the left, and the time texts lblXscal(0..10)
// under the vertical grid lines x = 0, 900, ..., 9000, followed by the unit lblXscal(11).
#pragma once

#include <QWidget>
#include <array>

class QLabel;

namespace zdk {

class ChartCanvas;

class ChartPlotArea : public QWidget {
    Q_OBJECT
public:
    explicit ChartPlotArea(QWidget *parent = nullptr);

    ChartCanvas *picCanbus() const { return canvas; }
    QLabel *lblYscal(int i) const { return yTexts[i]; }
    QLabel *lblXscal(int i) const { return xTexts[i]; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    ChartCanvas *canvas = nullptr;
    std::array<QLabel *, 3> yTexts{};
    std::array<QLabel *, 12> xTexts{};
};

} // namespace zdk
