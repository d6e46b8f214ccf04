/*
 * Builds three group boxes of gauges once, then keeps each gauge in step with the shared tables by
 * writing only what changed. refresh walks the channels of one page and refreshGauge compares the
 * tables with the channel's Given record, which holds what that gauge was last told. The record is
 * updated along with the writes, so a property set on a gauge from elsewhere would not be noticed
 * here.
 */
#include "BarPages.h"

#include "BarGr.h"
#include "InputRanges.h"
#include "LiteralText.h"
#include "WidgetWrites.h"

#include <QGridLayout>
#include <QGroupBox>

namespace zdk {

namespace {
constexpr int kGaugesPerRow = 20;
constexpr int kGaugeWidth = 38;
constexpr int kGaugeHeight = 230;
} // namespace

BarPages::BarPages(SharedTables &tables, QWidget *parent) : QObject(parent), t(tables) {
    const char *const names[kPages] = {"Frame3", "Frame4", "Frame5"};
    for (int page = 0; page < kPages; ++page) {
        auto *frame = new QGroupBox(parent);
        frame->setObjectName(QString::fromLatin1(names[page]));
        auto *grid = new QGridLayout(frame);
        grid->setHorizontalSpacing(0);
        grid->setVerticalSpacing(6);
        for (int ch = firstChannel(page); ch < endChannel(page); ++ch) {
            auto *g = new BarGr(&t, frame);
            g->setObjectName(QStringLiteral("BarGr1_%1").arg(ch));
            g->setFixedSize(kGaugeWidth, kGaugeHeight);
            // A hidden gauge keeps its place: hiding one never moves the others.
            QSizePolicy keep = g->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            g->setSizePolicy(keep);
            g->setNrPM(ch + 1);
            g->setVisible(true);
            connect(g, &BarGr::limitLabelClicked, this, &BarPages::limitLabelClicked);
            // The position counts from the page's first channel, so channel index 65 on page 1
            // gives n = 25 and lands in row 1, column 5.
            const int n = ch - firstChannel(page);
            grid->addWidget(g, n / kGaugesPerRow, n % kGaugesPerRow);
            gauges[ch] = g;
        }
        // Row 2 and column 20 hold no gauge; they take up the spare space, so the gauges stay
        // packed at the top left.
        grid->setRowStretch(2, 1);
        grid->setColumnStretch(kGaugesPerRow, 1);
        frame->setVisible(false);
        frames[page] = frame;
    }
}

void BarPages::setNames(const QStringList &names) {
    for (int ch = 0; ch < kChannels; ++ch) {
        // A list shorter than the channel count leaves the remaining tool tips as they were.
        if (ch < names.size())
            gauges[ch]->setToolTip(literalToolTip(names.at(ch)));
        gauges[ch]->setNrPM(ch + 1);
    }
}

void BarPages::setUi(CoreUi *ui) {
    for (BarGr *g : gauges)
        g->setUi(ui);
}

void BarPages::refresh(int page) {
    if (page < 0 || page >= kPages)
        return;
    for (int ch = firstChannel(page); ch < endChannel(page); ++ch)
        refreshGauge(ch);
}

void BarPages::refreshGauge(int ch) {
    BarGr *g = gauges[ch];
    Given &s = given[ch];
    // The record stays untouched here, so after a reconnection only what differs from the last
    // values is written.
    if (t.NotConnect_flag[ch] == 1) {
        setShown(g, false);
        return;
    }
    bool scaleChanged = !s.valid;
    // An error hides the gauge and leaves its limits alone, but status and value are still passed
    // on below. If this is the gauge's first refresh, decimals stays -1, so the first good refresh
    // still writes the decimals and both limits.
    if (t.CommErr_flag[ch] == 1) {
        setShown(g, false);
    } else {
        setShown(g, true);
        const int d = channelHoldsTenths(t, ch) ? 1 : 0;
        float max = t.Para_data[ch][ItemSVHL];
        float min = t.Para_data[ch][ItemSVLL];
        // Tenths are stored as whole numbers: a limit of 1234 becomes 123.4.
        if (d == 1) {
            max /= 10;
            min /= 10;
        }
        if (!s.valid || d != s.decimals) {
            g->setNumDecimals(d);
            scaleChanged = true;
        }
        // The scale texts follow the number of decimals, so they are written again with it.
        if (scaleChanged || max != s.max)
            g->setMax(max);
        if (scaleChanged || min != s.min)
            g->setMin(min);
        // Any change of scale is carried down to the value test, so the value is set again on the
        // new scale even when it is the same number.
        scaleChanged = scaleChanged || max != s.max || min != s.min;
        s.decimals = d;
        s.max = max;
        s.min = min;
    }
    const int16_t stat = t.Stat_data[ch];
    // The alarm colours are compared too, so a new colour reaches the gauge while its status word
    // stands still.
    if (!s.valid || stat != s.stat || t.Alm1_color != s.alm1 || t.Alm2_color != s.alm2)
        g->setAlarmstatas(stat);
    s.alm1 = t.Alm1_color;
    s.alm2 = t.Alm2_color;
    s.stat = stat;

    // The decimals are read back from the gauge because d is not worked out during a communication
    // error.
    const int n = g->NumDecimals();
    if (n != 0 && n != 1) {
        s.valid = true;
        return;
    }
    // PV / 10 is the number the one-decimal text "###0.0" stands for.
    const float value = n == 0 ? float(t.PV_data[ch]) : float(t.PV_data[ch]) / 10.0f;
    // The value text shows "----" while the PV is over the scale, so the bits count too.
    const int16_t scaleBits = stat & (StatOverscale | StatUnderscale);
    if (!s.valid || scaleChanged || value != s.value || scaleBits != s.scaleBits || n != s.decimals)
        g->setValue(value);
    s.value = value;
    s.scaleBits = scaleBits;
    s.valid = true;
}

} // namespace zdk
