// BarGr: the vertical bar gauge of one channel's process value.
//
// A coloured bar on a grey strip between a scale bottom (Min) and a scale top (Max), with tick
// marks beside the strip and four texts: the channel number at the top, the scale top under
// it, the scale bottom and the current value at the bottom. The bar colour follows the
// channel's status word. Clicking the scale-top or scale-bottom text starts the entry of the
// channel's SV high or SV low limit.
//
// The gauge keeps its numbers the way the operator sees them: Min, Max and the channel number
// exist only as the texts of their labels, and reading them takes the number at the start of
// the text. The parts are laid out in twips (1/1440 inch) from the gauge's top left corner,
// y growing downwards, and drawn at the screen's logical resolution.
//
// The gauge reads the shared tables of its channel (the status word for the overscale text,
// the auto-tuning flag for the limit clicks, the alarm colours) and writes the current
// setting operation (Set_ch, Set_item) when a limit label is clicked. It repaints only what
// a write really changed: the main window writes every gauge of a page after every poll step.
#pragma once

#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>
#include <cstdint>

namespace zdk {

struct SharedTables;
class CoreUi;
class PropertyBag;

class BarGr : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString TipText READ TipText WRITE setTipText)
    Q_PROPERTY(int NrPM READ NrPM WRITE setNrPM)
    Q_PROPERTY(int NrIntervals READ NrIntervals WRITE setNrIntervals)
    Q_PROPERTY(int NumDecimals READ NumDecimals WRITE setNumDecimals)
    Q_PROPERTY(float Value READ Value WRITE setValue)
    Q_PROPERTY(float AlarmMin READ AlarmMin WRITE setAlarmMin)
    Q_PROPERTY(float AlarmMax READ AlarmMax WRITE setAlarmMax)
    Q_PROPERTY(float Min READ Min WRITE setMin)
    Q_PROPERTY(float Max READ Max WRITE setMax)
    Q_PROPERTY(int Alarmstatas READ Alarmstatas WRITE setAlarmstatas)

public:
    // The parts of the gauge. Surface is the gauge's free area around them.
    enum class Part { Surface, Index, Max, Back, Bar, Min, Value };

    // Bar colours (&H00BBGGRR) besides the two alarm colours of the shared tables.
    static constexpr int32_t kNormalColor = 0xFF0000; // blue
    static constexpr int32_t kFaultColor = 0x0000FF;  // red: loop break, overscale or underscale alone
    static constexpr int32_t kBackColor = 0xC0C0C0;   // the grey strip
    static constexpr int kMaxIntervals = 50;
    static constexpr int kMaxDecimals = 5;
    static constexpr int kMinWidthTwips = 300;
    static constexpr int kMinHeightTwips = 1000;

    // A new gauge: Min 0, Max 100, Value 50, channel number 1, one decimal, 10 intervals.
    explicit BarGr(QWidget *parent = nullptr);
    BarGr(SharedTables *tables, QWidget *parent = nullptr);

    // The program's shared tables (status words, auto-tuning flags, alarm colours, the current
    // setting operation). Without them the gauge shows values but no overscale text, draws
    // alarms in the default colours and ignores limit clicks.
    void setSharedTables(SharedTables *tables);
    SharedTables *sharedTables() const { return tables_; }
    // Where the beep of a limit click and the warnings of out-of-range settings go. Without
    // it the beep is the platform's and a warning is only logged.
    void setUi(CoreUi *ui) { ui_ = ui; }

    // --- Properties. Every setter except setAlarmstatas() raises propertyChanged(name). ---

    // Tool tip of the channel-number text (the gauge's own tool tip is QWidget::toolTip()).
    QString TipText() const { return tipText_; }
    void setTipText(const QString &text);
    // Channel number 1..95 (channel index + 1), shown at the top. A value outside 0..255 is
    // refused. 0 shows as 1 from the next SetValue() on.
    int NrPM() const;
    void setNrPM(int number);
    // Intervals between tick marks, 0..50 (ticks = NrIntervals + 1); above 50 warns and stores
    // 50, below 0 stores 0. Takes effect at the next Redraw().
    int NrIntervals() const { return nrIntervals_; }
    void setNrIntervals(int intervals);
    // Decimals of the value text, 0..5; above 5 warns and stores 5, below 0 stores 0. 0 and 1
    // also choose the form of the scale texts. Redraws nothing.
    int NumDecimals() const { return numDecimals_; }
    void setNumDecimals(int decimals);
    // The value shown, in engineering units. Setting it runs SetValue().
    float Value() const { return value_; }
    void setValue(float value);
    // Kept and stored only; nothing draws them.
    float AlarmMin() const { return alarmMin_; }
    void setAlarmMin(float value);
    float AlarmMax() const { return alarmMax_; }
    void setAlarmMax(float value);
    // Scale bottom and top: the number at the start of their texts. Setting one writes its text
    // ("100" with NumDecimals 0, "100.0" with 1; left as it was with any other NumDecimals)
    // and does not move the bar: that follows at the next SetValue().
    float Min() const;
    void setMin(float value);
    float Max() const;
    void setMax(float value);
    // Colours the bar from the status word: nothing of &H384 set blue, alarm 1 alone the
    // alarm-1 colour, loop break, overscale or underscale alone red, any other combination
    // the combined-alarm colour. Alarm 2 takes no part. Reading gives 0.
    int Alarmstatas() const { return 0; }
    void setAlarmstatas(int statusWord);

    // --- Methods ---

    // Lays the parts out for the present size, draws the tick marks, then SetValue().
    void Redraw();
    // Places the bar and writes the value text from Value, Min, Max and NumDecimals. When Max
    // equals Min there is no fraction to draw: the bar is hidden and the value text stays as
    // it was.
    // The value text is "----" while the channel's status word has the overscale bit.
    void SetValue();
    // Does nothing; kept for hosts that call it.
    void SetAlarm() {}

    // --- Stored properties (Min, Max, Value, AlarmMin, AlarmMax, NrPM, NrIntervals,
    // NumDecimals, TipText, in that order, each under its own name) ---
    // Applies each stored value (or its default) through its setter, in that order.
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // --- What the gauge shows (for printing and tests) ---
    QString indexText() const { return indexText_; }
    QString maxText() const { return maxText_; }
    QString minText() const { return minText_; }
    QString valueText() const { return valueText_; }
    bool isBarShown() const { return barShown_; }
    int32_t barColor() const { return barColor_; }
    // Place of a part in twips (Surface: the whole gauge).
    QRectF partRect(Part part) const;
    // Y of each tick mark in twips (first the full-scale line, last the bar's zero line) and
    // the X where the marks start (the strip's right edge); each mark is 60 twips long.
    QVector<double> tickPositions() const { return ticks_; }
    double tickX() const { return tickX_; }
    // The part under a pixel position (labels first, then the bar, the strip, the surface).
    Part partAt(const QPoint &pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Click on the scale-top text: beep; Set_ch = the gauge's channel; unless that channel's
    // auto-tuning runs, Set_item = 20 (SV high limit) and limitLabelClicked(ch, 20, text).
    void LMax_Click();
    // Click on the scale-bottom text: the same with Set_item = 21 (SV low limit).
    void LMin_Click();

signals:
    // A click on the strip, the bar, the value, the channel number or the free surface.
    void Click();
    // A limit label was clicked and accepted; Set_ch and Set_item are already set. The host
    // calls Limit_set with labelText and opens the numeric entry with an empty register.
    void limitLabelClicked(int ch, int item, const QString &labelText);
    // A stored property was written (its name, which is also its key in the store).
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void initialize();
    void limitClick(int item, const QString &labelText);
    int channelIndex() const; // number in the channel text - 1 (may lie outside 0..94)
    QString scaleText(float value, const QString &current) const;
    void warn(const QString &text);
    // The value, or the limit after a warning when it is above it; never below 0.
    int withinLimit(int value, int limit, const QString &warning);
    // Each writer repaints only when the shown state changes.
    void setIndexText(const QString &text);
    void setMaxText(const QString &text);
    void setMinText(const QString &text);
    void setValueText(const QString &text);
    void setBar(const QRectF &rect, bool shown);
    void setBarColor(int32_t bgr);
    void updateTextRow(const QRectF &labelRect);

    SharedTables *tables_ = nullptr;
    CoreUi *ui_ = nullptr;

    float value_ = 0.0f;
    float alarmMin_ = 0.0f;
    float alarmMax_ = 0.0f;
    int numDecimals_ = 0;
    int nrIntervals_ = 0;
    QString tipText_;
    QString indexText_;
    QString maxText_;
    QString minText_;
    QString valueText_;

    double sw_ = 0.0; // inner width and height in twips at the last Redraw()
    double sh_ = 0.0;
    QRectF back_;
    QRectF bar_;
    bool barShown_ = true;
    int32_t barColor_ = kNormalColor;
    QVector<double> ticks_;
    double tickX_ = 0.0;

    int pressed_ = -1; // Part under the last left-button press, -1 none
    bool handCursor_ = false;
};

} // namespace zdk
