// The one-channel view: what one refresh shows for the states of a channel, the two pages of
// SSTab1, the captions, and the channel list with its stored choice.
#include "MV_BerGraph.h"
#include "OneChannelInfo.h"
#include "OneChannelRig.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {
// Any channel other than 0 would do. The view falls back to channel 0 when the list has no choice,
// so tests on channel 6 can tell the chosen channel from the fallback.
constexpr int kCh = 6;
// Red sits in the low byte: 0x0000FF is red, and yellow, 0x00FFFF, is red plus green.
constexpr int32_t kWhiteFill = 0xFFFFFF, kRedFill = 0x0000FF, kGreenFill = 0x00C000, kYellowFill = 0x00FFFF;
} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row. The usual pattern is to write cells of the
// shared tables, call rig->refresh() and read the widgets back.
class TstOneChannel : public QObject {
    Q_OBJECT

    std::unique_ptr<Rig> rig;
    // These three accessors dereference the rig, so they are valid only once init() has built it.
    SharedTables &t() { return rig->t; }
    OneChannelTab &v() { return *rig->view; }
    OneChannelInfo &info() { return *rig->view->SSTab1; }

private slots:
    // Runs before every test function and again before every data row, so no row sees cells or
    // widget texts left by another.
    void init() {
        // The new rig is built before the assignment deletes the old one, so two exist for a
        // moment. The last one lives until the test object is destroyed.
        rig = std::make_unique<Rig>();
        rig->show(kCh);
        // PV and SV are written after the channel is chosen and without a refresh. The labels
        // therefore stay unfilled until a test calls refresh(), which some tests rely on to check
        // the initial texts.
        t().PV_data[kCh] = 123;
        t().Para_data[kCh][ItemSV] = 150;
    }

    // --- States of the channel ---

    void connectionStates_data() {
        // The two flags are inputs, the other three columns are what must be visible. At most one
        // message shows at a time, and the frames show only when both flags are 0.
        QTest::addColumn<int>("notConnect");
        QTest::addColumn<int>("commErr");
        QTest::addColumn<bool>("frames");
        QTest::addColumn<bool>("notConnectText");
        QTest::addColumn<bool>("commErrText");
        QTest::newRow("connected") << 0 << 0 << true << false << false;
        QTest::newRow("not connected") << 1 << 0 << false << true << false;
        QTest::newRow("communication error") << 0 << 1 << false << false << true;
        // With both flags set the not-connected message takes precedence and the communication
        // error text stays hidden.
        QTest::newRow("not connected wins") << 1 << 1 << false << true << false;
    }
    void connectionStates() {
        QFETCH(int, notConnect);
        QFETCH(int, commErr);
        QFETCH(bool, frames);
        QFETCH(bool, notConnectText);
        QFETCH(bool, commErrText);
        rig->refresh(); // connected first: every later state is a change
        // Fixes 123 as the text on show. The check on Text_PV further down needs this known old
        // value to tell a kept text from a newly written one.
        QCOMPARE(v().Text_PV->text(), QStringLiteral("123"));

        t().NotConnect_flag[kCh] = int16_t(notConnect);
        t().CommErr_flag[kCh] = int16_t(commErr);
        // The PV changes together with the state. A refresh that fills the frame gives 456, one
        // that skips it leaves 123.
        t().PV_data[kCh] = 456;
        rig->refresh();
        QCOMPARE(shown(v().Frame1), frames);
        QCOMPARE(shown(v().Frame2), frames);
        QCOMPARE(shown(v().SSTab1), frames);
        QCOMPARE(shown(v().Label_notConnect), notConnectText);
        // Despite its name, Text_notConnect carries the communication error message. The
        // not-connected message is in Label_notConnect.
        QCOMPARE(shown(v().Text_notConnect), commErrText);
        if (commErrText)
            QCOMPARE(v().Text_notConnect->text(), QStringLiteral("Communication error"));
        // Hidden frames keep what they showed; a shown one has the new PV.
        QCOMPARE(v().Text_PV->text(), frames ? QStringLiteral("456") : QStringLiteral("123"));
        // The list and its caption stay whatever the state.
        QVERIFY(shown(v().tb3_CHName));
        QVERIFY(shown(v().Label15));

        // Back to normal: the frames return, both messages go.
        t().NotConnect_flag[kCh] = 0;
        // Both flags must be cleared, since either one alone keeps the frames hidden.
        t().CommErr_flag[kCh] = 0;
        rig->refresh();
        QVERIFY(shown(v().Frame1) && shown(v().Frame2) && shown(v().SSTab1));
        QVERIFY(!shown(v().Label_notConnect) && !shown(v().Text_notConnect));
    }

    // A list index of -1 means channel 0. Channel 0 gets a PV of its own, 77, so the text proves
    // which row of the tables was read.
    void noChoiceShowsChannelOne() {
        v().tb3_CHName->setCurrentIndex(-1);
        t().PV_data[0] = 77;
        t().NotConnect_flag[kCh] = 1; // the channel chosen before must not count
        rig->refresh();
        QCOMPARE(v().shownChannel(), 0);
        QCOMPARE(v().Text_PV->text(), QStringLiteral("77"));
        // Had the refresh still looked at channel 6, its flag of 1 would have hidden this frame.
        QVERIFY(shown(v().Frame1));
    }

    // The scale bits replace the PV by dashes and light the matching lamp. The expected dash text
    // ends in a blank, which the comparison includes.
    void scale_data() {
        QTest::addColumn<int>("stat");
        QTest::addColumn<QString>("pv");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        QTest::newRow("in scale") << 0 << "123" << kWhiteFill << kWhiteFill;
        QTest::newRow("overscale") << int(StatOverscale) << "- - - - " << kRedFill << kWhiteFill;
        QTest::newRow("underscale") << int(StatUnderscale) << "- - - - " << kWhiteFill << kRedFill;
        // The two bits are tested independently: with both set, both lamps are red.
        QTest::newRow("both") << int(StatOverscale | StatUnderscale) << "- - - - " << kRedFill << kRedFill;
        // Bits for the alarm, loop break and tuning share the same status word and must leave the
        // PV and both scale lamps alone.
        QTest::newRow("other bits only")
            << int(StatAlarm1 | StatLoopBreak | StatATRunning) << "123" << kWhiteFill << kWhiteFill;
    }
    void scale() {
        QFETCH(int, stat);
        QFETCH(QString, pv);
        QFETCH(int, up);
        QFETCH(int, down);
        t().Stat_data[kCh] = int16_t(stat);
        rig->refresh();
        QCOMPARE(v().Text_PV->text(), pv);
        QCOMPARE(v().Text_SV->text(), QStringLiteral("150")); // SV as usual
        QCOMPARE(fill(v().Lamp_up), up);
        QCOMPARE(fill(v().Lamp_down), down);
    }

    // The meaning of an input type depends on the model. Type 3 is deg.F with range 0.0 to 750.0
    // on a restricted model, but deg.C with range 0 to 1300 on a full one.
    void units_data() {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("range");
        // The view starts on type 9 (deg.F): an unknown type keeps that.
        QTest::newRow("type 3 restricted") << true << 3 << "deg.F"
                                           << "deg.F/Min"
                                           << "0.0 to 750.0 deg.F K";
        QTest::newRow("type 1 restricted") << true << 1 << "deg.C"
                                           << "deg.C/Min"
                                           << "0.0 to 400.0 deg.C K";
        QTest::newRow("type 3 full model") << false << 3 << "deg.C"
                                           << "deg.C/Min"
                                           << "0 to 1300 deg.C N";
        QTest::newRow("type 8 full model") << false << 8 << "deg.C"
                                           << "deg.C/Min"
                                           << "-200 to 500 deg.C JPt100";
        QTest::newRow("type 9") << false << 9 << "deg.F"
                                << "deg.F/Min"
                                << "0 to 2500 deg.F K";
        // For a type outside the known ones the units stay as they were, but the range text is
        // emptied. Type -1 covers the same rule below zero.
        QTest::newRow("type 18 unchanged") << false << 18 << "deg.F"
                                           << "deg.F/Min"
                                           << "";
        QTest::newRow("type -1 unchanged") << false << -1 << "deg.F"
                                           << "deg.F/Min"
                                           << "";
    }
    void units() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        QFETCH(QString, unit);
        QFETCH(QString, rate);
        QFETCH(QString, range);
        // Before the first refresh the temperature units show stars, the rate units deg.C/Min.
        QCOMPARE(v().Label_CF[0]->text(), QStringLiteral("*******"));
        // Index 9 is the last of the ten temperature unit labels, so the two checks cover both
        // ends of the array.
        QCOMPARE(v().Label_CF[9]->text(), QStringLiteral("*******"));
        QCOMPARE(v().Label_SVUP[1]->text(), QStringLiteral("deg.C/Min"));

        // Type 9 puts deg.F on every unit label first. The two unchanged rows depend on this,
        // because deg.F could then only have been kept from this refresh.
        t().Para_data[kCh][ItemInput] = 9;
        rig->refresh();
        // Model and type are set together before the second refresh, because the unit and range
        // follow from the pair.
        t().Model_data[kCh] = restricted ? int16_t(ModelRestricted) : int16_t(0);
        t().Para_data[kCh][ItemInput] = int16_t(type);
        rig->refresh();
        for (int i = 0; i < 10; ++i)
            QCOMPARE(v().Label_CF[i]->text(), unit);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(v().Label_SVUP[i]->text(), rate);
        QCOMPARE(v().Label11->text(), range);
    }

    // Whether cells hold tenths also depends on both model and type: type 5 is in tenths on a full
    // model and whole on a restricted one, while type 1 is in tenths on the restricted model. In
    // tenths, a cell of -1999 reads -199.9 and 8500 reads 850.0; otherwise the digits are shown as
    // they are.
    void tenths_data() {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("pv");
        QTest::addColumn<QString>("sv");
        QTest::addColumn<QString>("svHigh");
        QTest::newRow("type 5 full model") << false << 5 << "-199.9"
                                           << "25.0"
                                           << "850.0";
        QTest::newRow("type 7 full model") << false << 7 << "-1999"
                                           << "250"
                                           << "8500";
        QTest::newRow("type 1 restricted") << true << 1 << "-199.9"
                                           << "25.0"
                                           << "850.0";
        QTest::newRow("type 5 restricted") << true << 5 << "-1999"
                                           << "250"
                                           << "8500";
    }
    void tenths() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        QFETCH(QString, pv);
        QFETCH(QString, sv);
        QFETCH(QString, svHigh);
        t().Model_data[kCh] = restricted ? int16_t(ModelRestricted) : int16_t(0);
        t().Para_data[kCh][ItemInput] = int16_t(type);
        // A negative value checks that the sign and the decimal point are placed correctly
        // together.
        t().PV_data[kCh] = -1999;
        t().Para_data[kCh][ItemSV] = 250;
        t().Para_data[kCh][ItemSVHL] = 8500;
        t().Para_data[kCh][ItemSO] = 15; // always in tenths
        // A refresh fills only the page in front, so the other page must come forward first, or
        // the Label_othval checks below would find empty texts.
        v().restoreOneChannelTab(OneChannelInfo::OtherPage);
        rig->refresh();
        QCOMPARE(v().Text_PV->text(), pv);
        QCOMPARE(v().Text_SV->text(), sv);
        QCOMPARE(info().Label_othval[6]->text(), svHigh);
        // This row keeps its decimal in all four cases: 15 reads 1.5 even where PV and SV are
        // shown whole.
        QCOMPARE(info().Label_othval[8]->text(), QStringLiteral("1.5"));
    }

    // In a live session the refresh shows the instrument's MV, whatever the output switch says. In
    // demo mode it makes up an MV: 1000 (100.0 %) while the output is on and PV is below SV,
    // otherwise 0.
    void output_data() {
        QTest::addColumn<int>("demo");
        QTest::addColumn<int>("outOff");
        QTest::addColumn<int>("pv");
        QTest::addColumn<int>("sv");
        QTest::addColumn<int>("mv");
        QTest::addColumn<QString>("text");
        // The instrument's MV before the refresh is 523 (52.3 %).
        QTest::newRow("live") << 0 << 0 << 100 << 200 << 523 << "52.3";
        QTest::newRow("live, output off") << 0 << 1 << 100 << 200 << 523 << "52.3";
        QTest::newRow("demo, output off") << -1 << 1 << 100 << 200 << 0 << "0.0";
        QTest::newRow("demo, PV below SV") << -1 << 0 << 100 << 200 << 1000 << "100.0";
        // PV equal to SV already gives 0, so the demo comparison is a strict less-than.
        QTest::newRow("demo, PV at SV") << -1 << 0 << 200 << 200 << 0 << "0.0";
        QTest::newRow("demo, PV above SV") << -1 << 0 << 201 << 200 << 0 << "0.0";
        // Only the value 1 means output off. An odd value such as 2 counts as on, so PV 100
        // against SV 200 gives full output.
        QTest::newRow("demo, output item 2") << -1 << 2 << 100 << 200 << 1000 << "100.0";
    }
    void output() {
        QFETCH(int, demo);
        QFETCH(int, outOff);
        QFETCH(int, pv);
        QFETCH(int, sv);
        QFETCH(int, mv);
        QFETCH(QString, text);
        t().Demo_flag = int16_t(demo);
        t().Para_data[kCh][ItemComOut] = int16_t(outOff);
        t().PV_data[kCh] = int16_t(pv);
        t().Para_data[kCh][ItemSV] = int16_t(sv);
        // The preset 523 differs from both demo results, so a demo refresh that failed to
        // overwrite the cell would show up.
        t().MV_data[kCh] = 523;
        t().MV_data[0] = 321; // another channel's MV is never touched
        rig->refresh();
        // Reads the shared table rather than a label: in demo mode the refresh writes its result
        // back there, for this channel only.
        QCOMPARE(int(t().MV_data[kCh]), mv);
        QCOMPARE(int(t().MV_data[0]), 321);
        QCOMPARE(v().Text_MV0->text(), text);
        QCOMPARE(int(v().MV_BerGraph1->MvValue()), mv);
        QCOMPARE(v().MV_BerGraph1->barColor(), 0xFF0000);
        // The bar is two units wide per tenth of a percent and starts 50 tenths below zero. An MV
        // of 0 gives width 100, 523 gives 1146 and 1000 gives 2100.
        QCOMPARE(v().MV_BerGraph1->barRect().width(), (mv + 50) * 2.0);

        // Nothing changed: the next refresh writes nothing to the bar.
        QSignalSpy notices(v().MV_BerGraph1, &MV_BerGraph::ChangeNotify);
        // The spy is attached after the first refresh, so it counts only what this second one
        // does. A count above 0 would mean that the bar is written although its value is the same.
        rig->refresh();
        QCOMPARE(notices.count(), 0);
    }

    // Each lamp has its own source: Lamp_CONT0 follows the StatOutputOn bit, Lamp_AT the AT item
    // and Lamp_OUT the output item.
    void lamps_data() {
        QTest::addColumn<int>("stat");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("outOff");
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("atLamp");
        QTest::addColumn<int>("outLamp");
        QTest::newRow("idle, output on") << 0 << 0 << 0 << kWhiteFill << kWhiteFill << kGreenFill;
        QTest::newRow("running") << int(StatOutputOn) << 0 << 0 << kGreenFill << kWhiteFill << kGreenFill;
        QTest::newRow("auto-tuning") << int(StatOutputOn) << 1 << 0 << kGreenFill << kYellowFill
                                     << kGreenFill;
        // Lamp_OUT is lit while the output item is not 1, the reverse of Lamp_AT, which is lit
        // only when its item is 1.
        QTest::newRow("output off") << 0 << 0 << 1 << kWhiteFill << kWhiteFill << kWhiteFill;
        // With 2 in both cells neither counts as 1, so the AT lamp is white while the output lamp
        // stays green.
        QTest::newRow("odd cell values") << 0 << 2 << 2 << kWhiteFill << kWhiteFill << kGreenFill;
    }
    void lamps() {
        QFETCH(int, stat);
        QFETCH(int, at);
        QFETCH(int, outOff);
        QFETCH(int, control);
        QFETCH(int, atLamp);
        QFETCH(int, outLamp);
        t().Stat_data[kCh] = int16_t(stat);
        t().Para_data[kCh][ItemAT] = int16_t(at);
        t().Para_data[kCh][ItemComOut] = int16_t(outOff);
        rig->refresh();
        QCOMPARE(fill(v().Lamp_CONT0), control);
        QCOMPARE(fill(v().Lamp_AT), atLamp);
        QCOMPARE(fill(v().Lamp_OUT), outLamp);
    }

    // --- The alarm page ---

    void alarmPage_data() {
        // The Opt1 bits say which alarm functions the channel has, and Opt3NoAlarm overrides them
        // both.
        QTest::addColumn<int>("opt1");
        QTest::addColumn<int>("opt3");
        QTest::addColumn<int>("stat");
        QTest::addColumn<bool>("alarmFrame");
        QTest::addColumn<bool>("allRows");  // all five alarm-1 rows, else only the type row
        // A lamp value of -1 cannot be a colour, so it can stand for hidden.
        QTest::addColumn<int>("alarmLamp"); // -1: hidden
        QTest::addColumn<bool>("lpFrame");
        QTest::addColumn<int>("lpLamp");
        const int both = Opt1Alarm1 | Opt1LoopBreak;
        QTest::newRow("both present, quiet")
            << both << 0 << 0 << true << true << kWhiteFill << true << kWhiteFill;
        // The alarm 1 lamp takes the configurable Alm1_color, while the loop break lamp is a fixed
        // red.
        QTest::newRow("both present, alarms")
            << both << 0 << int(StatAlarm1 | StatLoopBreak) << true << true << 0x123456 << true << kRedFill;
        // Without alarm 1 the frame remains, but only with its type row. The lamp is hidden even
        // though the status bit reports an alarm.
        QTest::newRow("alarm 1 absent")
            << int(Opt1LoopBreak) << 0 << int(StatAlarm1) << true << false << -1 << true << kWhiteFill;
        // Where a frame is hidden its lamp column is only a filler, because the test skips that
        // frame's contents.
        QTest::newRow("loop break absent")
            << int(Opt1Alarm1) << 0 << 0 << true << true << kWhiteFill << false << 0;
        QTest::newRow("no alarm function")
            << both << int(Opt3NoAlarm) << 0 << false << false << -1 << false << 0;
    }
    void alarmPage() {
        QFETCH(int, opt1);
        QFETCH(int, opt3);
        QFETCH(int, stat);
        QFETCH(bool, alarmFrame);
        QFETCH(bool, allRows);
        QFETCH(int, alarmLamp);
        QFETCH(bool, lpFrame);
        QFETCH(int, lpLamp);
        // This colour matches none of the fixed fills, so finding it on the lamp proves that it
        // was read from Alm1_color.
        t().Alm1_color = 0x123456;
        t().Para_data[kCh][ItemA1] = 300;
        // The cells cover the different ways of showing a value: 300 stays whole, 15 reads 1.5,
        // A1Rev 1 becomes "Deenergized" and A1ACT 0 becomes "No alarm action".
        t().Para_data[kCh][ItemA1HYS] = 15;
        t().Para_data[kCh][ItemA1TIM] = 5;
        t().Para_data[kCh][ItemA1Rev] = 1;
        t().Para_data[kCh][ItemA1ACT] = 0;
        t().Para_data[kCh][ItemLPT] = 8;
        t().Para_data[kCh][ItemLPH] = 20;
        // Start from a fully shown page, so that every hide is seen.
        t().Opt1_data[kCh] = int16_t(Opt1Alarm1 | Opt1LoopBreak);
        rig->refresh();

        t().Opt1_data[kCh] = int16_t(opt1);
        t().Opt3_data[kCh] = int16_t(opt3);
        t().Stat_data[kCh] = int16_t(stat);
        rig->refresh();
        QCOMPARE(shown(info().Frame_Alarm1), alarmFrame);
        QCOMPARE(shown(info().Frame_LP), lpFrame);
        if (alarmFrame) {
            // Rows 0 to 3 come and go with the alarm 1 function. Row 4, the type row, stays as
            // long as the frame is shown and is checked separately.
            for (int k = 0; k < 4; ++k) {
                QCOMPARE(shown(info().Label_Alm1[k]), allRows);
                QCOMPARE(shown(info().Label_A1val[k]), allRows);
            }
            QVERIFY(shown(info().Label_Alm1[4]) && shown(info().Label_A1val[4]));
            QCOMPARE(info().Label_A1val[4]->text(), QStringLiteral("No alarm action"));
            QCOMPARE(shown(info().Lamp_Alm1), alarmLamp >= 0);
            // Unit labels are widgets of their own and have to be hidden along with their rows, or
            // they would stand alone on the page.
            QCOMPARE(shown(v().Label_CF[1]), allRows);
            QCOMPARE(shown(v().Label_CF[2]), allRows);
            QCOMPARE(shown(info().Label1[0]), allRows);
            if (alarmLamp >= 0)
                QCOMPARE(fill(info().Lamp_Alm1), alarmLamp);
            if (allRows) {
                const QStringList values = {"300", "1.5", "5", "Deenergized", "No alarm action"};
                for (int k = 0; k < 5; ++k)
                    QCOMPARE(info().Label_A1val[k]->text(), values.at(k));
            }
        }
        if (lpFrame) {
            QCOMPARE(fill(info().Lamp_Alm_LP), lpLamp);
            QCOMPARE(info().Label_LPval[0]->text(), QStringLiteral("8"));
            QCOMPARE(info().Label_LPval[1]->text(), QStringLiteral("20"));
        }
    }

    // --- The other page ---

    void otherPage_data() {
        // Two option words each remove one row: Opt2WideOutput hides row 4 with its "Sec" label,
        // Opt3NoAlarm hides row 16. The rows are independent, so the last case hides both.
        QTest::addColumn<int>("opt2");
        QTest::addColumn<int>("opt3");
        QTest::addColumn<bool>("cycleRow");
        QTest::addColumn<bool>("eventRow");
        QTest::newRow("standard") << 0 << 0 << true << true;
        QTest::newRow("wide output") << int(Opt2WideOutput) << 0 << false << true;
        QTest::newRow("no alarm function") << 0 << int(Opt3NoAlarm) << true << false;
        QTest::newRow("both") << int(Opt2WideOutput) << int(Opt3NoAlarm) << false << false;
    }
    void otherPage() {
        QFETCH(int, opt2);
        QFETCH(int, opt3);
        QFETCH(bool, cycleRow);
        QFETCH(bool, eventRow);
        // One cell value per row, in row order; expected below lists the resulting texts in the
        // same order.
        const int values[OneChannelInfo::kOtherRows] = {2, 30,  240, 60, 20, 0,  1200, -50, -12,
                                                        7, 100, 0,   5,  10, 11, 1,    1,   40};
        for (int k = 0; k < OneChannelInfo::kOtherRows; ++k) {
            // A negative entry marks a row without an item. Used as an index it would write
            // outside the channel's cells.
            if (OneChannelInfo::kOtherItems[k] >= 0)
                t().Para_data[kCh][OneChannelInfo::kOtherItems[k]] = int16_t(values[k]);
        }
        v().restoreOneChannelTab(OneChannelInfo::OtherPage);
        // This refresh fills the page before the option words are set, and the next one applies
        // the options to a page already on show.
        rig->refresh();
        t().Opt2_data[kCh] = int16_t(opt2);
        t().Opt3_data[kCh] = int16_t(opt3);
        rig->refresh();
        QVERIFY(shown(info().Frame_Other));
        QCOMPARE(shown(info().Label_oth[4]), cycleRow);
        QCOMPARE(shown(info().Label_othval[4]), cycleRow);
        QCOMPARE(shown(info().Label1[3]), cycleRow);
        QCOMPARE(shown(info().Label_oth[16]), eventRow);
        QCOMPARE(shown(info().Label_othval[16]), eventRow);
        // Some rows turn the cell into words or tenths: 2 reads "Lock 2", -12 reads -1.2, 7 reads
        // 0.7 and 5 reads 0.5. Rows hidden by an option are compared too, so their text must
        // survive the hiding.
        const QStringList expected = {"Lock 2",
                                      "30",
                                      "240",
                                      "60",
                                      "20",
                                      "",
                                      "1200",
                                      "-50",
                                      "-1.2",
                                      "0.7",
                                      "100",
                                      "0",
                                      "0.5",
                                      "10",
                                      "11",
                                      "Cooling(direct)",
                                      "Loop break alarm output",
                                      "40"};
        for (int k = 0; k < OneChannelInfo::kOtherRows; ++k) {
            // Row 5 has no labels, its pointers are null, so it must be skipped here. The last
            // check pins down that gap.
            if (k != 5)
                QCOMPARE(info().Label_othval[k]->text(), expected.at(k));
        }
        QVERIFY(!info().Label_oth[5] && !info().Label_othval[5]);
    }

    // A refresh writes only to the page in front. The hidden page keeps its earlier texts, even
    // when its cells have changed since.
    void onlyPageOnShowIsFilled() {
        t().Para_data[kCh][ItemATBias] = 40;
        // Without this bit the alarm 1 value row is not shown, and the check for 300 would have
        // nothing to rest on.
        t().Opt1_data[kCh] = int16_t(Opt1Alarm1);
        t().Para_data[kCh][ItemA1] = 300;
        rig->refresh(); // alarm page on show
        QCOMPARE(info().Label_A1val[0]->text(), QStringLiteral("300"));
        QCOMPARE(info().Label_othval[17]->text(), QString());

        // Bringing the other page forward fills nothing until the next refresh.
        v().restoreOneChannelTab(OneChannelInfo::OtherPage);
        QCOMPARE(info().Label_othval[17]->text(), QString());
        // Changed while the alarm page is behind: the label must still read 300 afterwards,
        // although the cell now holds 400.
        t().Para_data[kCh][ItemA1] = 400;
        rig->refresh();
        QCOMPARE(info().Label_othval[17]->text(), QStringLiteral("40"));
        QCOMPARE(info().Label_A1val[0]->text(), QStringLiteral("300")); // kept from its last showing
    }

    // The flag is set before the first refresh, so neither the alarm page nor the SV has been
    // filled yet and both must still be empty. After an earlier refresh they would hold old texts
    // instead.
    void notConnectedSkipsPages() {
        t().Para_data[kCh][ItemA1] = 300;
        t().Opt1_data[kCh] = int16_t(Opt1Alarm1);
        t().NotConnect_flag[kCh] = 1;
        rig->refresh();
        QCOMPARE(info().Label_A1val[0]->text(), QString());
        QCOMPARE(v().Text_SV->text(), QString());
    }

    // --- Captions ---

    void captions() {
        // No refresh is made in this test, so the captions must be in place once the view is
        // built.
        QCOMPARE(v().Label15->text(), QStringLiteral("Channel name selection."));
        QCOMPARE(v().Frame1->title(), QStringLiteral("Control information"));
        QCOMPARE(v().Frame2->title(), QStringLiteral("Output manipulated variable information"));
        QCOMPARE(v().Label12->text(), QStringLiteral("Overscale"));
        QCOMPARE(v().Label13->text(), QStringLiteral("Underscale"));
        QCOMPARE(v().Label_mv->text(), QStringLiteral("Main output manipulated variable"));
        QCOMPARE(v().tb3_OUTOFF->text(), QStringLiteral("Control OUT/OFF"));
        QCOMPARE(v().Cmd_AT->text(), QStringLiteral("AT ON/OFF"));
        QCOMPARE(v().Label_notConnect->text(),
                 QStringLiteral("This channel is not connected to the controller."));
        QCOMPARE(v().Label3[5]->text(), QStringLiteral("PV"));
        QCOMPARE(v().Label3[6]->text(), QStringLiteral("SV"));
        QCOMPARE(v().Label18->text(), QStringLiteral("%"));
        QCOMPARE(v().Label23->text(), QStringLiteral("Control"));
        // The index order matters: page 0 is the alarm page and page 1 the other page, the same
        // numbers that restoreOneChannelTab() takes.
        QCOMPARE(info().tabText(0), QStringLiteral("Alarm information"));
        QCOMPARE(info().tabText(1), QStringLiteral("Other information"));
        QCOMPARE(info().Frame_Alarm1->title(), QStringLiteral("Alarm 1 information"));
        QCOMPARE(info().Frame_LP->title(), QStringLiteral("LP alarm information"));
        QCOMPARE(info().Frame_Other->title(), QStringLiteral("Other information"));
        QCOMPARE(info().Label_Alm1[4]->text(), QStringLiteral("Alarm 1 type selection"));
        QCOMPARE(info().Label_Alm_LP[1]->text(), QStringLiteral("Loop break alarm action span setting"));
        QCOMPARE(info().Label_oth[0]->text(), QStringLiteral("Set value lock selection"));
        QCOMPARE(info().Label_oth[17]->text(), QStringLiteral("AT bias setting"));
        QCOMPARE(info().Label_MIN->text(), QStringLiteral("Min"));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(info().Label1[i]->text(), QStringLiteral("Sec"));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(info().Label21[i]->text(), QStringLiteral("%"));
        // Every row caption shows whole, also where it wraps onto a second line.
        QList<QLabel *> rowCaptions;
        // The three label arrays are gathered into one list for the height check. Label_oth has a
        // null entry at row 5, hence the test in its loop.
        for (QLabel *l : info().Label_Alm1)
            rowCaptions << l;
        for (QLabel *l : info().Label_Alm_LP)
            rowCaptions << l;
        for (QLabel *l : info().Label_oth) {
            if (l)
                rowCaptions << l;
        }
        // heightForWidth() gives the height the text needs at the label's present width. A caption
        // that needs more than the label has would be cut off, and the failure message names it.
        for (const QLabel *l : rowCaptions)
            QVERIFY2(l->heightForWidth(l->width()) <= l->height(), qPrintable(l->text()));
    }

    // --- Channel list and the stored choice ---

    void channelList() {
        // Uses its own rig, because init() has already chosen a channel on the shared one and the
        // state before any choice could not be seen there.
        Rig fresh;
        OneChannelTab &view = *fresh.view;
        QCOMPARE(view.tb3_CHName->count(), kChannels);
        // Indexes count from 0 but names from 1, so index 94 is Name95.
        QCOMPARE(view.tb3_CHName->itemText(94), QStringLiteral("Name95"));
        QCOMPARE(view.tab3Name(), -1); // nothing chosen until the preference is restored
        QCOMPARE(view.shownChannel(), 0);
        // Building and filling the list must not store anything, or it would overwrite the
        // operator's saved channel before it is restored.
        QVERIFY(!fresh.store->contains(QStringLiteral("tab3name")));

        // The preference restore chooses the stored channel, which is saved again.
        view.restoreTab3Name(12);
        QCOMPARE(view.shownChannel(), 12);
        QCOMPARE(fresh.store->get(QStringLiteral("tab3name")), QStringLiteral("12"));

        // The operator chooses channel 5: the text 4 is stored.
        view.tb3_CHName->setCurrentIndex(4);
        QCOMPARE(fresh.store->get(QStringLiteral("tab3name")), QStringLiteral("4"));

        // New names keep the choice and store nothing.
        fresh.store->remove(QStringLiteral("tab3name"));
        // The key was removed just before, so it would reappear if refilling the list were taken
        // for an operator's choice and stored.
        view.setChannelNames(testNames(QStringLiteral("Oven")));
        QCOMPARE(view.tab3Name(), 4);
        QCOMPARE(view.tb3_CHName->itemText(4), QStringLiteral("Oven05"));
        QVERIFY(!fresh.store->contains(QStringLiteral("tab3name")));

        // Out-of-range restores are ignored.
        view.restoreTab3Name(95);
        view.restoreTab3Name(-1);
        QCOMPARE(view.tab3Name(), 4);
    }

    // Only 0 and 1 are valid pages. The restores of 2 and -1 come after page 1 is chosen, so
    // falling back to page 0 would be noticed as well.
    void oneChannelTabPreference() {
        QCOMPARE(v().oneChannelTab(), 0);
        v().restoreOneChannelTab(1);
        QCOMPARE(v().oneChannelTab(), 1);
        v().restoreOneChannelTab(2);
        v().restoreOneChannelTab(-1);
        QCOMPARE(v().oneChannelTab(), 1);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need before it runs the slots. The moc
// include below it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstOneChannel)
#include "tst_onechannel.moc"
