// The chart's legend under the plot: the tab strip TabStrip1 with the pages "1 to 40",
// "41 to 80" and "81 to 95", and the frame Frame1 with 40 slots. Slot s shows channel
// 40 (page - 1) + s of the page in view: its name (lblName), its PV and SV texts (lblPv, lblSv,
// white, in the trace colours) or, while the channel is in communication error, the red
// error mark Label3 in place of the two texts. Slots fill four columns of ten rows.
//
// The legend only shows what it is told; the chart decides what. Every writer here changes a
// label only when what it shows really changes, so the chart may rewrite the whole page at
// every poll step.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QFrame;
class QTabBar;

namespace zdk {

class ChartLegend : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 40;
    static constexpr int kPages = 3;

    explicit ChartLegend(QWidget *parent = nullptr);

    QTabBar *TabStrip1() const { return tabs; }
    QFrame *Frame1() const { return frame; }
    // The page in view, 1..3 (the tab the operator clicked last).
    int page() const;

    QLabel *lblName(int slot) const { return names[slot]; }
    QLabel *lblPv(int slot) const { return pvs[slot]; }
    QLabel *lblSv(int slot) const { return svs[slot]; }
    QLabel *Label3(int slot) const { return errors[slot]; }

    // All four labels of the slot hidden.
    void hideSlot(int slot);
    // Name and error mark shown, PV and SV hidden.
    void showError(int slot, const QString &name, const QString &errorText);
    // Name, PV and SV shown (PV and SV in the given text colours), error mark hidden.
    void showValues(int slot, const QString &name, int32_t pvColor, int32_t svColor);
    // Text colours of the PV and SV labels (&H00BBGGRR).
    void setPvColor(int slot, int32_t bgr);
    void setSvColor(int slot, int32_t bgr);
    void setPvText(int slot, const QString &text);
    void setSvText(int slot, const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSlots();
    void fitFont();

    QTabBar *tabs = nullptr;
    QFrame *frame = nullptr;
    std::array<QLabel *, kSlots> names{}, pvs{}, svs{}, errors{};
    std::array<int32_t, kSlots> pvColors{}, svColors{};
};

} // namespace zdk
