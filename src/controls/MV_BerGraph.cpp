/*
 * Turns property writes into a painted bar: a value becomes text, the text a clamped width, and
 * the changed rectangle a repaint request that paintEvent later serves by converting twips to
 * pixels. Two states live side by side, the kept properties (mvValue_, mvColor_) and the shown
 * ones (text1_, bar_, barColor_). Loading a stored set resets the shown ones and fills the kept
 * ones, so the two can differ until the next write. Accepted property writes end with
 * ChangeNotify, while ReadProperties assigns the fields directly and emits nothing.
 */
#include "MV_BerGraph.h"

#include "BgrColor.h"
#include "ControlText.h"
#include "PropertyBag.h"
#include "TwipsScale.h"

#include <QColor>
#include <QPainter>
#include <cmath>

namespace zdk {

namespace {
// Tick marks: 0 % .. 100 % in steps of 10 %, at x = 340 + 200 k, from y 490 to 600.
constexpr double kTick0X = 340, kTickStep = 200, kTickTop = 490, kTickBottom = 600;
// Captions under the ticks of 0 %, 50 % and 100 %.
constexpr double kCaptionTop = 600, kCaptionWidth = 400, kCaptionHeight = 200;
} // namespace

MV_BerGraph::MV_BerGraph(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // This snapshot is the default for both reading and writing Font, so an unchanged font is left
    // out of the stored set.
    ambientFont_ = font_ = font();
    resize(sizeHint());
    // A new bar: the value text "0" puts the bar on the 0 % mark, at the frame's corner.
    setValueText(QStringLiteral("0"));
    // Keeps the 100 twips width that the value text "0" has just set, (0 + 50) * 2, and moves only
    // the corner from 241, 121 to 240, 120.
    setBar(QRectF(kFrameLeft, kFrameTop, bar_.width(), bar_.height()));
}

// --- Kept and stored only ---

template <typename T> void MV_BerGraph::keep(T &field, const T &value, const char *name) {
    // Stored before the signal goes out, so a slot that reads the property back sees the new
    // value; an equal value is announced too.
    field = value;
    emit ChangeNotify(QLatin1String(name));
}

void MV_BerGraph::setBackColor(qint32 color) {
    keep(backColor_, color, "BackColor");
}
void MV_BerGraph::setForeColor(qint32 color) {
    keep(foreColor_, color, "ForeColor");
}
void MV_BerGraph::setEnabledProperty(bool enabled) {
    keep(enabled_, enabled, "Enabled");
}
void MV_BerGraph::setFontProperty(const QFont &font) {
    keep(font_, font, "Font");
}
void MV_BerGraph::setBackStyle(qint16 style) {
    keep(backStyle_, style, "BackStyle");
}
void MV_BerGraph::setBorderStyle(qint16 style) {
    keep(borderStyle_, style, "BorderStyle");
}
void MV_BerGraph::setMaxValue(qint16 value) {
    keep(maxValue_, value, "MaxValue");
}
void MV_BerGraph::setMinValue(qint16 value) {
    keep(minValue_, value, "MinValue");
}

// --- Drawn ---

void MV_BerGraph::setMvValue(qint16 value) {
    mvValue_ = value;
    // Equal text is dropped there, yet the signal below still goes out. After ReadProperties the
    // text is empty, so even a value equal to the loaded one sets the bar.
    setValueText(QString::number(value));
    emit ChangeNotify(QStringLiteral("MvValue"));
}

QVariant MV_BerGraph::MvColor() {
    int32_t bgr = 0;
    if (colorValue(mvColor_, bgr))
        setBarColor(bgr);
    return mvColor_;
}

bool MV_BerGraph::setMvColor(const QVariant &color) {
    int32_t bgr = 0;
    if (!colorValue(color, bgr))
        return false;
    mvColor_ = color;
    setBarColor(bgr);
    emit ChangeNotify(QStringLiteral("MvColor"));
    return true;
}

bool MV_BerGraph::colorValue(const QVariant &value, int32_t &bgr) {
    double number = 0.0;
    switch (value.typeId()) {
    case QMetaType::QColor: {
        const QColor c = value.value<QColor>();
        if (!c.isValid())
            return false;
        bgr = bgrFromColor(c);
        return true;
    }
    case QMetaType::Bool:
        number = value.toBool() ? -1.0 : 0.0; // true is -1 as a number
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
            bool ok = false;
            const qulonglong hex = text.mid(2).toULongLong(&ok, 16);
            // Up to 32 bits are taken, so "&HFFFFFFFF" gives -1; setBarColor masks the top byte
            // away before drawing.
            if (!ok || hex > 0xFFFFFFFFull)
                return false;
            bgr = int32_t(uint32_t(hex));
            return true;
        }
        bool ok = false;
        number = text.toDouble(&ok);
        if (!ok)
            return false;
        break;
    }
    default: {
        if (!value.isValid() || !value.canConvert<double>())
            return false;
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            return false;
    }
    }
    // Text such as "nan" or "inf" converts to a double, and turning that into an integer would be
    // undefined.
    if (!std::isfinite(number))
        return false;
    // Rounding comes before the range test, so 2147483647.4 still fits while 2147483647.5 becomes
    // 2147483648 and is refused.
    number = std::nearbyint(number);
    if (number < -2147483648.0 || number > 2147483647.0)
        return false;
    bgr = int32_t(number);
    return true;
}

// --- Stored property set ---

void MV_BerGraph::ReadProperties(const PropertyBag &bag) {
    // The bar shows its design state until the first value and colour arrive.
    text1_.clear();
    setBar(QRectF(kBarLeft, kBarTop, kBarDesignWidth, kBarHeight));
    setBarColor(kDefaultColor);

    backColor_ = bag.readInt(QStringLiteral("BackColor"), 0, INT32_MIN, INT32_MAX);
    foreColor_ = bag.readInt(QStringLiteral("ForeColor"), 0, INT32_MIN, INT32_MAX);
    enabled_ = bag.readBool(QStringLiteral("Enabled"), false);
    font_ = bag.readFont(QStringLiteral("Font"), ambientFont_);
    backStyle_ = qint16(bag.readInt(QStringLiteral("BackStyle"), 0, INT16_MIN, INT16_MAX));
    borderStyle_ = qint16(bag.readInt(QStringLiteral("BorderStyle"), 0, INT16_MIN, INT16_MAX));
    maxValue_ = qint16(bag.readInt(QStringLiteral("MaxValue"), kDefaultMaxValue, INT16_MIN, INT16_MAX));
    minValue_ = qint16(bag.readInt(QStringLiteral("MinValue"), kDefaultMinValue, INT16_MIN, INT16_MAX));
    mvValue_ = qint16(bag.readInt(QStringLiteral("MvValue"), 0, INT16_MIN, INT16_MAX));
    // A stored colour that holds no number is not taken.
    const QVariant color = bag.values().value(QStringLiteral("MvColor"), QVariant(qint32(kDefaultColor)));
    int32_t bgr = 0;
    mvColor_ = colorValue(color, bgr) ? color : QVariant(qint32(kDefaultColor));
}

void MV_BerGraph::WriteProperties(PropertyBag &bag) const {
    bag.writeInt(QStringLiteral("BackColor"), backColor_, 0);
    bag.writeInt(QStringLiteral("ForeColor"), foreColor_, 0);
    bag.writeBool(QStringLiteral("Enabled"), enabled_, false);
    bag.writeFont(QStringLiteral("Font"), font_, ambientFont_);
    bag.writeInt(QStringLiteral("BackStyle"), backStyle_, 0);
    bag.writeInt(QStringLiteral("BorderStyle"), borderStyle_, 0);
    bag.writeInt(QStringLiteral("MaxValue"), maxValue_, kDefaultMaxValue);
    bag.writeInt(QStringLiteral("MinValue"), minValue_, kDefaultMinValue);
    bag.writeInt(QStringLiteral("MvValue"), mvValue_, 0);
    int32_t bgr = 0;
    // mvColor_ holds only values that colorValue accepts, so this succeeds. Whatever its form, the
    // colour is stored as a number: "&HFF0000" becomes 16711680, equals the default and is left
    // out.
    colorValue(mvColor_, bgr);
    bag.writeInt(QStringLiteral("MvColor"), bgr, kDefaultColor);
}

// --- Shown state ---

void MV_BerGraph::setValueText(const QString &text) {
    if (text == text1_)
        return;
    text1_ = text;
    // 2 twips per tenth of a percent from -5.0 %; a text without a number counts as 0.
    const float width = (float(leadingNumber(text)) + 50.0f) * 2.0f;
    // 500 (50.0 %) gives 1100 twips, which from left 240 ends at 1340, the tick of 50 %; 2000
    // would give 4100 and is cut to 2200. Left and top stay, so a loaded bar keeps its corner at
    // 241, 121.
    setBar(QRectF(bar_.left(), bar_.top(), qBound(0.0, double(width), kBarMaxWidth), bar_.height()));
}

void MV_BerGraph::setBar(const QRectF &rect) {
    if (rect == bar_)
        return;
    const TwipsScale s(this);
    // The old area is marked before bar_ changes and the new one after; with only the new one, a
    // shrinking bar would leave its former end on screen.
    update(s.rect(bar_).adjusted(-1, -1, 1, 1));
    bar_ = rect;
    update(s.rect(bar_).adjusted(-1, -1, 1, 1));
}

void MV_BerGraph::setBarColor(int32_t bgr) {
    bgr &= 0xFFFFFF;
    if (bgr == barColor_)
        return;
    barColor_ = bgr;
    update(TwipsScale(this).rect(bar_).adjusted(-1, -1, 1, 1));
}

QSize MV_BerGraph::sizeHint() const {
    const TwipsScale s(this);
    return QSize(s.ceilX(2700), s.ceilY(840));
}

void MV_BerGraph::paintEvent(QPaintEvent *) {
    const TwipsScale s(this);
    QPainter p(this);
    // WA_OpaquePaintEvent promises that every pixel is painted here, so the background fill has to
    // come first.
    p.fillRect(rect(), palette().window());

    const QRect bar = s.rect(bar_);
    if (bar.width() > 0)
        p.fillRect(bar, colorFromBgr(barColor_));
    p.setPen(palette().windowText().color());
    const QRect frame = s.rect(frameRect());
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, hence the -1
    // on both: at 96 dpi the frame spans pixel columns 16 to 162.
    p.drawRect(frame.adjusted(0, 0, -1, -1));

    for (int k = 0; k <= 10; ++k) {
        const int x = s.x(kTick0X + kTickStep * k);
        p.drawLine(x, s.y(kTickTop), x, s.y(kTickBottom));
    }
    QFont f = font();
    f.setPixelSize(qMax(8, s.y(150)));
    p.setFont(f);
    for (int k : {0, 5, 10}) {
        const double centre = kTick0X + kTickStep * k;
        const QRectF caption(centre - kCaptionWidth / 2, kCaptionTop, kCaptionWidth, kCaptionHeight);
        p.drawText(s.rect(caption), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                   QString::number(k * 10));
    }
}

} // namespace zdk
