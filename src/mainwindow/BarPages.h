// The three bar-graph pages of the main display: Frame3 (channels 1 to 40), Frame4 (41 to 80)
// and Frame5 (81 to 95), one gauge per channel (BarGr1, index = channel index).
#pragma once

#include "SharedData.h"

#include <QObject>
#include <QStringList>
#include <array>

class QGroupBox;
class QWidget;

namespace zdk {

class BarGr;
class CoreUi;

class BarPages : public QObject {
    Q_OBJECT
public:
    static constexpr int kPages = 3;

    BarPages(SharedTables &tables, QWidget *parent);

    QGroupBox *frame(int page) const { return frames[page]; } // page 0..2: Frame3..Frame5
    BarGr *gauge(int ch) const { return gauges[ch]; }
    // Channel indexes [first, last) of a page.
    static int firstChannel(int page) { return page * 40; }
    static int endChannel(int page) { return page == 2 ? kChannels : page * 40 + 40; }

    // One refresh of the gauges of page 0..2.
    void refresh(int page);
    // Tool tips and channel numbers of all 95 gauges.
    void setNames(const QStringList &names);
    // Where the gauges' beeps and warnings go.
    void setUi(CoreUi *ui);

signals:
    // A gauge's scale-top (item 20) or scale-bottom (item 21) label was clicked and accepted:
    // Set_ch and Set_item are set; the numeric entry opens with labelText as current value.
    void limitLabelClicked(int ch, int item, const QString &labelText);

private:
    // What each gauge was last given, so that an unchanged property is not written again.
    struct Given {
        bool valid = false;
        int decimals = -1;
        float max = 0, min = 0, value = 0;
        int16_t stat = 0, scaleBits = 0;
        int32_t alm1 = 0, alm2 = 0;
    };
    void refreshGauge(int ch);

    SharedTables &t;
    std::array<QGroupBox *, kPages> frames{};
    std::array<BarGr *, kChannels> gauges{};
    std::array<Given, kChannels> given{};
};

} // namespace zdk
