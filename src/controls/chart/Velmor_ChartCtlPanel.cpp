// The trend chart's selection panel, its scale controls, the Y-limit entry and the start-up
// load of the chart settings files.
#include "Velmor_ChartCtl.h"

#include "BgrColor.h"
#include "ChartCanvas.h"
#include "ChartLegend.h"
#include "ChartNumbers.h"
#include "ChartPlotArea.h"
#include "ChartScalePanel.h"
#include "ChartSelectPanel.h"
#include "ChartWrapButton.h"
#include "ControlText.h"
#include "LiteralText.h"
#include "MessageIds.h"
#include "Prompt.h"
#include "Setting3_Disp.h"
#include "StringTable.h"

#include <QLabel>
#include <QPushButton>
#include <QVector>

namespace zdk {

namespace {
// Turns operator input into chart settings, keeping three places in step: the controls, the
// in-memory set_ and traces_, and the two settings files. Selection clicks change only traces_ and
// the button paint; the flags reach the files when the panel is closed. Scale handlers store the
// new value in set_, write it to both files and end in ScaleSet, which reads the controls rather
// than set_, so a label must hold its final value before that call. At start-up the flow is
// reversed: files fill set_, set_ is sanitized, and the property setters push it to the controls.
constexpr int kPageSlots = ChartSelectPanel::kButtons;

// Channel range of a page 1..3: first channel and last button index.
int pageFirst(int page) {
    return (page - 1) * kPageSlots;
}
// With 95 channels, page 1 gives min(94, 39) = 39 and page 3 gives min(94 - 80, 39) = 14, so page
// 3 ends at channel 94. Code that turns a button index into a channel must stay within this bound,
// or it indexes past the per-channel arrays.
int pageLast(int page) {
    return qMin(kChannels - 1 - pageFirst(page), kPageSlots - 1);
}
} // namespace

// --- Selection panel ---

void Velmor_ChartCtl::paintTraceButtons(int first, int last) {
    // Expects a range made by pageFirst and pageLast; first + k is not checked here. A deselected
    // trace is painted with no colour, though its colour stays in set_ and returns when it is
    // selected again.
    for (int k = 0; k <= last; ++k) {
        const int c = first + k;
        for (ChartTrace kind : {ChartTrace::Pv, ChartTrace::Sv}) {
            const bool selected = traces_[int(kind)].sel[c] != 0;
            select_->paintButton(kind, k,
                                 selected ? std::optional<int32_t>(set_.colors(kind)[c]) : std::nullopt);
        }
    }
}

void Velmor_ChartCtl::fillSelectionPage() {
    const int page = select_->page();
    const int first = pageFirst(page), last = pageLast(page);
    for (int k = 0; k < kPageSlots; ++k) {
        const int c = first + k;
        // The k <= last test has to come first: on page 3, slot 15 would be channel 95, and the
        // short circuit keeps that index away from the flags.
        const bool shown = k <= last && t.NotConnect_flag[c] == 0;
        for (ChartTrace kind : {ChartTrace::Pv, ChartTrace::Sv}) {
            QPushButton *b = select_->traceButton(kind, k);
            if (shown)
                b->setText(literalCaption(channelName(c)));
            b->setVisible(shown);
        }
    }
    paintTraceButtons(first, last);
}

void Velmor_ChartCtl::cmdChartsel_Click() {
    fillSelectionPage();
    select_->setGeometry(rect());
    select_->raise();
    select_->show();
    // Start and Stop stay disabled until cmdSelend_Click enables them again, so no plot can be
    // started from these buttons while the trace selection is being edited.
    scale_->cmdRUN->setEnabled(false);
    scale_->cmdStop->setEnabled(false);
}

// The last picked trace is left as it was, so the colour button still acts on a trace clicked on
// an earlier page.
void Velmor_ChartCtl::TabStrip2_Click() {
    fillSelectionPage();
}

void Velmor_ChartCtl::cmdDev_Click(int index) {
    traceButtonClicked(ChartTrace::Pv, index);
}

void Velmor_ChartCtl::cmdDev1_Click(int index) {
    traceButtonClicked(ChartTrace::Sv, index);
}

void Velmor_ChartCtl::traceButtonClicked(ChartTrace kind, int index) {
    const int page = select_->page();
    if (index < 0 || index > pageLast(page))
        return;
    const int c = pageFirst(page) + index;
    // The pick is recorded even when the click deselects the trace; disabling the colour button is
    // what then keeps cmdColor_Click from being used on it.
    pickKind_ = kind;
    pickCh_ = c;
    int16_t &sel = traces_[int(kind)].sel[c];
    if (sel != 0) {
        sel = 0;
        select_->paintButton(kind, index, std::nullopt);
        select_->cmdColor()->setEnabled(false);
    } else {
        sel = 1;
        select_->cmdColor()->setEnabled(true);
        select_->paintButton(kind, index, set_.colors(kind)[c]);
    }
}

void Velmor_ChartCtl::cmdColor_Click() {
    PerChannel<int32_t> &colors = set_.colors(pickKind_);
    const std::optional<QColor> chosen = Prompt::color(this, colorFromBgr(colors[pickCh_]));
    if (!chosen || !chosen->isValid())
        return;
    colors[pickCh_] = bgrFromColor(*chosen);
    // The button and the file only while the picked channel is on the page in view; otherwise
    // the colour reaches the file with the next "Selection completed".
    const int first = pageFirst(select_->page());
    if (pickCh_ < first || pickCh_ > first + pageLast(select_->page()))
        return;
    select_->paintButton(pickKind_, pickCh_ - first, colors[pickCh_]);
    // Quiet report: a failed write is logged and signalled but raises no message box. The new
    // colour stays in memory and is written again by cmdSelend_Click.
    report(files_.writeRecords(pickKind_, {{chartrec::kColorFirst + pickCh_, colors[pickCh_]}}), true);
}

void Velmor_ChartCtl::cmdSelend_Click() {
    select_->hide();
    scale_->cmdRUN->setEnabled(true);
    scale_->cmdStop->setEnabled(true);
    // Each file gets the colours and flags of its own trace kind for all 95 channels, 190 records
    // in one write. This also saves colours chosen for a channel that was no longer on the page in
    // view.
    for (ChartTrace kind : {ChartTrace::Pv, ChartTrace::Sv}) {
        QVector<ChartFiles::Record> records;
        records.reserve(2 * kChannels);
        for (int ch = 0; ch < kChannels; ++ch)
            records.append({chartrec::kColorFirst + ch, set_.colors(kind)[ch]});
        for (int ch = 0; ch < kChannels; ++ch)
            records.append({chartrec::kSelectFirst + ch, traces_[int(kind)].sel[ch]});
        report(files_.writeRecords(kind, records));
    }
    text_color_ref();
}

// Deselected traces are skipped, not reset, so their legend labels keep the colour they had.
void Velmor_ChartCtl::text_color_ref() {
    const int page = select_->page();
    const int first = pageFirst(page), last = pageLast(page);
    for (int k = 0; k <= last; ++k) {
        const int c = first + k;
        if (traces_[int(ChartTrace::Pv)].sel[c] != 0)
            legend_->setPvColor(k, set_.Pv_color[c]);
        if (traces_[int(ChartTrace::Sv)].sel[c] != 0)
            legend_->setSvColor(k, set_.Sv_color[c]);
    }
}

void Velmor_ChartCtl::readSelectionFlags() {
    for (ChartTrace kind : {ChartTrace::Pv, ChartTrace::Sv}) {
        ChartRecordImage image;
        const ChartFiles::ReadStatus status = files_.readAll(kind, image);
        if (status == ChartFiles::ReadStatus::Unreadable)
            report(false, true);
        // The monitor writes only 1 and 0; any other value counts as selected.
        for (int ch = 0; ch < kChannels; ++ch)
            traces_[int(kind)].sel[ch] = image[chartrec::kSelectFirst + ch - 1] != 0 ? 1 : 0;
    }
}

void Velmor_ChartCtl::color_set() {
    readSelectionFlags();
    const int page = select_->page();
    paintTraceButtons(pageFirst(page), pageLast(page));
    text_color_ref();
}

// --- Scale controls ---

void Velmor_ChartCtl::optLong_Click() {
    set_.Chart_XLong = 1;
    report(files_.writeShared({{chartrec::kXLong, 1}}));
    ScaleSet();
}

void Velmor_ChartCtl::optShort_Click() {
    set_.Chart_XLong = 0;
    report(files_.writeShared({{chartrec::kXLong, 0}}));
    ScaleSet();
}

void Velmor_ChartCtl::updChartitv_Change() {
    set_.Chart_Period = chartnum::labelInt16(scale_->lblChartitv->text());
    report(files_.writeShared({{chartrec::kPeriod, set_.Chart_Period}}));
    ScaleSet();
}

// The canvas is cleared first because ScaleSet only draws over it, and the grid lines of the old
// division count would remain. The X scale and period handlers skip this: their vertical lines
// stay in place and only the texts below change.
void Velmor_ChartCtl::UpDown1_Change() {
    set_.Chart_YDiv = chartnum::labelInt16(scale_->Lbl_Y->text());
    report(files_.writeShared({{chartrec::kYDiv, set_.Chart_YDiv}}));
    plot_->picCanbus()->clear();
    ScaleSet();
}

// Runs after the spinner has already changed the label. If low is 100 and high arrives as 100, the
// high label goes back to yHighNow_, say 110, and that value is then read back from the label and
// stored. Only the stepped limit is restored, never the other one.
void Velmor_ChartCtl::yStep(bool high) {
    QLabel *label = high ? scale_->lblSH : scale_->lblSL;
    const int16_t hi = chartnum::labelInt16(scale_->lblSH->text());
    const int16_t lo = chartnum::labelInt16(scale_->lblSL->text());
    if (lo >= hi) // the step is taken back; the restored value is still written
        label->setText(QString::number(high ? yHighNow_ : yLowNow_));
    const int16_t value = chartnum::labelInt16(label->text());
    if (high) {
        yHighNow_ = value;
        set_.Chart_YHigh = value;
    } else {
        yLowNow_ = value;
        set_.Chart_YLow = value;
    }
    report(files_.writeShared({{high ? chartrec::kYHigh : chartrec::kYLow, value}}));
    plot_->picCanbus()->clear();
    ScaleSet();
}

void Velmor_ChartCtl::updSH_Change() {
    yStep(true);
}

void Velmor_ChartCtl::updSL_Change() {
    yStep(false);
}

// --- Y limits by number entry ---

Setting3_Disp *Velmor_ChartCtl::yLimitDialog() {
    if (!yDialog_)
        yDialog_ = std::make_unique<Setting3_Disp>(*this, this);
    return yDialog_.get();
}

void Velmor_ChartCtl::openYLimit(int16_t sel) {
    Prompt::beep();
    // Set before the entry is shown, because it tells which limit is being edited: 0 for high, 1
    // for low.
    yLimitSel_ = sel;
    Setting3_Disp &dialog = *yLimitDialog();
    dialog.prepare(chartnum::labelInt16((sel == 0 ? scale_->lblSH : scale_->lblSL)->text()));
    if (dialogRunner_)
        dialogRunner_(dialog);
    else
        dialog.exec();
}

void Velmor_ChartCtl::lblSH_Click() {
    openYLimit(0);
}

void Velmor_ChartCtl::lblSL_Click() {
    openYLimit(1);
}

// Going through the text setter updates the label and the limit in the same way as a property
// write; set_ and the files are then brought up to date here.
void Velmor_ChartCtl::storeYHigh(int value) {
    setYScaleHigh(QString::number(value));
    set_.Chart_YHigh = value;
    report(files_.writeShared({{chartrec::kYHigh, value}}));
}

void Velmor_ChartCtl::storeYLow(int value) {
    setYScaleLow(QString::number(value));
    set_.Chart_YLow = value;
    report(files_.writeShared({{chartrec::kYLow, value}}));
}

// --- Start-up ---

void Velmor_ChartCtl::system_init() {
    // Both files carry the shared scale settings, and the SV file is handled second, so its values
    // are the ones that remain in set_. Colours are separate: each file supplies those of its own
    // kind.
    for (ChartTrace kind : {ChartTrace::Pv, ChartTrace::Sv}) {
        ChartRecordImage image;
        switch (files_.readAll(kind, image)) {
        case ChartFiles::ReadStatus::Missing:
            // A new file with the defaults; its shared values replace what the other held.
            set_.resetShared();
            report(files_.writeAll(kind, image));
            break;
        case ChartFiles::ReadStatus::Short:
            // The records it has are kept, the rest take their defaults and the file is
            // completed so that it is whole from now on.
            emit settingsFileProblem(LoadResString(MsgId::ChartFileShort)
                                         .arg(files_.path(kind), QString::number(chartrec::kFileBytes)));
            report(files_.writeAll(kind, image));
            set_.takeShared(image);
            break;
        case ChartFiles::ReadStatus::Unreadable:
            report(false, true); // the defaults, and the file left alone
            set_.takeShared(image);
            break;
        case ChartFiles::ReadStatus::Ok:
            set_.takeShared(image);
            break;
        }
        for (int ch = 0; ch < kChannels; ++ch)
            set_.colors(kind)[ch] = image[chartrec::kColorFirst + ch - 1];
    }
    // The scale computation divides by the divisions and the Y span: values it cannot work
    // with take their defaults (the files keep what they hold until the next change).
    if (set_.sanitize())
        emit settingsFileProblem(LoadResString(MsgId::ChartSettingsOutOfRange));

    // The setters run only after sanitize, so the controls never receive a division count or Y
    // span that the scale computation cannot use.
    setYScaleDivision(QString::number(set_.Chart_YDiv));
    if (set_.Chart_XLong != 0)
        setXScaleLong(true);
    else
        setXScaleShort(true);
    setXScaleTime(QString::number(set_.Chart_Period));
    setYScaleHigh(QString::number(set_.Chart_YHigh));
    setYScaleLow(QString::number(set_.Chart_YLow));
    // Comes last because painting the buttons and legend needs the colours loaded above. It reads
    // both files again for the selection flags, which the loop did not take from its images; a
    // file that was missing has been written by then if that write succeeded.
    color_set();
}

} // namespace zdk
