// The trend chart's scale drawing, Start, Stop and the sampling timer.
#include "Velmor_ChartCtl.h"

#include "ChartCanvas.h"
#include "ChartNumbers.h"
#include "ChartPlotArea.h"
#include "ChartScalePanel.h"
#include "ChartSelectPanel.h"
#include "ChartUpDown.h"
#include "ChartWrapButton.h"
#include "ControlText.h"
#include "MessageIds.h"
#include "Prompt.h"
#include "StringTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

namespace zdk {

namespace {
constexpr int kTextNotSelected = 714; // "The channel for chart plotting is not selected."
constexpr int kTextPlotEnd = 333;     // "Plot end"
constexpr int kTextStandby = 20;
constexpr int kTextRun = 21;
constexpr int32_t kBlack = 0x000000;
constexpr int kGridStep = 900;
constexpr int kGridBottom = 4000; // vertical lines run past the inner height
} // namespace

void Velmor_ChartCtl::ScaleSet() {
    ChartScalePanel &s = *scale_;

    setCharttime(chartnum::roundedInt32(leadingNumber(s.lblChartitv->text()) * 1000.0));

    plotHigh_ = yHighNow_ = chartnum::labelInt16(s.lblSH->text());
    plotLow_ = yLowNow_ = chartnum::labelInt16(s.lblSL->text());
    // Equal limits would divide by zero when plotting: a span of one unit stands in for it.
    const int span = plotHigh_ - plotLow_;
    plotFactor_ = float(span != 0 ? span : 1) / float(kCanvasHeight);

    plot_->lblYscal(0)->setText(QString::number(plotHigh_));
    plot_->lblYscal(1)->setText(QString::number(double(span) / 2.0 + plotLow_, 'g', 10));
    plot_->lblYscal(2)->setText(QString::number(plotLow_));

    drawGrid();

    // Elapsed time under each vertical line, in minutes.
    const double period = timer_->interval() / 1000.0;
    const double perUnit =
        s.optShort->isChecked() ? double(kCanvasWidth) / 9000.0 : double(kCanvasWidth) / 600.0;
    for (int i = 0; i <= 10; ++i)
        plot_->lblXscal(i)->setText(QString::number(std::nearbyint(period * i * perUnit), 'f', 0));
}

void Velmor_ChartCtl::drawGrid() {
    const ChartScalePanel &s = *scale_;
    ChartCanvas &canvas = *plot_->picCanbus();
    // Horizontal grid: d divisions of the height. Fewer than one division draws no line.
    const int divisions = chartnum::labelInt16(s.Lbl_Y->text());
    if (divisions >= 1) {
        const int step = int(std::floor(double(kCanvasHeight) / divisions));
        const int last = int(std::floor(double(kCanvasHeight) / divisions * (divisions - 1)));
        for (int y = step; step >= 1 && y <= last; y += step)
            canvas.line(0, y, kCanvasWidth, y, kGridColor);
    }
    for (int x = kGridStep; x <= kCanvasWidth - kGridStep; x += kGridStep)
        canvas.line(x, 0, x, kGridBottom, kGridColor);
    canvas.line(kCanvasWidth, 0, kCanvasWidth, kGridBottom, kBlack);
    canvas.line(0, kBottomBorder, kCanvasWidth, kBottomBorder, kBlack);
}

void Velmor_ChartCtl::auto_run() {
    runFlag_ = 0;
    start(true);
}

void Velmor_ChartCtl::cmdRUN_Click() {
    if (runFlag_ != 0)
        return;
    start(false);
}

void Velmor_ChartCtl::start(bool queuedMessages) {
    int selected = 0;
    for (int ch = 0; ch < kChannels; ++ch)
        if (t.NotConnect_flag[ch] == 0)
            selected += traces_[0].sel[ch] + traces_[1].sel[ch];
    if (selected == 0) {
        showMessage(kTextNotSelected, queuedMessages);
        return;
    }

    setCharttime(chartnum::roundedInt32(leadingNumber(scale_->lblChartitv->text()) * 1000.0));
    timer_->start();
    runFlag_ = 1;
    report(files_.writeShared({{chartrec::kRun, 1}}));
    setState(kTextRun);
    setScaleControlsEnabled(false, true);

    plot_->picCanbus()->clear();
    ScaleSet();
    plotX_ = 0;
    plotCount_ = 0;
    // A new plot starts afresh, also when a plot was still running (auto_run): no trace
    // carries a gap or a previous sample into it.
    plotStarted_ = false;
    for (Trace &trace : traces_)
        trace.gap.fill(false);
    scale_->cmdRUN->setEnabled(false);

    timChart_Timer();
}

void Velmor_ChartCtl::cmdStop_Click() {
    if (runFlag_ == 0)
        return;
    runFlag_ = 0;
    plotStarted_ = false;
    report(files_.writeShared(
        {{chartrec::kXLong, set_.Chart_XLong}, {chartrec::kPeriod, set_.Chart_Period}, {chartrec::kRun, 0}}));
    setState(kTextStandby);
    setScaleControlsEnabled(true, false);
    timer_->stop();
    scale_->cmdRUN->setEnabled(true);
    scale_->cmdChartsel->setEnabled(true);
}

void Velmor_ChartCtl::endPlot() {
    timer_->stop();
    plotStarted_ = false;
    setState(kTextStandby);
    runFlag_ = 0;
    report(files_.writeShared(
        {{chartrec::kXLong, set_.Chart_XLong}, {chartrec::kPeriod, set_.Chart_Period}, {chartrec::kRun, 0}}));
    setScaleControlsEnabled(true, false);
    scale_->cmdRUN->setEnabled(true);
    scale_->cmdChartsel->setEnabled(true);
    Prompt::message(this, LoadResString(kTextPlotEnd));
    Prompt::beep();
}

void Velmor_ChartCtl::timChart_Timer() {
    if (runFlag_ != 1)
        return;
    if (!plotStarted_) {
        plotX_ = 0;
        plotCount_ = 0;
        plotStarted_ = true;
    } else {
        plotX_ = int16_t(plotX_ + (scale_->optShort->isChecked() ? kShortStep : 1));
        plotCount_ = int16_t(plotCount_ + 1);
    }
    if (plotX_ >= kCanvasWidth) {
        endPlot();
        return;
    }
    for (int ch = 0; ch < kChannels; ++ch) {
        sampleTrace(ChartTrace::Pv, ch);
        sampleTrace(ChartTrace::Sv, ch);
    }
}

void Velmor_ChartCtl::sampleTrace(ChartTrace kind, int ch) {
    Trace &trace = traces_[int(kind)];
    if (trace.sel[ch] == 0 || t.NotConnect_flag[ch] != 0)
        return;
    if (t.CommErr_flag[ch] != 0) {
        trace.gap[ch] = true;
        return;
    }
    if (trace.gap[ch]) {
        trace.prev[ch] = trace.input[ch];
        trace.gap[ch] = false;
        return;
    }
    // Heights in single precision, like the plot factor: 400 over a span of 0..400 is then
    // exactly the canvas height (and so the bottom border), not a hair above it.
    const double v = leadingNumber(trace.input[ch]);
    const double w = plotCount_ == 0 ? v : leadingNumber(trace.prev[ch]);
    const float h = plotHigh_, l = plotLow_, k = plotFactor_;
    float y, yw = float(h - w) / k;
    if (v > h) {
        y = 1;
    } else if (v < l) {
        y = kBottomBorder;
    } else {
        y = float(h - v) / k;
        if (y >= kCanvasHeight)
            y = kBottomBorder;
        if (yw >= kCanvasHeight)
            yw = kBottomBorder;
    }
    const int32_t color = set_.colors(kind)[ch];
    ChartCanvas &canvas = *plot_->picCanbus();
    canvas.point(plotX_, y, color);
    trace.prev[ch] = trace.input[ch];
    canvas.line(plotX_, yw, plotX_, y, color);
}

void Velmor_ChartCtl::setScaleControlsEnabled(bool enabled, bool includeChartsel) {
    ChartScalePanel &s = *scale_;
    const std::initializer_list<QWidget *> controls = {
        s.frmXScale,   s.optShort,  s.optLong, s.lblChartSpeed, s.lblSec, s.lblChartitv,
        s.updChartitv, s.frmYScale, s.lblHi,   s.lblLo,         s.updSH,  s.updSL,
        s.lblSH,       s.lblSL,     s.Lbl_Y,   s.UpDown1,       s.Label2, select_};
    for (QWidget *w : controls)
        w->setEnabled(enabled);
    if (includeChartsel)
        s.cmdChartsel->setEnabled(enabled);
}

void Velmor_ChartCtl::setState(int textId) {
    const QString &text = textId == kTextRun ? runText_ : standbyText_;
    scale_->lblMsg->setText(text);
    emit stateTextChanged(text);
}

void Velmor_ChartCtl::showMessage(int textId, bool queued) {
    const QString text = LoadResString(textId);
    if (!queued) {
        Prompt::message(this, text);
        return;
    }
    // Raised from inside the engine's tick: shown once the tick has ended.
    QMetaObject::invokeMethod(
        this, [this, text] { Prompt::message(this, text); }, Qt::QueuedConnection);
}

void Velmor_ChartCtl::report(bool ok, bool quiet) {
    if (ok)
        return;
    const QString problem = files_.lastError();
    qWarning("chart settings file: %s", qPrintable(problem));
    emit settingsFileProblem(problem);
    if (quiet || fileMessageShown_)
        return;
    // Once per run, after the running handler or tick has ended: the chart keeps working with
    // its settings in memory.
    fileMessageShown_ = true;
    const QString text = files_.lastWriteFailure().describe(LoadResString(MsgId::ChartNotSaved));
    QMetaObject::invokeMethod(
        this, [this, text] { Prompt::message(this, text, {}, MsgButtons::Ok, MsgIcon::Warning); },
        Qt::QueuedConnection);
}

} // namespace zdk
