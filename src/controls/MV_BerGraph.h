// MV_BerGraph: the output bar of the one-channel view.
//
// Shows a channel's main output (MV, tenths of a percent as in MV_data) as a horizontal bar
// over a fixed scale of -5.0 % to 105.0 %, with a tick mark every 10 % and the captions 0, 50
// and 100 under the bar. Only MvValue and MvColor change the drawing; the other properties
// are kept and stored for the host and change nothing on screen.
//
// Parts in twips from the control's top left corner: the frame at left 240, top 120, 2202 wide
// and 372 high; the bar 370 high inside it, 2 twips per tenth of a percent, so that -5.0 % is
// the frame's left edge and 105.0 % ends 2200 twips right of it; tick k (0 % .. 100 %) at
// x = 340 + 200 k from y 490 to 600; the captions below the ticks of 0, 50 and 100 %.
//
// The value reaches the bar through a text, as the operator would type it: writing MvValue
// puts the number into the bar's value text, and only a change of that text moves the bar.
// Every property write ends with ChangeNotify(name); the name is also the property's key in
// the stored property set.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cstdint>

namespace zdk {

class PropertyBag;

class MV_BerGraph : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(qint16 BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(qint16 BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(qint16 MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(qint16 MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(qint16 MvValue READ MvValue WRITE setMvValue)
    Q_PROPERTY(QVariant MvColor READ MvColor WRITE setMvColor)

public:
    static constexpr int32_t kDefaultColor = 0xFF0000; // blue, &H00BBGGRR
    static constexpr int16_t kDefaultMaxValue = 1050;
    static constexpr int16_t kDefaultMinValue = -50;
    // The frame and the bar in twips.
    static constexpr double kFrameLeft = 240, kFrameTop = 120, kFrameWidth = 2202, kFrameHeight = 372;
    static constexpr double kBarLeft = 241, kBarTop = 121, kBarHeight = 370;
    static constexpr double kBarDesignWidth = 15; // before the first value of a loaded bar
    static constexpr double kBarMaxWidth = 2200;  // 105.0 %

    // A new output bar: every property at its default, the bar at the 0 % mark (100 twips
    // wide) in blue. The default Font is the host's font at creation.
    explicit MV_BerGraph(QWidget *parent = nullptr);

    // --- Kept and stored only ---
    qint32 BackColor() const { return backColor_; }
    void setBackColor(qint32 color);
    qint32 ForeColor() const { return foreColor_; }
    void setForeColor(qint32 color);
    // Not QWidget::isEnabled(): the bar stays usable whatever this flag holds.
    bool Enabled() const { return enabled_; }
    void setEnabledProperty(bool enabled);
    // Not QWidget::font(): the captions keep the widget's own font.
    QFont Font() const { return font_; }
    void setFontProperty(const QFont &font);
    qint16 BackStyle() const { return backStyle_; }
    void setBackStyle(qint16 style);
    qint16 BorderStyle() const { return borderStyle_; }
    void setBorderStyle(qint16 style);
    // The scale's ends in tenths of a percent; the drawing does not use them.
    qint16 MaxValue() const { return maxValue_; }
    void setMaxValue(qint16 value);
    qint16 MinValue() const { return minValue_; }
    void setMinValue(qint16 value);

    // --- Drawn ---
    // The output in tenths of a percent: -50 .. 1050 give bar widths 0 .. 2200 twips; a value
    // beyond them shows an empty or a full bar. Writing the value already shown moves nothing.
    qint16 MvValue() const { return mvValue_; }
    void setMvValue(qint16 value);
    // The bar colour as any value holding a number &H00BBGGRR (an integer, a number text, a
    // "&H" hexadecimal text or a QColor). A value that is no number is refused: false, and
    // nothing changes. Reading gives the kept value and also gives it to the bar.
    QVariant MvColor();
    bool setMvColor(const QVariant &color);

    // Does nothing; kept for hosts that call it.
    void Refresh() {}

    // --- Stored property set (BackColor, ForeColor, Enabled, Font, BackStyle, BorderStyle,
    // MaxValue, MinValue, MvValue, MvColor, each under its own name) ---
    // A bar loaded from its stored set: the kept values come from the set (or their defaults)
    // while the bar shows its design state, 15 twips wide in blue, until MvValue and MvColor
    // are first written.
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // --- What the bar shows (for printing and tests) ---
    QString valueText() const { return text1_; }
    QRectF barRect() const { return bar_; }
    int32_t barColor() const { return barColor_; }
    static QRectF frameRect() { return QRectF(kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight); }

    // The colour a value stands for; false when it holds no number in the 32-bit range.
    static bool colorValue(const QVariant &value, int32_t &bgr);

    QSize sizeHint() const override;

signals:
    void ChangeNotify(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Keeps a value that changes nothing on screen and tells the host.
    template <typename T> void keep(T &field, const T &value, const char *name);
    void setValueText(const QString &text);
    void setBar(const QRectF &rect);
    void setBarColor(int32_t bgr);

    qint32 backColor_ = 0;
    qint32 foreColor_ = 0;
    bool enabled_ = false;
    QFont font_;
    QFont ambientFont_;
    qint16 backStyle_ = 0;
    qint16 borderStyle_ = 0;
    qint16 maxValue_ = kDefaultMaxValue;
    qint16 minValue_ = kDefaultMinValue;
    qint16 mvValue_ = 0;
    QVariant mvColor_ = QVariant(qint32(kDefaultColor));

    QString text1_; // the bar's value text
    QRectF bar_{kBarLeft, kBarTop, kBarDesignWidth, kBarHeight};
    int32_t barColor_ = kDefaultColor;
};

} // namespace zdk
