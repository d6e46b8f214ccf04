/*
 * Draws one channel's vertical bar gauge and turns clicks on its two scale labels into requests to
 * edit a limit. The property setters store a number or a label text; SetValue() reads the limits
 * back out of those texts, places the bar and writes the value text; Redraw() lays out strip and
 * ticks for the present size and then runs SetValue(). Geometry is held in twips and becomes
 * pixels only for painting, repaint areas and hit tests. The private writers compare with the
 * shown state first, so writing the same state again costs no repaint.
 */
#include "BarGr.h"

#include "BgrColor.h"
#include "ControlText.h"
#include "CoreUi.h"
#include "MessageIds.h"
#include "PropertyBag.h"
#include "SharedData.h"
#include "StringTable.h"
#include "TwipsScale.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QtDebug>

namespace zdk {

namespace {
// Label places in twips: left, top, width, height (tops of Min and Value follow the height).
constexpr double kIndexLeft = 150, kIndexTop = 30, kIndexWidth = 360, kIndexHeight = 180;
constexpr double kScaleLeft = 75, kMaxTop = 215, kScaleWidth = 450, kScaleHeight = 180;
// Min and Value hang from the bottom edge. In a gauge 3000 twips high Min covers 2505 to 2685 and
// Value 2715 to 2955, while the strip ends at 2520: Min overlaps its lowest 15 twips.
constexpr double kMinFromBottom = 495;
constexpr double kValueLeft = 45, kValueFromBottom = 285, kValueWidth = 480, kValueHeight = 240;
// The strip: left 30, top 400, two thirds of the width, height SH - 880.
constexpr double kBackLeft = 30, kBackTop = 400, kBackHeightLoss = 880;
// The bar stands 30 twips inside the strip on every side; tick marks are 60 twips long.
constexpr double kInset = 30, kTickLength = 60;
// The status bits that may colour the bar. Others are masked off first, so they cannot turn a lone
// alarm into a combination.
constexpr int kAlarmMask = StatAlarm1 | StatLoopBreak | StatOverscale | StatUnderscale; // &H384

// Doubles as a marker: SetValue() takes this text in the channel label as "no channel yet" and
// writes 1 over it.
const QString kInitialText = QStringLiteral("8888");
} // namespace

BarGr::BarGr(QWidget *parent) : QWidget(parent) {
    initialize();
}

// The tables are stored before initialize() runs, because the SetValue() calls in there already
// look up the channel's overscale bit.
BarGr::BarGr(SharedTables *tables, QWidget *parent) : QWidget(parent), tables_(tables) {
    initialize();
}

void BarGr::initialize() {
    // Qt no longer clears the background, so paintEvent() has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events come only while a button is held and the hand cursor over the
    // limit labels would not follow the pointer.
    setMouseTracking(true);
    const TwipsScale s(this);
    setMinimumSize(s.ceilX(kMinWidthTwips), s.ceilY(kMinHeightTwips));
    resize(sizeHint());

    indexText_ = maxText_ = minText_ = valueText_ = kInitialText;
    // A hidden widget gets its resize event only when it is shown, so the geometry is worked out
    // here. It must stand before the setters below: setValue() sizes the bar from back_, and the
    // label writers place their repaints with sh_.
    sw_ = s.widthTwips(width());
    sh_ = s.heightTwips(height());
    back_ = QRectF(kBackLeft, kBackTop, sw_ * 2 / 3, sh_ - kBackHeightLoss);
    bar_ = QRectF(back_.left() + kInset, back_.bottom() - kInset, back_.width() - 2 * kInset, 0);

    // NumDecimals is still 0 here, so the scale texts come out as "0" and "100".
    setMin(0);
    setMax(100);
    setValue(50);
    // Puts "0" in the channel label; the SetValue() at the end of Redraw() turns it into "1" and,
    // with one decimal by then, the value text into "50.0".
    setNrPM(0);
    setNumDecimals(1);
    setNrIntervals(10);
    Redraw();
}

// Only the pointer is kept, so the tables must outlive the gauge's use of them. Nothing is
// redrawn: the overscale text follows at the next SetValue(), the alarm colours at the next
// setAlarmstatas().
void BarGr::setSharedTables(SharedTables *tables) {
    tables_ = tables;
}

// --- Properties ---

void BarGr::setTipText(const QString &text) {
    tipText_ = text;
    emit propertyChanged(QStringLiteral("TipText"));
}

int BarGr::NrPM() const {
    // Clamped for the caller only: a label still showing "8888" reads as 255, while channelIndex()
    // works with the unclamped number.
    return int(qBound(0.0, leadingNumber(indexText_), 255.0));
}

void BarGr::setNrPM(int number) {
    // A refused number leaves the label alone and raises no propertyChanged.
    if (number < 0 || number > 255)
        return;
    setIndexText(QString::number(number));
    emit propertyChanged(QStringLiteral("NrPM"));
}

int BarGr::withinLimit(int value, int limit, const QString &warning) {
    if (value > limit) {
        // The warning goes out while the old setting is still in force; the caller stores the
        // returned limit afterwards.
        warn(warning);
        return limit;
    }
    return qMax(0, value);
}

void BarGr::setNrIntervals(int intervals) {
    nrIntervals_ = withinLimit(intervals, kMaxIntervals, LoadResString(MsgId::GridsAboveLimit));
    emit propertyChanged(QStringLiteral("NrIntervals"));
}

void BarGr::setNumDecimals(int decimals) {
    numDecimals_ = withinLimit(decimals, kMaxDecimals, LoadResString(MsgId::DecimalsAboveLimit));
    emit propertyChanged(QStringLiteral("NumDecimals"));
}

void BarGr::setValue(float value) {
    // Stored as given, even outside the scale; SetValue() clamps only the drawn fraction.
    value_ = value;
    SetValue();
    emit propertyChanged(QStringLiteral("Value"));
}

void BarGr::setAlarmMin(float value) {
    alarmMin_ = value;
    emit propertyChanged(QStringLiteral("AlarmMin"));
}

void BarGr::setAlarmMax(float value) {
    alarmMax_ = value;
    emit propertyChanged(QStringLiteral("AlarmMax"));
}

float BarGr::Min() const {
    // The label is the only store, so a limit reads back as rounded for display: 12.34 set with
    // one decimal returns 12.3.
    return float(leadingNumber(minText_));
}
float BarGr::Max() const {
    return float(leadingNumber(maxText_));
}

QString BarGr::scaleText(float value, const QString &current) const {
    // With 2 to 5 decimals the present text is handed back, so Min() and Max() go on reading the
    // old limit.
    if (numDecimals_ == 0)
        return floatText(value);
    if (numDecimals_ == 1)
        return fixedText(value, 1);
    return current;
}

void BarGr::setMin(float value) {
    setMinText(scaleText(value, minText_));
    emit propertyChanged(QStringLiteral("Min"));
}

void BarGr::setMax(float value) {
    setMaxText(scaleText(value, maxText_));
    emit propertyChanged(QStringLiteral("Max"));
}

void BarGr::setAlarmstatas(int statusWord) {
    const int m = statusWord & kAlarmMask;
    // Without the tables the alarm colours are their defaults (red).
    const int32_t alm1 = tables_ ? tables_->Alm1_color : kFaultColor;
    const int32_t alm2 = tables_ ? tables_->Alm2_color : kFaultColor;
    // The tests compare the whole masked word, not single bits: alarm 1 together with loop break
    // equals none of the lone cases and ends at alm2.
    int32_t color;
    if (m == 0)
        color = kNormalColor;
    else if (m == StatAlarm1)
        color = alm1;
    else if (m == StatLoopBreak || m == StatOverscale || m == StatUnderscale)
        color = kFaultColor;
    else
        color = alm2;
    setBarColor(color);
}

// --- Methods ---

void BarGr::Redraw() {
    const TwipsScale s(this);
    sw_ = s.widthTwips(width());
    sh_ = s.heightTwips(height());
    back_ = QRectF(kBackLeft, kBackTop, sw_ * 2 / 3, sh_ - kBackHeightLoss);
    // Only the left edge and width follow the strip here; SetValue() below gives the bar its new
    // top and height.
    bar_ = QRectF(back_.left() + kInset, bar_.top(), back_.width() - 2 * kInset, bar_.height());

    // Tick 0 marks the full-scale line, the last one the bar's zero line. Without intervals
    // there is no spacing and no tick is drawn.
    ticks_.clear();
    tickX_ = back_.left() + back_.width();
    if (nrIntervals_ > 0) {
        const double y0 = back_.top() + kInset;
        // At 3000 twips the strip is 2120 high, less 60 for the insets leaves 2060: ten intervals
        // are 206 apart, from 430 down to 2490.
        const double dy = (back_.height() - 2 * kInset) / nrIntervals_;
        for (int i = 0; i <= nrIntervals_; ++i)
            ticks_.append(y0 + i * dy);
    }
    // bar_, back_ and ticks_ were written past the repainting writers, so the whole widget is
    // marked. The paint is queued and already shows what SetValue() sets next.
    update();
    SetValue();
}

void BarGr::SetValue() {
    const float low = Min();
    const float high = Max();
    if (high == low) {
        // No fraction to draw: the bar is hidden (a stale bar would show a level the limits
        // no longer give) and the value text keeps what it shows.
        setBar(bar_, false);
        return;
    }
    // Limits the wrong way round work too: Min 100, Max 0 and Value 25 give -75 / -100 = 0.75.
    double r = (double(value_) - low) / (double(high) - low);
    if (!(r > 0.0)) // also a value that is not a number
        r = 0.0;
    else if (r > 1.0)
        r = 1.0;
    // Half scale on a strip 2120 high gives 0.5 * 2060 = 1030, so the bar runs from 1460 down to
    // 2490, where the last tick stands.
    const double h = r * (back_.height() - 2 * kInset);
    setBar(QRectF(back_.left() + kInset, back_.top() + back_.height() - kInset - h,
                  back_.width() - 2 * kInset, h),
           r > 0.0);

    if (indexText_ == QLatin1String("0") || indexText_ == kInitialText)
        setIndexText(QStringLiteral("1"));
    const int ch = channelIndex();
    if (ch < 0 || ch >= kChannels)
        return; // no such channel: the value text stays as it was
    // Only the text gives way to the dashes; the bar placed above keeps the clamped level.
    const bool overscale = tables_ && (tables_->Stat_data[ch] & StatOverscale);
    setValueText(overscale ? QStringLiteral("----") : fixedText(value_, numDecimals_));
}

int BarGr::channelIndex() const {
    // "12" gives 11, "0" gives -1 and "8888" gives 8887, so callers check the range before
    // indexing a table.
    return int(leadingNumber(indexText_)) - 1;
}

// --- Stored properties ---

void BarGr::ReadProperties(const PropertyBag &bag) {
    // The limits come before Value, which is drawn against them. Their texts take the NumDecimals
    // in force before this call, as the stored one is applied later.
    setMin(bag.readFloat(QStringLiteral("Min"), 0));
    setMax(bag.readFloat(QStringLiteral("Max"), 100));
    setValue(bag.readFloat(QStringLiteral("Value"), 50));
    setAlarmMin(bag.readFloat(QStringLiteral("AlarmMin"), 10));
    setAlarmMax(bag.readFloat(QStringLiteral("AlarmMax"), 90));
    setNrPM(bag.readInt(QStringLiteral("NrPM"), 0, 0, 255));
    setNrIntervals(bag.readInt(QStringLiteral("NrIntervals"), 10, 0, 255));
    setNumDecimals(bag.readInt(QStringLiteral("NumDecimals"), 1, 0, 255));
    setTipText(bag.readText(QStringLiteral("TipText"), QString()));
}

void BarGr::WriteProperties(PropertyBag &bag) const {
    // Min, Max and NrPM are written as their labels read, so rounded limits are what gets stored.
    // The last argument of each call repeats the default in ReadProperties(); change both
    // together.
    bag.writeFloat(QStringLiteral("Min"), Min(), 0);
    bag.writeFloat(QStringLiteral("Max"), Max(), 100);
    bag.writeFloat(QStringLiteral("Value"), value_, 50);
    bag.writeFloat(QStringLiteral("AlarmMin"), alarmMin_, 10);
    bag.writeFloat(QStringLiteral("AlarmMax"), alarmMax_, 90);
    bag.writeInt(QStringLiteral("NrPM"), NrPM(), 0);
    bag.writeInt(QStringLiteral("NrIntervals"), nrIntervals_, 10);
    bag.writeInt(QStringLiteral("NumDecimals"), numDecimals_, 1);
    bag.writeText(QStringLiteral("TipText"), tipText_, QString());
}

// --- Limit labels ---

void BarGr::LMax_Click() {
    limitClick(ItemSVHL, maxText_);
}
void BarGr::LMin_Click() {
    limitClick(ItemSVLL, minText_);
}

void BarGr::limitClick(int item, const QString &labelText) {
    if (ui_)
        ui_->beep();
    else
        QApplication::beep();
    const int ch = channelIndex();
    if (!tables_ || ch < 0 || ch >= kChannels)
        return; // a gauge without a channel opens nothing
    // Set before the auto-tuning check, so a refused click still selects the channel but leaves
    // Set_item alone.
    tables_->Set_ch = int16_t(ch);
    if (tables_->Para_data[ch][ItemAT] == 1)
        return; // auto-tuning runs: its limits are not changed now
    tables_->Set_item = int16_t(item);
    emit limitLabelClicked(ch, item, labelText);
}

// Without a CoreUi the text is logged through "%s", so a percent sign in it is not taken as a
// format code.
void BarGr::warn(const QString &text) {
    if (ui_)
        ui_->messageBox(text, LoadResString(MsgId::WarningTitle), MsgButtons::Ok, MsgIcon::Critical);
    else
        qWarning("%s", qPrintable(text));
}

// --- Shown state ---

QRectF BarGr::partRect(Part part) const {
    switch (part) {
    case Part::Index:
        return QRectF(kIndexLeft, kIndexTop, kIndexWidth, kIndexHeight);
    case Part::Max:
        return QRectF(kScaleLeft, kMaxTop, kScaleWidth, kScaleHeight);
    case Part::Min:
        return QRectF(kScaleLeft, sh_ - kMinFromBottom, kScaleWidth, kScaleHeight);
    case Part::Value:
        return QRectF(kValueLeft, sh_ - kValueFromBottom, kValueWidth, kValueHeight);
    case Part::Back:
        return back_;
    case Part::Bar:
        return bar_;
    case Part::Surface:
        break;
    }
    return QRectF(0, 0, sw_, sh_);
}

BarGr::Part BarGr::partAt(const QPoint &pos) const {
    const TwipsScale s(this);
    // The order decides overlaps: Min wins over the strip's lower end, and the bar, which lies
    // inside the strip, comes before it. A hidden bar is skipped because bar_ may still hold its
    // last rectangle.
    for (Part p : {Part::Max, Part::Min, Part::Index, Part::Value, Part::Bar, Part::Back}) {
        if (p == Part::Bar && !barShown_)
            continue;
        if (s.rect(partRect(p)).contains(pos))
            return p;
    }
    return Part::Surface;
}

void BarGr::updateTextRow(const QRectF &labelRect) {
    // Texts are centred on their label and may run past its ends: repaint the whole row.
    const QRect r = TwipsScale(this).rect(labelRect);
    update(QRect(0, r.top() - 1, width(), r.height() + 2));
}

void BarGr::setIndexText(const QString &text) {
    if (text == indexText_)
        return;
    indexText_ = text;
    updateTextRow(partRect(Part::Index));
}

void BarGr::setMaxText(const QString &text) {
    if (text == maxText_)
        return;
    maxText_ = text;
    updateTextRow(partRect(Part::Max));
}

void BarGr::setMinText(const QString &text) {
    if (text == minText_)
        return;
    minText_ = text;
    updateTextRow(partRect(Part::Min));
}

void BarGr::setValueText(const QString &text) {
    if (text == valueText_)
        return;
    valueText_ = text;
    updateTextRow(partRect(Part::Value));
}

void BarGr::setBar(const QRectF &rect, bool shown) {
    if (rect == bar_ && shown == barShown_)
        return;
    const TwipsScale s(this);
    // The old area is marked before bar_ is overwritten; otherwise a shrinking bar would leave its
    // upper end on the screen.
    if (barShown_)
        update(s.rect(bar_));
    bar_ = rect;
    barShown_ = shown;
    if (barShown_)
        update(s.rect(bar_));
}

void BarGr::setBarColor(int32_t bgr) {
    if (bgr == barColor_)
        return;
    barColor_ = bgr;
    if (barShown_)
        update(TwipsScale(this).rect(bar_));
}

// --- Qt events ---

QSize BarGr::sizeHint() const {
    const TwipsScale s(this);
    // At 96 dpi, 15 twips to the pixel, this is 40 by 200 pixels.
    return QSize(s.ceilX(600), s.ceilY(3000));
}

QSize BarGr::minimumSizeHint() const {
    const TwipsScale s(this);
    return QSize(s.ceilX(kMinWidthTwips), s.ceilY(kMinHeightTwips));
}

void BarGr::paintEvent(QPaintEvent *) {
    const TwipsScale s(this);
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.fillRect(s.rect(back_), colorFromBgr(kBackColor));
    if (barShown_)
        p.fillRect(s.rect(bar_), colorFromBgr(barColor_));

    p.setPen(palette().windowText().color());
    const int x0 = s.x(tickX_);
    // drawLine() includes its end pixel, hence the -1: 60 twips at 96 dpi are 4 pixels, x0 to x0 +
    // 3. The qMax keeps at least one pixel at coarse resolutions.
    const int x1 = qMax(x0, s.x(tickX_ + kTickLength) - 1);
    for (double y : ticks_)
        p.drawLine(x0, s.y(y), x1, s.y(y));

    QFont f = font();
    // Text size follows the screen resolution, not the gauge's size: 10 pixels at 96 dpi, with a
    // floor of 8 to stay readable.
    f.setPixelSize(qMax(8, s.y(150)));
    p.setFont(f);
    const int flags = Qt::AlignCenter | Qt::TextDontClip;
    p.drawText(s.rect(partRect(Part::Index)), flags, indexText_);
    p.drawText(s.rect(partRect(Part::Max)), flags, maxText_);
    p.drawText(s.rect(partRect(Part::Min)), flags, minText_);
    f.setPixelSize(qMax(9, s.y(180)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(s.rect(partRect(Part::Value)), flags, valueText_);
}

void BarGr::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Redraw();
}

void BarGr::mousePressEvent(QMouseEvent *event) {
    // Pressing another button while the left one is down stores -1 and so cancels the pending
    // click.
    pressed_ = event->button() == Qt::LeftButton ? int(partAt(event->position().toPoint())) : -1;
    QWidget::mousePressEvent(event);
}

void BarGr::mouseReleaseEvent(QMouseEvent *event) {
    const int pressed = pressed_;
    // Cleared before the checks, so no way out of this method leaves an old press behind.
    pressed_ = -1;
    if (event->button() != Qt::LeftButton || pressed < 0 || !rect().contains(event->position().toPoint()))
        return QWidget::mouseReleaseEvent(event);
    const Part part = partAt(event->position().toPoint());
    // Labels count a click only when the button comes up over the label it went down on.
    const bool onLabel = part == Part::Max || part == Part::Min;
    // Going down on Max and up on Min, or down on the strip and up on Max, does nothing; down on
    // the strip and up on the bar still counts as Click().
    if ((onLabel || Part(pressed) == Part::Max || Part(pressed) == Part::Min) && int(part) != pressed)
        return;
    if (part == Part::Max)
        LMax_Click();
    else if (part == Part::Min)
        LMin_Click();
    else
        emit Click();
}

void BarGr::mouseMoveEvent(QMouseEvent *event) {
    const Part part = partAt(event->position().toPoint());
    const bool hand = part == Part::Max || part == Part::Min;
    if (hand != handCursor_) {
        handCursor_ = hand;
        if (hand)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

bool BarGr::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip && !tipText_.isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Elsewhere on the gauge the event goes on to QWidget, which shows the widget's own tool
        // tip.
        if (partAt(help->pos()) == Part::Index) {
            QToolTip::showText(help->globalPos(), tipText_, this,
                               TwipsScale(this).rect(partRect(Part::Index)));
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace zdk
