// Construction, texts, properties and the legend of the trend chart.
#include "Velmor_ChartCtl.h"

#include "ChannelNames.h"
#include "ChartCanvas.h"
#include "ChartLegend.h"
#include "ChartNumbers.h"
#include "ChartPlotArea.h"
#include "ChartPropertyNames.h"
#include "ChartScalePanel.h"
#include "ChartSelectPanel.h"
#include "ChartUpDown.h"
#include "ChartWrapButton.h"
#include "Setting3_Disp.h"
#include "SettingsStore.h"
#include "StringTable.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zdk {

namespace {
constexpr int kTextError = 417;  // "Error"
constexpr int kTextStandby = 20; // "Chart standby"
constexpr int kTextRun = 21;     // "Chart run"
// Timer interval in milliseconds that holds until setCharttime brings a period of at least 1.
constexpr int kDesignInterval = 1000;

const QString &dashes() {
    static const QString text = QStringLiteral("----");
    return text;
}

bool validChannel(int ch) {
    return ch >= 0 && ch < kChannels;
}

// The caption getters return references, so an invalid channel needs an empty string that outlives
// the call.
const QString &emptyText() {
    static const QString text;
    return text;
}
} // namespace

// The child widgets have to exist before the signals are connected, and applyCaptions comes at the
// end because it writes into the plot, the scale panel and the selection panel.
Velmor_ChartCtl::Velmor_ChartCtl(SharedTables &tables, QWidget *parent) : QWidget(parent), t(tables) {
    plot_ = new ChartPlotArea(this);
    scale_ = new ChartScalePanel(this);
    legend_ = new ChartLegend(this);
    // Belongs to no layout, since it covers the whole control when shown; resizeEvent gives it its
    // geometry. Being created after its siblings, it also lies on top of them.
    select_ = new ChartSelectPanel(this);
    select_->hide();

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(plot_, 1);
    top->addWidget(scale_);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    column->addLayout(top, 1);
    column->addWidget(legend_);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("timChart"));
    timer_->setInterval(kDesignInterval);
    connect(timer_, &QTimer::timeout, this, &Velmor_ChartCtl::timChart_Timer);

    ChartScalePanel &s = *scale_;
    connect(s.cmdRUN, &QPushButton::clicked, this, &Velmor_ChartCtl::cmdRUN_Click);
    connect(s.cmdStop, &QPushButton::clicked, this, &Velmor_ChartCtl::cmdStop_Click);
    connect(s.cmdChartsel, &QPushButton::clicked, this, &Velmor_ChartCtl::cmdChartsel_Click);
    // clicked, unlike toggled, is not emitted by setChecked, so the property setters can change
    // the options without coming back through onOptionClicked.
    connect(s.optShort, &QRadioButton::clicked, this, [this](bool on) { onOptionClicked(true, on); });
    connect(s.optLong, &QRadioButton::clicked, this, [this](bool on) { onOptionClicked(false, on); });
    connect(s.updChartitv, &ChartUpDown::changed, this, &Velmor_ChartCtl::updChartitv_Change);
    connect(s.updSH, &ChartUpDown::changed, this, &Velmor_ChartCtl::updSH_Change);
    connect(s.updSL, &ChartUpDown::changed, this, &Velmor_ChartCtl::updSL_Change);
    connect(s.UpDown1, &ChartUpDown::changed, this, &Velmor_ChartCtl::UpDown1_Change);
    // QLabel has no clicked signal; eventFilter makes clicks out of the mouse events of these two
    // labels.
    s.lblSH->installEventFilter(this);
    s.lblSL->installEventFilter(this);

    // The panel has already added its tabs by now, so the currentChanged of the first added tab
    // does not reach the handler.
    connect(select_->TabStrip2(), &QTabBar::currentChanged, this, &Velmor_ChartCtl::TabStrip2_Click);
    connect(select_, &ChartSelectPanel::traceClicked, this, &Velmor_ChartCtl::traceButtonClicked);
    connect(select_->cmdColor(), &QPushButton::clicked, this, &Velmor_ChartCtl::cmdColor_Click);
    connect(select_->cmdSelend(), &QPushButton::clicked, this, &Velmor_ChartCtl::cmdSelend_Click);

    // All channels of each trace kind start as selected; traceSelected takes any value other than
    // 0 as selected.
    for (Trace &trace : traces_)
        trace.sel.fill(1);
    UserControl_InitProperties();
    applyCaptions();
}

Velmor_ChartCtl::~Velmor_ChartCtl() = default;

// channelName asks nameSource_ before the store, so the source has to be cleared for the new store
// to count. The legend is not redrawn here and shows the new names from the next refreshLegend on.
void Velmor_ChartCtl::setSettingsStore(SettingsStore *store) {
    store_ = store;
    nameSource_ = nullptr;
}

// The name source wins over the store, and the store over the built-in default, which also serves
// as the store's fallback for a missing name.
QString Velmor_ChartCtl::channelName(int ch) const {
    if (nameSource_)
        return nameSource_(ch);
    if (store_)
        return store_->get(ChannelNames::valueName(ch), ChannelNames::defaultName(ch));
    return ChannelNames::defaultName(ch);
}

ChartCanvas *Velmor_ChartCtl::picCanbus() const {
    return plot_->picCanbus();
}

// The geometry is followed even while the panel is hidden, so it already fits when it is shown.
void Velmor_ChartCtl::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    select_->setGeometry(rect());
}

// A click counts when the left button is released with the pointer still inside the label, so
// dragging off the label cancels it. The cast to QWidget relies on the filter being installed on
// widgets only.
bool Velmor_ChartCtl::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        auto *label = static_cast<QWidget *>(watched);
        // An event filter runs before QWidget discards the mouse events of a disabled widget, so
        // the enabled state has to be tested here.
        if (label->isEnabled() &&
            label->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            if (watched == scale_->lblSH)
                lblSH_Click();
            else if (watched == scale_->lblSL)
                lblSL_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Velmor_ChartCtl::applyCaptions() {
    ChartScalePanel &s = *scale_;
    s.frmXScale->setTitle(LoadResString(658));
    s.optShort->setText(LoadResString(659));
    s.optLong->setText(LoadResString(660));
    s.lblChartSpeed->setText(LoadResString(661));
    s.lblSec->setText(LoadResString(662));
    s.frmYScale->setTitle(LoadResString(663));
    s.lblHi->setText(LoadResString(664));
    s.lblLo->setText(LoadResString(665));
    s.Label2->setText(LoadResString(674));
    s.cmdRUN->setText(LoadResString(666));
    s.cmdStop->setText(LoadResString(667));
    plot_->lblXscal(11)->setText(LoadResString(700));
    s.cmdChartsel->setCaption(LoadResString(668));
    select_->caption()->setText(LoadResString(669));
    select_->heading(ChartTrace::Pv)->setText(LoadResString(670));
    select_->heading(ChartTrace::Sv)->setText(LoadResString(671));
    select_->cmdColor()->setCaption(LoadResString(672));
    select_->cmdSelend()->setText(LoadResString(673));
    // These three are kept in members because they are needed again later: refreshLegend shows
    // errorText_ for channels with a communication error, and the state label switches between the
    // other two.
    errorText_ = LoadResString(kTextError);
    runText_ = LoadResString(kTextRun);
    standbyText_ = LoadResString(kTextStandby);
    // Chosen by the run flag, so loading the captions again during a run does not put the standby
    // text back. It has to follow the loads above.
    s.lblMsg->setText(runFlag_ == 1 ? runText_ : standbyText_);
}

QString Velmor_ChartCtl::stateText() const {
    return scale_->lblMsg->text();
}

// --- Scalar properties ---

void Velmor_ChartCtl::setChartMaxCh(int16_t value) {
    maxCh_ = value;
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::ChartMaxCh));
    refreshLegend();
}

// On a running timer setInterval starts a new wait, so the next tick comes a full new period after
// this call.
void Velmor_ChartCtl::setCharttime(int32_t ms) {
    chartTime_ = ms;
    // A period below 1 ms would make the timer fire at every pass of the event loop; the
    // timer keeps its interval then (the property still holds the value).
    if (ms >= 1)
        timer_->setInterval(ms);
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::Charttime));
}

bool Velmor_ChartCtl::XScaleLong() const {
    return scale_->optLong->isChecked();
}

bool Velmor_ChartCtl::XScaleShort() const {
    return scale_->optShort->isChecked();
}

// Only a change from off to on clears the other option and runs optLong_Click, which is why the
// old state is read first. Setting true twice runs the handler once; setting false only clears
// this option and can leave both off. ChangeNotify is emitted in each of these cases.
void Velmor_ChartCtl::setXScaleLong(bool on) {
    const bool wasOn = scale_->optLong->isChecked();
    scale_->optLong->setChecked(on);
    if (on && !wasOn) {
        scale_->optShort->setChecked(false);
        optLong_Click();
    }
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::XScaleLong));
}

// The counterpart of setXScaleLong with the same rules. The handler is called directly because
// setChecked emits no clicked signal.
void Velmor_ChartCtl::setXScaleShort(bool on) {
    const bool wasOn = scale_->optShort->isChecked();
    scale_->optShort->setChecked(on);
    if (on && !wasOn) {
        scale_->optLong->setChecked(false);
        optShort_Click();
    }
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::XScaleShort));
}

// Does the work of the switched-off auto-exclusion. checked is the state after the click: with the
// long option selected, a click on the short one arrives as true, true, clears the long option and
// runs optShort_Click. A click on the short option again arrives with checked false and is undone
// without running a handler.
void Velmor_ChartCtl::onOptionClicked(bool isShort, bool checked) {
    QRadioButton *self = isShort ? scale_->optShort : scale_->optLong;
    QRadioButton *other = isShort ? scale_->optLong : scale_->optShort;
    if (!checked) { // a click on the selected option keeps it selected
        self->setChecked(true);
        return;
    }
    other->setChecked(false);
    if (isShort)
        optShort_Click();
    else
        optLong_Click();
}

QString Velmor_ChartCtl::XScaleTime() const {
    return scale_->lblChartitv->text();
}

// The text is taken as it stands, without a numeric check. Writing the label does not emit the
// spinner's changed signal, so updChartitv_Change does not run from here.
void Velmor_ChartCtl::setXScaleTime(const QString &seconds) {
    scale_->lblChartitv->setText(seconds);
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::XScaleTime));
}

QString Velmor_ChartCtl::YScaleHigh() const {
    return scale_->lblSH->text();
}

QString Velmor_ChartCtl::YScaleLow() const {
    return scale_->lblSL->text();
}

// The label takes the text before it is converted. If the conversion fails, the label shows the
// new text, yHighNow_ keeps the last valid limit, and neither the notification nor ScaleSet
// follows; the return value false reports this.
bool Velmor_ChartCtl::setYScaleHigh(const QString &text) {
    scale_->lblSH->setText(text);
    const std::optional<int16_t> v = chartnum::toInt16(text);
    if (!v)
        return false;
    yHighNow_ = *v;
    // yHighNow_ is already new at this point, but a directly connected slot runs before ScaleSet.
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::YScaleHigh));
    ScaleSet();
    return true;
}

// Follows the same course as setYScaleHigh. Neither setter compares the two limits with each
// other; Setting3_Disp does so before it stores one.
bool Velmor_ChartCtl::setYScaleLow(const QString &text) {
    scale_->lblSL->setText(text);
    const std::optional<int16_t> v = chartnum::toInt16(text);
    if (!v)
        return false;
    yLowNow_ = *v;
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::YScaleLow));
    ScaleSet();
    return true;
}

QString Velmor_ChartCtl::YScaleDivision() const {
    return scale_->Lbl_Y->text();
}

void Velmor_ChartCtl::setYScaleDivision(const QString &text) {
    scale_->Lbl_Y->setText(text);
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::YScaleDivision));
}

// --- Per-channel properties ---

const QString &Velmor_ChartCtl::PvCaption(int ch) const {
    return validChannel(ch) ? pvText_[ch] : emptyText();
}

const QString &Velmor_ChartCtl::SvCaption(int ch) const {
    return validChannel(ch) ? svText_[ch] : emptyText();
}

int16_t Velmor_ChartCtl::StatCaption(int ch) const {
    return validChannel(ch) ? statValue_[ch] : 0;
}

// Over- or underscale replaces the value by dashes for display only. pvText_ keeps the real text,
// which shows again at the next update once the status bits are clear. The channel is not checked
// here, so callers must pass a valid one.
const QString &Velmor_ChartCtl::pvShown(int ch) const {
    return (t.Stat_data[ch] & (StatOverscale | StatUnderscale)) ? dashes() : pvText_[ch];
}

void Velmor_ChartCtl::setPvCaption(int ch, const QString &text) {
    if (!validChannel(ch))
        return;
    const int page = legend_->page();
    pvText_[ch] = text;
    // Pages count from 1 and slots from 0. Were kSlots 10, channel 23 would be on page 23 / 10 + 1
    // = 3 in slot 3. A channel on another page is only stored, and refreshLegend shows it when its
    // page is drawn.
    if (page == ch / ChartLegend::kSlots + 1)
        legend_->setPvText(ch % ChartLegend::kSlots, pvShown(ch));
    // The trace gets the text as handed in, not the dashes that the legend may show.
    traces_[int(ChartTrace::Pv)].input[ch] = text;
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::PvCaption, ch));
}

// Works like setPvCaption, except that the legend shows the text unchanged, whatever the channel's
// status bits say.
void Velmor_ChartCtl::setSvCaption(int ch, const QString &text) {
    if (!validChannel(ch))
        return;
    const int page = legend_->page();
    svText_[ch] = text;
    if (page == ch / ChartLegend::kSlots + 1)
        legend_->setSvText(ch % ChartLegend::kSlots, text);
    traces_[int(ChartTrace::Sv)].input[ch] = text;
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::SvCaption, ch));
}

// Stores and notifies only. The dashes in the legend depend on t.Stat_data, not on this value, so
// the legend needs no update.
void Velmor_ChartCtl::setStatCaption(int ch, int16_t value) {
    if (!validChannel(ch))
        return;
    statValue_[ch] = value;
    emit ChangeNotify(ChartPropertyNames::name(ChartProperty::StatCaption, ch));
}

const QString &Velmor_ChartCtl::pvInput(int ch) const {
    return validChannel(ch) ? traces_[int(ChartTrace::Pv)].input[ch] : emptyText();
}

const QString &Velmor_ChartCtl::svInput(int ch) const {
    return validChannel(ch) ? traces_[int(ChartTrace::Sv)].input[ch] : emptyText();
}

bool Velmor_ChartCtl::traceSelected(ChartTrace kind, int ch) const {
    // The channel check has to come first, as it guards the array access; an invalid channel
    // counts as not selected.
    return validChannel(ch) && traces_[int(kind)].sel[ch] != 0;
}

// --- By name ---

bool Velmor_ChartCtl::setPropertyByName(QStringView name, const QVariant &value) {
    // The first switch deals with the channel texts, numbers and options, each with its own
    // conversion. The remaining properties leave it by break and share the conversion to text
    // below. A value that cannot be converted to the type a property needs returns false before
    // its setter is called.
    const ChartPropertyId id = ChartPropertyNames::parse(name);
    switch (id.property) {
    case ChartProperty::Unknown:
        return false;
    case ChartProperty::PvCaption:
    case ChartProperty::SvCaption: {
        if (!value.canConvert<QString>())
            return false;
        const QString text = value.toString();
        if (id.property == ChartProperty::PvCaption)
            setPvCaption(id.ch, text);
        else
            setSvCaption(id.ch, text);
        return true;
    }
    case ChartProperty::StatCaption:
    case ChartProperty::ChartMaxCh: {
        const std::optional<int16_t> v = chartnum::variantToInt16(value);
        if (!v)
            return false;
        if (id.property == ChartProperty::StatCaption)
            setStatCaption(id.ch, *v);
        else
            setChartMaxCh(*v);
        return true;
    }
    case ChartProperty::Charttime: {
        const std::optional<int32_t> v = chartnum::variantToInt32(value);
        if (v)
            setCharttime(*v);
        return bool(v);
    }
    case ChartProperty::XScaleLong:
    case ChartProperty::XScaleShort: {
        const std::optional<bool> v = chartnum::variantToBool(value);
        if (!v)
            return false;
        if (id.property == ChartProperty::XScaleLong)
            setXScaleLong(*v);
        else
            setXScaleShort(*v);
        return true;
    }
    default:
        break;
    }
    if (!value.canConvert<QString>())
        return false;
    const QString text = value.toString();
    switch (id.property) {
    case ChartProperty::YScaleHigh:
        // False can also come from the setter itself: the text has then reached the label, but it
        // was no usable number.
        return setYScaleHigh(text);
    case ChartProperty::YScaleLow:
        return setYScaleLow(text);
    case ChartProperty::YScaleDivision:
        setYScaleDivision(text);
        return true;
    case ChartProperty::XScaleTime:
        setXScaleTime(text);
        return true;
    default:
        return false;
    }
}

// Reads what setPropertyByName writes; an unknown name gives an invalid QVariant.
QVariant Velmor_ChartCtl::propertyByName(QStringView name) const {
    const ChartPropertyId id = ChartPropertyNames::parse(name);
    switch (id.property) {
    case ChartProperty::PvCaption:
        return PvCaption(id.ch);
    case ChartProperty::SvCaption:
        return SvCaption(id.ch);
    case ChartProperty::StatCaption:
        // fromValue keeps the 16-bit type in the QVariant; passed directly, the value would be
        // promoted to int.
        return QVariant::fromValue<qint16>(StatCaption(id.ch));
    case ChartProperty::ChartMaxCh:
        return QVariant::fromValue<qint16>(maxCh_);
    case ChartProperty::Charttime:
        return QVariant::fromValue<qint32>(chartTime_);
    case ChartProperty::XScaleLong:
        return XScaleLong();
    case ChartProperty::XScaleShort:
        return XScaleShort();
    case ChartProperty::YScaleHigh:
        return YScaleHigh();
    case ChartProperty::YScaleLow:
        return YScaleLow();
    case ChartProperty::YScaleDivision:
        return YScaleDivision();
    case ChartProperty::XScaleTime:
        return XScaleTime();
    case ChartProperty::Unknown:
        break;
    }
    return {};
}

// --- Legend ---

void Velmor_ChartCtl::refreshLegend() {
    // Redraws the whole page in view from the shared flags, the names, the colours and the stored
    // texts.
    const int page = legend_->page();
    const int base = (page - 1) * ChartLegend::kSlots;
    // The last page may have fewer channels than slots. Were there 95 channels and 10 slots, page
    // 10 would have base 90 and last = min(95 - 1 - 90, 9) = 4, so slots 0 to 4 are filled.
    const int last = qMin(kChannels - 1 - base, ChartLegend::kSlots - 1);
    for (int slot = 0; slot <= last; ++slot) {
        const int ch = base + slot;
        // Not connected is tested before the communication error, so a channel with both flags set
        // is hidden and shows no error.
        if (t.NotConnect_flag[ch] != 0)
            legend_->hideSlot(slot);
        else if (t.CommErr_flag[ch] != 0)
            legend_->showError(slot, channelName(ch), errorText_);
        else
            legend_->showValues(slot, channelName(ch), set_.Pv_color[ch], set_.Sv_color[ch]);
        // The page's texts as last set: a page the operator has just picked is complete at
        // this step even when the refresh hands over only texts that changed.
        legend_->setPvText(slot, pvShown(ch));
        legend_->setSvText(slot, svText_[ch]);
    }
    // The slots are shared by all pages and may still show channels of the page seen before, so
    // those past the last channel are hidden.
    for (int slot = last + 1; slot < ChartLegend::kSlots; ++slot)
        legend_->hideSlot(slot);
}

} // namespace zdk
