// The chart's selection panel (frmChartsel): the page tab strip TabStrip2, the PV trace
// buttons cmdDev(0..39) and the SV trace buttons cmdDev1(0..39) of the page in view under
// their headings Label1(0) and Label1(1), the colour button cmdColor and "Selection
// completed" cmdSelend. The chart fills and handles it; the panel only holds the controls.
#pragma once

#include "ChartRecords.h"

#include <QFrame>
#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QTabBar;

namespace zdk {

class ChartWrapButton;

class ChartSelectPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kButtons = 40;

    explicit ChartSelectPanel(QWidget *parent = nullptr);

    QTabBar *TabStrip2() const { return tabs; }
    int page() const; // 1..3
    QPushButton *traceButton(ChartTrace kind, int index) const;
    QLabel *heading(ChartTrace kind) const { return headings[int(kind)]; }
    ChartWrapButton *cmdColor() const { return colorButton; }
    QPushButton *cmdSelend() const { return endButton; }
    QLabel *caption() const { return title; }

    // Paints a trace button: a trace colour (&H00BBGGRR), or nullopt for the button face.
    void paintButton(ChartTrace kind, int index, std::optional<int32_t> bgr);
    // The colour a trace button was last painted with; nullopt: the button face.
    std::optional<int32_t> buttonColor(ChartTrace kind, int index) const;

signals:
    void traceClicked(ChartTrace kind, int index);

private:
    QTabBar *tabs = nullptr;
    QLabel *title = nullptr;
    std::array<QLabel *, 2> headings{};
    std::array<std::array<QPushButton *, kButtons>, 2> buttons{};
    std::array<std::array<std::optional<int32_t>, kButtons>, 2> colors{};
    ChartWrapButton *colorButton = nullptr;
    QPushButton *endButton = nullptr;
};

} // namespace zdk
