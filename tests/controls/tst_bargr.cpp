// The bar gauge: colours, texts, bar geometry, limit labels, repaints and its stored properties.
#include "BarGr.h"
#include "BgrColor.h"
#include "ControlsProbe.h"
#include "MessageIds.h"
#include "PropertyBag.h"
#include "SharedData.h"
#include "StringTable.h"
#include "TwipsScale.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace zdk;
using namespace zdk::test;

namespace {

// Drives a bar gauge through its public setters, a mouse and a property store, then checks the
// results as twips geometry, text, colour constants and pixels read back from the screen. Most
// tests build a Fixture, which ties one gauge to its own shared tables and a recording user
// interface; status words, alarm colours and the selected channel pass through those tables. Order
// matters throughout: the number of decimals decides how a limit is written, and a new limit moves
// the bar only when the next value is set. The colours here are integers with red in the lowest
// byte, so they go through colorFromBgr before being compared with a pixel.
constexpr int32_t kBlue = 0xFF0000, kRed = 0x0000FF, kAlm1 = 0x00FF00, kAlm2 = 0xFF00FF;

// One gauge of channel index 4 (NrPM 5), 40 x 200 pixels, on the screen.
struct Fixture {
    // The gauge gets a bare pointer to the tables, so the tables must exist first. It is shown
    // last, at its final size, because several tests read pixels or send mouse clicks.
    Fixture() {
        tables->Alm1_color = kAlm1;
        tables->Alm2_color = kAlm2;
        gauge = std::make_unique<BarGr>(tables.get());
        gauge->setUi(&ui);
        gauge->setNrPM(5);
        gauge->resize(40, 200);
        showOnScreen(gauge.get());
    }
    // partRect answers in twips, while mouse events and pixel reads need widget pixels. The scale
    // is built afresh on each call, so the result fits the gauge's size at that moment.
    QRect px(BarGr::Part part) const { return TwipsScale(gauge.get()).rect(gauge->partRect(part)); }
    QColor at(const QPoint &p) const { return pixel(*gauge, p); }
    // A point inside the drawn bar, and one in the strip just under its top inset.
    QPoint barPoint() const { return px(BarGr::Part::Bar).center(); }
    // One pixel below the top edge of the strip lies above the highest point the bar can reach,
    // which is 30 twips down.
    QPoint stripTop() const {
        const QRect back = px(BarGr::Part::Back);
        return QPoint(back.center().x(), back.top() + 1);
    }
    // Members are destroyed in reverse order, so the gauge goes first, while the tables and the
    // user interface it points to are still alive. Keep it declared last.
    std::unique_ptr<SharedTables> tables = std::make_unique<SharedTables>();
    RecordingUi ui;
    std::unique_ptr<BarGr> gauge;
};

} // namespace

// Each private slot is run by Qt Test as a test of its own; a slot ending in _data supplies the
// rows for the slot of the same name. Gauge and tables are created inside the slots, so no state
// passes from one row or test to the next.
class TstBarGr : public QObject {
    Q_OBJECT
private slots:
    // This gauge has no tables and no user interface, so the expected values are what the
    // constructor alone sets up. It must still be able to show a value text and a bar in that
    // state.
    void newGauge() {
        BarGr g;
        QCOMPARE(g.Min(), 0.0f);
        QCOMPARE(g.Max(), 100.0f);
        QCOMPARE(g.Value(), 50.0f);
        QCOMPARE(g.NumDecimals(), 1);
        QCOMPARE(g.NrIntervals(), 10);
        // The scale texts were written while NumDecimals was still 0.
        QCOMPARE(g.minText(), QStringLiteral("0"));
        QCOMPARE(g.maxText(), QStringLiteral("100"));
        QCOMPARE(g.indexText(), QStringLiteral("1"));
        QCOMPARE(g.NrPM(), 1);
        QCOMPARE(g.valueText(), QStringLiteral("50.0"));
        QVERIFY(g.isBarShown());
        QCOMPARE(g.barColor(), kBlue);
        QCOMPARE(g.Alarmstatas(), 0);
    }

    // Expected positions are computed from the widget's size in twips, not from fixed pixels, so
    // the test holds at other screen resolutions. At 15 twips per pixel, 200 pixels are 3000
    // twips: the strip runs from 400 to 2520, the ticks from 430 to 2490, and ten intervals put
    // them 206 apart.
    void layoutAndTicks() {
        Fixture f;
        const double sh = TwipsScale(f.gauge.get()).heightTwips(f.gauge->height());
        const double sw = TwipsScale(f.gauge.get()).widthTwips(f.gauge->width());
        QCOMPARE(f.gauge->partRect(BarGr::Part::Back), QRectF(30, 400, sw * 2 / 3, sh - 880));
        QCOMPARE(f.gauge->partRect(BarGr::Part::Min).top(), sh - 495);
        QCOMPARE(f.gauge->partRect(BarGr::Part::Value).top(), sh - 285);
        // Ten intervals need eleven ticks, as both ends carry one. The last tick lies 30 twips
        // above the strip's bottom edge: 400 + (sh - 880) - 30 = sh - 510.
        const QVector<double> ticks = f.gauge->tickPositions();
        QCOMPARE(ticks.size(), 11);
        QCOMPARE(ticks.first(), 430.0);
        QVERIFY(qAbs(ticks.last() - (sh - 510)) < 1e-9);
        QCOMPARE(f.gauge->tickX(), 30 + sw * 2 / 3);
        // The full bar reaches the first tick, the empty bar stands on the last one.
        f.gauge->setValue(100);
        QCOMPARE(f.gauge->partRect(BarGr::Part::Bar).top(), ticks.first());
        QVERIFY(qAbs(f.gauge->partRect(BarGr::Part::Bar).bottom() - ticks.last()) < 1e-9);

        // Ticks follow NrIntervals at the next Redraw only; 0 intervals draw none.
        f.gauge->setNrIntervals(0);
        QCOMPARE(f.gauge->tickPositions().size(), 11);
        f.gauge->Redraw();
        QVERIFY(f.gauge->tickPositions().isEmpty());
        // Redraw with 0 intervals must leave the value text intact, so the missing ticks may not
        // upset the rest of the gauge.
        QCOMPARE(f.gauge->valueText(), QStringLiteral("100.0"));

        // A gauge is never smaller than 300 x 1000 twips.
        f.gauge->resize(1, 1);
        // The scale is taken after the resize, so it measures the size the gauge really ended up
        // with and not the 1 x 1 that was asked for.
        const TwipsScale s(f.gauge.get());
        QVERIFY(s.widthTwips(f.gauge->width()) >= 300);
        QVERIFY(s.heightTwips(f.gauge->height()) >= 1000);
    }

    // Four bits decide the colour: 0x4, 0x80, 0x100 and 0x200. With none set the bar is blue, with
    // 0x4 alone it takes the first alarm colour, with one of the others alone it is red, and with
    // two or more it takes the second alarm colour. So 0x84 holds 0x4 and 0x80 and gives kAlm2,
    // while 0xC counts only its 0x4 and gives kAlm1.
    void barColour_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("colour");
        QTest::newRow("no alarm") << 0 << kBlue;
        QTest::newRow("alarm 2 alone") << 0x8 << kBlue;
        // The cast to int16_t makes the number negative, as a signed 16-bit status word is once
        // its top bit is set. Widening it to int fills the upper bits with ones, so the colour has
        // to come from masked bits and not from comparing the whole number.
        QTest::newRow("output on, AT, read again") << int(int16_t(0x8801)) << kBlue;
        QTest::newRow("alarm 1") << 0x4 << kAlm1;
        QTest::newRow("alarm 1 + alarm 2") << 0xC << kAlm1;
        QTest::newRow("alarm 1 with read-again bit") << int(int16_t(0x8004)) << kAlm1;
        QTest::newRow("loop break") << 0x80 << kRed;
        QTest::newRow("overscale") << 0x100 << kRed;
        QTest::newRow("underscale") << 0x200 << kRed;
        QTest::newRow("alarm 1 + loop break") << 0x84 << kAlm2;
        QTest::newRow("loop break + overscale") << 0x180 << kAlm2;
        QTest::newRow("alarm 1 + underscale") << 0x204 << kAlm2;
        QTest::newRow("over + underscale") << 0x300 << kAlm2;
        QTest::newRow("all four") << 0x384 << kAlm2;
    }
    // The colour is checked twice, as the stored number and as a pixel inside the bar, so a colour
    // that is kept but not painted fails. The value 75 makes the bar tall enough to sample.
    void barColour() {
        QFETCH(int, status);
        QFETCH(int, colour);
        Fixture f;
        f.gauge->setValue(75);
        f.gauge->setAlarmstatas(status);
        QCOMPARE(f.gauge->barColor(), colour);
        QCOMPARE(f.at(f.barPoint()), colorFromBgr(colour));
        // The status is used up in choosing the colour and is not kept: the getter answers 0 even
        // after 0x384 was written.
        QCOMPARE(f.gauge->Alarmstatas(), 0);
    }

    // The gauge copies the alarm colour when a status is set. A later change in the tables shows
    // only after the next setAlarmstatas, and that call must take effect even though the status is
    // the same 0x4 as before.
    void alarmColourReadAtEachSet() {
        Fixture f;
        f.gauge->setAlarmstatas(0x4);
        f.tables->Alm1_color = 0x123456;
        QCOMPARE(f.gauge->barColor(), kAlm1);
        f.gauge->setAlarmstatas(0x4);
        QCOMPARE(f.at(f.barPoint()), colorFromBgr(0x123456));
    }

    void valueText_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // With 0 decimals the value is rounded to a whole number, 12.6 to "13". The scale texts
        // differ here: they keep a fraction such as 12.5.
        QTest::newRow("integer") << 0 << 50.0f << 0 << "50";
        QTest::newRow("integer rounds") << 0 << 12.6f << 0 << "13";
        QTest::newRow("tenths") << 1 << 12.3f << 0 << "12.3";
        QTest::newRow("negative tenths") << 1 << -5.0f << 0 << "-5.0";
        QTest::newRow("two decimals") << 2 << 1.5f << 0 << "1.50";
        QTest::newRow("five decimals") << 5 << 0.25f << 0 << "0.25000";
        // Only the overscale bit 0x100 replaces the number by dashes. 0x300 contains it and gives
        // "----", while 0x200 and 0x8C do not and keep the number.
        QTest::newRow("overscale") << 1 << 50.0f << 0x100 << "----";
        QTest::newRow("over + underscale") << 0 << 50.0f << 0x300 << "----";
        QTest::newRow("underscale keeps the number") << 1 << 50.0f << 0x200 << "50.0";
        QTest::newRow("alarms keep the number") << 1 << 7.5f << 0x8C << "7.5";
    }
    // The text takes the status from Stat_data at the gauge's channel index, not from
    // setAlarmstatas, which this test does not call.
    void valueText() {
        QFETCH(int, decimals);
        QFETCH(float, value);
        QFETCH(int, status);
        QFETCH(QString, text);
        Fixture f;
        f.tables->Stat_data[4] = int16_t(status);
        f.gauge->setNumDecimals(decimals);
        f.gauge->setValue(value);
        QCOMPARE(f.gauge->valueText(), text);
        // The status of another channel plays no part.
        f.tables->Stat_data[4] = 0;
        f.tables->Stat_data[5] = 0x100;
        // SetValue without an argument works the text out again from the stored value and the
        // current tables, so the dashes of the overscale rows must go once entry 4 is cleared,
        // although entry 5 now has that bit.
        f.gauge->SetValue();
        QVERIFY(f.gauge->valueText() != QLatin1String("----"));
    }

    // Overscale affects the text only. The bar is still drawn from the value, and 100 on a scale
    // of 0 to 100 fills it up to 430 twips, which is the strip's top at 400 plus the inset of 30.
    void overscaleBarFollowsValue() {
        Fixture f;
        f.tables->Stat_data[4] = 0x100;
        f.gauge->setValue(100);
        QCOMPARE(f.gauge->valueText(), QStringLiteral("----"));
        QVERIFY(f.gauge->isBarShown());
        QCOMPARE(f.gauge->partRect(BarGr::Part::Bar).top(), 430.0);
    }

    void scaleTexts_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<float>("top");
        QTest::addColumn<float>("bottom");
        QTest::addColumn<QString>("topText");
        QTest::addColumn<QString>("bottomText");
        QTest::newRow("integer") << 0 << 1370.0f << -200.0f << "1370"
                                 << "-200";
        QTest::newRow("integer keeps a fraction") << 0 << 12.5f << 0.0f << "12.5"
                                                  << "0";
        QTest::newRow("tenths") << 1 << 850.0f << -199.9f << "850.0"
                                << "-199.9";
        QTest::newRow("tenths round") << 1 << 99.96f << 0.04f << "100.0"
                                      << "0.0";
        // Any other NumDecimals leaves the texts as they were ("100.0" and "0.0" before).
        QTest::newRow("two decimals") << 2 << 500.0f << 5.0f << "100.0"
                                      << "0.0";
    }
    // Limits are read back from their texts, so rounding in the text changes the limit too: with
    // one decimal, 99.96 is written as "100.0" and Max then answers 100. In the two-decimals row
    // neither text is rewritten, so Max stays 100 after setMax(500).
    void scaleTexts() {
        QFETCH(int, decimals);
        QFETCH(float, top);
        QFETCH(float, bottom);
        QFETCH(QString, topText);
        QFETCH(QString, bottomText);
        Fixture f;
        // These two calls run with the initial one decimal and produce the "100.0" and "0.0" that
        // the last row expects to find unchanged.
        f.gauge->setMax(100);
        f.gauge->setMin(0);
        const QRectF barBefore = f.gauge->partRect(BarGr::Part::Bar);
        f.gauge->setNumDecimals(decimals);
        f.gauge->setMax(top);
        f.gauge->setMin(bottom);
        QCOMPARE(f.gauge->maxText(), topText);
        QCOMPARE(f.gauge->minText(), bottomText);
        QCOMPARE(f.gauge->Max(), topText.toFloat());
        QCOMPARE(f.gauge->Min(), bottomText.toFloat());
        // The bar follows at the next value only.
        QCOMPARE(f.gauge->partRect(BarGr::Part::Bar), barBefore);
    }

    // The fraction is (value - bottom) / (top - bottom), held between 0 and 1. On -200 to 200 a
    // value of 100 gives 300 / 400 = 0.75, and on a reversed scale from 100 down to 0 a value of
    // 25 gives -75 / -100 = 0.75. A value that is not a number must give an empty bar.
    void barHeight_data() {
        QTest::addColumn<float>("bottom");
        QTest::addColumn<float>("top");
        QTest::addColumn<float>("value");
        QTest::addColumn<double>("fraction");
        QTest::newRow("half") << 0.0f << 100.0f << 50.0f << 0.5;
        QTest::newRow("at the bottom") << 0.0f << 100.0f << 0.0f << 0.0;
        QTest::newRow("below the bottom") << 0.0f << 100.0f << -20.0f << 0.0;
        QTest::newRow("at the top") << 0.0f << 100.0f << 100.0f << 1.0;
        QTest::newRow("above the top") << 0.0f << 100.0f << 300.0f << 1.0;
        QTest::newRow("negative scale") << -200.0f << 200.0f << 100.0f << 0.75;
        QTest::newRow("top below bottom") << 100.0f << 0.0f << 25.0f << 0.75;
        QTest::newRow("not a number") << 0.0f << 100.0f << float(qQNaN()) << 0.0;
    }
    void barHeight() {
        QFETCH(float, bottom);
        QFETCH(float, top);
        QFETCH(float, value);
        QFETCH(double, fraction);
        Fixture f;
        f.gauge->setNumDecimals(0);
        // In the reversed row both limits are 0 for a moment between these calls. That does no
        // harm, because the bar is worked out only when setValue follows.
        f.gauge->setMax(top);
        f.gauge->setMin(bottom);
        f.gauge->setValue(value);
        const QRectF back = f.gauge->partRect(BarGr::Part::Back);
        const QRectF bar = f.gauge->partRect(BarGr::Part::Bar);
        // A full bar is 60 twips shorter than the strip, 30 at each end, and it grows upwards from
        // a fixed bottom edge. Half scale on a strip of 2120 twips therefore gives 0.5 * 2060 =
        // 1030.
        QVERIFY(qAbs(bar.height() - fraction * (back.height() - 60)) < 1e-6);
        QVERIFY(qAbs(bar.bottom() - (back.bottom() - 30)) < 1e-6);
        QCOMPARE(bar.left(), back.left() + 30);
        QCOMPARE(bar.width(), back.width() - 60);
        QCOMPARE(f.gauge->isBarShown(), fraction > 0);
        // On screen: the strip's top is bar colour only for a full bar; just above the zero
        // line the bar shows whenever it is not empty.
        const QColor grey = colorFromBgr(BarGr::kBackColor);
        const QColor blue = colorFromBgr(kBlue);
        // This point stays grey in every row, the full bar included, because the bar ends 30 twips
        // below the strip's top edge.
        QCOMPARE(f.at(f.stripTop()), grey);
        // The samples lie one pixel inside either end of the full bar's range, so rounding from
        // twips to pixels cannot put them on the edge itself.
        const QPoint nearZero(f.barPoint().x(), TwipsScale(f.gauge.get()).y(back.bottom() - 30) - 1);
        QCOMPARE(f.at(nearZero), fraction > 0.05 ? blue : grey);
        const QPoint nearFull(f.barPoint().x(), TwipsScale(f.gauge.get()).y(back.top() + 30) + 1);
        QCOMPARE(f.at(nearFull), fraction == 1.0 ? blue : grey);
    }

    void equalLimitsHideBarKeepText_data() {
        QTest::addColumn<float>("before");
        QTest::newRow("bar shown") << 30.0f;
        QTest::newRow("bar empty") << 0.0f;
    }
    // With top and bottom both 40 the fraction would divide by zero. The gauge must keep its last
    // bar rectangle and text, and only hide the bar.
    void equalLimitsHideBarKeepText() {
        QFETCH(float, before);
        Fixture f;
        f.tables->Stat_data[4] = 0x4;
        // The bar starts out blue, so the alarm colour found later must come from the status set
        // while the limits were equal.
        f.gauge->setAlarmstatas(0);
        f.gauge->setValue(before);
        const QRectF bar = f.gauge->partRect(BarGr::Part::Bar);
        const QString text = f.gauge->valueText();

        // The refresh writes NumDecimals, Max, Min, Alarmstatas and Value in that order.
        f.gauge->setNumDecimals(1);
        f.gauge->setMax(40);
        f.gauge->setMin(40);
        f.gauge->setAlarmstatas(f.tables->Stat_data[4]);
        f.gauge->setValue(35);
        QCOMPARE(f.gauge->Value(), 35.0f);
        // No fraction: the bar is hidden where it stood, the value text is left as it was.
        QVERIFY(!f.gauge->isBarShown());
        QCOMPARE(f.gauge->partRect(BarGr::Part::Bar), bar);
        QCOMPARE(f.gauge->valueText(), text);
        QCOMPARE(f.at(f.stripTop()), colorFromBgr(BarGr::kBackColor));
        // The rectangle kept from before still tells where the bar stood, so its centre must now
        // show the strip's colour. An empty bar has no inside to sample.
        if (bar.height() > 0)
            QCOMPARE(f.at(f.barPoint()), colorFromBgr(BarGr::kBackColor));
        // Scale texts and colour are still brought up to date.
        QCOMPARE(f.gauge->maxText(), QStringLiteral("40.0"));
        QCOMPARE(f.gauge->minText(), QStringLiteral("40.0"));
        QCOMPARE(f.gauge->barColor(), kAlm1);

        // Limits apart again: the bar comes back in the alarm colour.
        f.gauge->setMin(0);
        // The scale is now 0 to 40, so 20 gives half a bar. The colour was chosen while the bar
        // was hidden and must show without another setAlarmstatas.
        f.gauge->setValue(20);
        QCOMPARE(f.gauge->valueText(), QStringLiteral("20.0"));
        QVERIFY(f.gauge->isBarShown());
        QCOMPARE(f.at(f.barPoint()), colorFromBgr(kAlm1));
    }

    // Channel numbers count from 1, table entries from 0. A number of 0 is accepted and shown at
    // first, but the next value turns it into 1. A refused number leaves the earlier one in place.
    void channelNumber() {
        Fixture f;
        f.gauge->setNrPM(0);
        QCOMPARE(f.gauge->indexText(), QStringLiteral("0"));
        f.gauge->setValue(10);
        QCOMPARE(f.gauge->indexText(), QStringLiteral("1"));
        QCOMPARE(f.gauge->NrPM(), 1);
        f.gauge->setNrPM(95);
        QCOMPARE(f.gauge->NrPM(), 95);
        f.gauge->setNrPM(300); // refused
        QCOMPARE(f.gauge->NrPM(), 95);

        // A channel number beyond the tables: the bar still moves, the text stays.
        f.gauge->setNrPM(96);
        f.gauge->setValue(80);
        // "10.0" is the text from the earlier setValue(10). No status can be looked up for this
        // channel, so the text is not rewritten, while the bar goes to 80 / 100 of its range.
        QCOMPARE(f.gauge->valueText(), QStringLiteral("10.0"));
        QVERIFY(qAbs(f.gauge->partRect(BarGr::Part::Bar).height() -
                     0.8 * (f.gauge->partRect(BarGr::Part::Back).height() - 60)) < 1e-6);
    }

    void limitLabels_data() {
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("autoTuning");
        QTest::newRow("top") << true << false;
        QTest::newRow("bottom") << false << false;
        QTest::newRow("top while auto-tuning") << true << true;
        QTest::newRow("bottom while auto-tuning") << false << true;
    }
    // A click on a limit label beeps, selects the gauge's channel in the tables, then selects the
    // limit's item and raises limitLabelClicked. While auto-tuning is on for the channel it stops
    // after the channel. In neither case may the ordinary Click signal be raised as well.
    void limitLabels() {
        QFETCH(bool, top);
        QFETCH(bool, autoTuning);
        Fixture f;
        // Set_ch starts at 70, well away from the expected 4, so the write by the click can be
        // seen.
        f.tables->Set_ch = 70;
        f.tables->Set_item = 12;
        f.tables->Para_data[4][ItemAT] = autoTuning ? 1 : 0;
        f.gauge->setNumDecimals(1);
        f.gauge->setMax(850);
        f.gauge->setMin(-199.9f);
        QSignalSpy opened(f.gauge.get(), &BarGr::limitLabelClicked);
        QSignalSpy clicked(f.gauge.get(), &BarGr::Click);

        QTest::mouseClick(f.gauge.get(), Qt::LeftButton, {},
                          f.px(top ? BarGr::Part::Max : BarGr::Part::Min).center());

        QCOMPARE(f.ui.beeps, 1);
        QCOMPARE(int(f.tables->Set_ch), 4);
        QCOMPARE(clicked.count(), 0);
        if (autoTuning) {
            QCOMPARE(int(f.tables->Set_item), 12);
            QCOMPARE(opened.count(), 0);
            return;
        }
        const int item = top ? ItemSVHL : ItemSVLL;
        QCOMPARE(int(f.tables->Set_item), item);
        QCOMPARE(opened.count(), 1);
        // The signal carries the channel index counted from 0, the item and the label's text as
        // shown. NrPM 5 therefore arrives as 4.
        QCOMPARE(opened.at(0).at(0).toInt(), 4);
        QCOMPARE(opened.at(0).at(1).toInt(), item);
        QCOMPARE(opened.at(0).at(2).toString(), top ? QStringLiteral("850.0") : QStringLiteral("-199.9"));
    }

    // The beep comes before the channel is checked, so it sounds even here, but a number outside
    // the tables may neither change the selected channel nor raise the signal. The handler is
    // called directly, without a mouse event.
    void limitLabelOfUnknownChannel() {
        Fixture f;
        f.tables->Set_ch = 3;
        f.gauge->setNrPM(120);
        QSignalSpy opened(f.gauge.get(), &BarGr::limitLabelClicked);
        f.gauge->LMax_Click();
        QCOMPARE(f.ui.beeps, 1);
        QCOMPARE(int(f.tables->Set_ch), 3);
        QCOMPARE(opened.count(), 0);
    }

    void otherPartsRaiseClick() {
        Fixture f;
        f.gauge->setValue(50);
        QSignalSpy clicked(f.gauge.get(), &BarGr::Click);
        QSignalSpy opened(f.gauge.get(), &BarGr::limitLabelClicked);
        for (BarGr::Part part : {BarGr::Part::Index, BarGr::Part::Back, BarGr::Part::Bar, BarGr::Part::Value})
            QTest::mouseClick(f.gauge.get(), Qt::LeftButton, {}, f.px(part).center());
        // This point lies to the right of the strip, at half height, where the scale is drawn.
        // With the four parts above it makes the five clicks expected below.
        QTest::mouseClick(f.gauge.get(), Qt::LeftButton, {},
                          QPoint(f.gauge->width() - 2, f.gauge->height() / 2));
        QCOMPARE(clicked.count(), 5);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(f.ui.beeps, 0);
    }

    // Values above the limit are cut to it and reported once: 51 intervals become 50 and 6
    // decimals become 5. The limit itself and 0 decimals pass without a message.
    void warnings_data() {
        QTest::addColumn<bool>("intervals");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("warning");
        QTest::newRow("51 intervals") << true << 51 << 50 << LoadResString(MsgId::GridsAboveLimit);
        QTest::newRow("50 intervals") << true << 50 << 50 << "";
        QTest::newRow("6 decimals") << false << 6 << 5 << LoadResString(MsgId::DecimalsAboveLimit);
        QTest::newRow("5 decimals") << false << 5 << 5 << "";
        QTest::newRow("0 decimals") << false << 0 << 0 << "";
    }
    void warnings() {
        QFETCH(bool, intervals);
        QFETCH(int, value);
        QFETCH(int, stored);
        QFETCH(QString, warning);
        Fixture f;
        if (intervals)
            f.gauge->setNrIntervals(value);
        else
            f.gauge->setNumDecimals(value);
        QCOMPARE(intervals ? f.gauge->NrIntervals() : f.gauge->NumDecimals(), stored);
        QCOMPARE(f.ui.messages, warning.isEmpty() ? QStringList() : QStringList{warning});
        if (!warning.isEmpty()) {
            QCOMPARE(f.ui.titles.first(), LoadResString(MsgId::WarningTitle));
            QCOMPARE(f.ui.icons.first(), int(MsgIcon::Critical));
        }
    }

    // The refresh writes every gauge of a page after every poll step: a write that changes
    // nothing on screen must not repaint.
    void repaintsOnlyOnChange() {
        Fixture f;
        PaintCounter paints(f.gauge.get());
        // The setters are called in the order the refresh uses, the decimals first, because they
        // decide how both limits are written.
        auto refresh = [&](float value, int status) {
            f.gauge->setNumDecimals(1);
            f.gauge->setMax(200);
            f.gauge->setMin(0);
            f.gauge->setAlarmstatas(status);
            f.gauge->setValue(value);
        };
        refresh(100, 0);
        // This takes the paints of the first refresh out of the count. That refresh changes the
        // scale from 100 to 200, so repaints are expected there.
        paintsAfter(paints);
        refresh(100, 0);
        QCOMPARE(paintsAfter(paints), 0);
        refresh(100, 0x8); // alarm 2 alone: still blue
        QCOMPARE(paintsAfter(paints), 0);
        refresh(120, 0);
        QVERIFY(paintsAfter(paints) > 0);
        // Value and limits are the same as before and only the colour changes, from blue to the
        // first alarm colour. That alone must cause a repaint.
        refresh(120, 0x4);
        QVERIFY(paintsAfter(paints) > 0);
        // The gauge is already visible, so showing it again changes nothing and must not repaint.
        f.gauge->setVisible(true);
        QCOMPARE(paintsAfter(paints), 0);
    }

    void storedDefaults() {
        // A gauge whose store holds nothing (or only its size) comes up with the defaults.
        BarGr g;
        g.ReadProperties(PropertyBag());
        QCOMPARE(g.Min(), 0.0f);
        QCOMPARE(g.Max(), 100.0f);
        QCOMPARE(g.Value(), 50.0f);
        QCOMPARE(g.AlarmMin(), 10.0f);
        QCOMPARE(g.AlarmMax(), 90.0f);
        QCOMPARE(g.NumDecimals(), 1);
        QCOMPARE(g.NrIntervals(), 10);
        QCOMPARE(g.TipText(), QString());
        // Loading writes the limits again with one decimal in force, so the texts read "0.0" and
        // "100.0" where a newly built gauge shows "0" and "100".
        QCOMPARE(g.minText(), QStringLiteral("0.0"));
        QCOMPARE(g.maxText(), QStringLiteral("100.0"));
        PropertyBag written;
        g.WriteProperties(written);
        // Properties equal to their defaults are left out of the store, so a default gauge writes
        // nothing. On failure the message lists the keys that were written.
        QVERIFY2(written.isEmpty(), qPrintable(written.values().keys().join(',')));

        // What the main window keeps of its gauges: NrPM.
        BarGr h;
        h.ReadProperties(PropertyBag(QVariantMap{{QStringLiteral("NrPM"), 90}}));
        QCOMPARE(h.NrPM(), 90);
        QCOMPARE(h.Max(), 100.0f);
        PropertyBag kept;
        h.WriteProperties(kept);
        QCOMPARE(kept.values(), (QVariantMap{{QStringLiteral("NrPM"), 90}}));
    }

    // Each property is given a value other than its default, since a default would not be stored
    // and its loading would go untested.
    void storedRoundTrip() {
        BarGr g;
        g.setNumDecimals(0);
        g.setMin(-50);
        g.setMax(250);
        g.setValue(12.5f);
        g.setAlarmMin(-10);
        g.setAlarmMax(200);
        g.setNrPM(90);
        g.setNrIntervals(25);
        // The 3 is set after the limits because with any number of decimals other than 0 or 1 new
        // limits are not taken over. Loading has to cope with the same rule: -50 and 250 must come
        // back although the store also holds 3.
        g.setNumDecimals(3);
        g.setTipText(QStringLiteral("Oven A"));
        PropertyBag bag;
        g.WriteProperties(bag);

        BarGr h;
        h.ReadProperties(bag);
        QCOMPARE(h.Min(), -50.0f);
        QCOMPARE(h.Max(), 250.0f);
        QCOMPARE(h.Value(), 12.5f);
        QCOMPARE(h.AlarmMin(), -10.0f);
        QCOMPARE(h.AlarmMax(), 200.0f);
        QCOMPARE(h.NrPM(), 90);
        QCOMPARE(h.NrIntervals(), 25);
        QCOMPARE(h.NumDecimals(), 3);
        QCOMPARE(h.TipText(), QStringLiteral("Oven A"));
        PropertyBag again;
        h.WriteProperties(again);
        QCOMPARE(again.values(), bag.values());
    }

    // Text that is no number, or is too large for a float such as 1e99, falls back to the default.
    // NrPM 300 ends as 0, unlike in the setter, where a refused number leaves the old one.
    void storedValuesThatDoNotFit() {
        RecordingUi ui;
        BarGr g;
        // The user interface is attached before loading because the warning about 99 intervals is
        // raised during ReadProperties.
        g.setUi(&ui);
        PropertyBag bag(QVariantMap{{QStringLiteral("Min"), QStringLiteral("abc")},
                                    {QStringLiteral("Max"), QStringLiteral("1e99")},
                                    {QStringLiteral("NrPM"), 300},
                                    {QStringLiteral("NrIntervals"), 99},
                                    {QStringLiteral("NumDecimals"), QStringLiteral("two")}});
        g.ReadProperties(bag);
        QCOMPARE(g.Min(), 0.0f);
        QCOMPARE(g.Max(), 100.0f);
        QCOMPARE(g.NrPM(), 0);
        QCOMPARE(g.NrIntervals(), 50); // a number, only too large: stored as 50 after the warning
        QCOMPARE(ui.messages, QStringList{LoadResString(MsgId::GridsAboveLimit)});
        QCOMPARE(g.NumDecimals(), 1);
    }

    // Each setter names its property once and in call order. A new alarm status gives no notice,
    // so its call between Value and NrPM leaves no entry in the list.
    void propertyChangeNotices() {
        BarGr g;
        QSignalSpy changed(&g, &BarGr::propertyChanged);
        g.setMin(1);
        g.setMax(2);
        g.setValue(1.5f);
        g.setAlarmstatas(0x4);
        g.setNrPM(3);
        QStringList names;
        for (const auto &args : changed)
            names << args.at(0).toString();
        QCOMPARE(names, (QStringList{"Min", "Max", "Value", "NrPM"}));
    }
};

// Supplies main with the application object that widgets need. The generated moc file is included
// after it because the test class, with its Q_OBJECT, is defined in this source file and not in a
// header.
QTEST_MAIN(TstBarGr)
#include "tst_bargr.moc"
