// The main display tab: tiles, tile pages, display choices and the bar-graph pages, driven
// through SelectDispItem the way the poll engine drives it.
#include "BarGr.h"
#include "Lamp.h"
#include "MainView.h"
#include "MainWindowRig.h"
#include "Tile.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {
// Differs from the other fills expected here (0xFFFFFF, 0xFF, 0x80FFFF), so a lamp with this fill
// must have taken it from Alm1_color.
constexpr int kAlm1 = 0x123456;
constexpr int kCh = 3; // the channel under test: tile 3 of page 1
} // namespace

// The tests write the shared tables, call refresh() and read the widgets. Channel numbers are
// zero-based in the tables and one-based in captions: index 3 is titled Name04.
class TestMainDisplay : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() and cleanup() around each data row as well as each plain test, so a row
    // starts from new tables and a new window.
    void init() { rig = std::make_unique<Rig>(); }
    void cleanup() { rig.reset(); }

    void tileStates_data();
    void tileStates();
    void lastPageHidesSpareTiles();
    void pageChangeRenamesTilesAtOnce();
    void commErrorTileOfNewPageShowsNoOtherValues();
    void displayChoiceLayout();
    void otherTabKeepsLayoutAndResetsItem();
    void engineMarksTile();
    void gaugeStates_data();
    void gaugeStates();
    void gaugeFollowsDecimalChange();

private:
    // Looks the view up through the current rig on each call, because init() replaces the rig. It
    // may be called only between init() and cleanup().
    MainView &view() { return *rig->w->mainView(); }
    // Runs one display pass by hand. The tests rely on table writes staying invisible until this
    // call.
    void refresh() { rig->w->SelectDispItem(); }
    std::unique_ptr<Rig> rig;
};

// Columns up to "sv" are inputs for the second refresh, the rest are what the tile must show after
// it. Names and types must match the QFETCH and QTEST uses in tileStates().
void TestMainDisplay::tileStates_data() {
    QTest::addColumn<int>("notConnected");
    QTest::addColumn<int>("commError");
    QTest::addColumn<int>("stat");
    QTest::addColumn<int>("autoTuning");
    QTest::addColumn<int>("opt3");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("inputType");
    QTest::addColumn<int>("pv");
    QTest::addColumn<int>("sv");
    // expected
    QTest::addColumn<bool>("tileShown");
    QTest::addColumn<bool>("markShown");
    QTest::addColumn<QString>("pvText");
    QTest::addColumn<QString>("svText");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("atFill");
    QTest::addColumn<bool>("alarmLampsShown");
    QTest::addColumn<int>("a1Fill");
    QTest::addColumn<int>("lpFill");
    QTest::addColumn<int>("sbFill");

    // W is the fill of all four lamps in the normal row; R is the fill expected for loop break and
    // for a value out of scale.
    const int W = 0xFFFFFF, R = 0xFF;
    // Before each row the tile showed PV 111, SV 222 and deg.F (input type 9).
    QTest::newRow("normal") << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 250 << 300
                            << true << false << "250" << "300" << "deg.C" << W << true << W << W << W;
    // The expected texts and unit are those of the first refresh: a channel that is not connected
    // has its tile hidden and its contents left unwritten.
    QTest::newRow("not connected") << 1 << 0 << 0 << 0 << 0 << 0 << 0 << 250 << 300
                                   << false << false << "111" << "222" << "deg.F" << W << true << W << W << W;
    // Alarm bit, auto-tuning and values all differ from the first refresh, so the old texts and
    // white lamps prove that none of them was taken over. Unlike a channel not connected, the tile
    // stays visible.
    QTest::newRow("communication error: values frozen")
        << 0 << 1 << 0x4 << 1 << 0 << 0 << 0 << 0 << 300
        << true << true << "111" << "222" << "deg.F" << W << true << W << W << W;
    // Sets both status bit 0x800 and the auto-tuning parameter, so the row does not tell which of
    // the two colours the lamp.
    QTest::newRow("auto-tuning") << 0 << 0 << 0x800 << 1 << 0 << 0 << 0 << 250 << 300
                                 << true << false << "250" << "300" << "deg.C" << 0x80FFFF << true << W << W << W;
    QTest::newRow("alarm 1") << 0 << 0 << 0x4 << 0 << 0 << 0 << 0 << 250 << 300
                             << true << false << "250" << "300" << "deg.C" << W << true << kAlm1 << W << W;
    // Status bit 0x80 must colour its own lamp and leave the alarm 1 lamp, driven by 0x4, white.
    QTest::newRow("loop break") << 0 << 0 << 0x80 << 0 << 0 << 0 << 0 << 250 << 300
                                << true << false << "250" << "300" << "deg.C" << W << true << W << R << W;
    // Status bit 0x100 here and 0x200 in the next row lead to the same display: PV becomes dashes
    // and one shared lamp lights, while SV stays readable.
    QTest::newRow("overscale") << 0 << 0 << 0x100 << 0 << 0 << 0 << 0 << 9999 << 300
                               << true << false << "- - - -" << "300" << "deg.C" << W << true << W << W << R;
    QTest::newRow("underscale") << 0 << 0 << 0x200 << 0 << 0 << 0 << 0 << -9999 << 300
                                << true << false << "- - - -" << "300" << "deg.C" << W << true << W << W << R;
    // Status 0x84 is 0x80 + 0x4, loop break and alarm 1 together. With option bit 0x80 both lamps
    // must be hidden and also keep their white fill.
    QTest::newRow("no alarm function") << 0 << 0 << 0x84 << 0 << 0x80 << 0 << 0 << 250 << 300
                                       << true << false << "250" << "300" << "deg.C" << W << false << W << W << W;
    // Input type 5 carries tenths: raw 1234 reads 123.4, and raw 2000 reads 200.0 with the
    // trailing zero kept.
    QTest::newRow("tenths input type") << 0 << 0 << 0 << 0 << 0 << 0 << 5 << 1234 << 2000
                                       << true << false << "123.4" << "200.0" << "deg.C" << W << true << W << W << W;
    // Raw -5 in tenths must read -0.5: the sign has to survive although the whole part is zero.
    QTest::newRow("restricted model, type 3") << 0 << 0 << 0 << 0 << 0 << 0x2 << 3 << 1000 << -5
                                              << true << false << "100.0" << "-0.5" << "deg.F" << W << true << W << W << W;
    // Same input type and raw PV as the row before; only the model differs, and it changes both
    // decimals and unit (1000 deg.C instead of 100.0 deg.F).
    QTest::newRow("full model, type 3") << 0 << 0 << 0 << 0 << 0 << 0 << 3 << 1000 << 5
                                        << true << false << "1000" << "5" << "deg.C" << W << true << W << W << W;
    // Type 18 has no unit, so the deg.F written for type 9 by the first refresh stays while both
    // values are updated.
    QTest::newRow("type outside the table keeps the unit") << 0 << 0 << 0 << 0 << 0 << 0 << 18 << 7 << 8
                                                           << true << false << "7" << "8" << "deg.F" << W << true << W << W << W;
}

// Refreshes twice: first with known values, then with those of the row. Without the first pass, a
// tile left untouched could not be told from one that was rewritten.
void TestMainDisplay::tileStates() {
    SharedTables &t = rig->t;
    t.Alm1_color = kAlm1;
    t.PV_data[kCh] = 111;
    t.Para_data[kCh][ItemSV] = 222;
    // Type 9 shows whole deg.F. Most rows expect deg.C, so a unit that was not updated is noticed.
    t.Para_data[kCh][ItemInput] = 9;
    refresh();

    QFETCH(int, notConnected);
    QFETCH(int, commError);
    QFETCH(int, stat);
    QFETCH(int, autoTuning);
    QFETCH(int, opt3);
    QFETCH(int, model);
    QFETCH(int, inputType);
    QFETCH(int, pv);
    QFETCH(int, sv);
    // The columns are int and are narrowed to 16 bits here; the row values all fit, the largest
    // magnitude being 9999.
    t.NotConnect_flag[kCh] = int16_t(notConnected);
    t.CommErr_flag[kCh] = int16_t(commError);
    t.Stat_data[kCh] = int16_t(stat);
    t.Para_data[kCh][ItemAT] = int16_t(autoTuning);
    t.Opt3_data[kCh] = int16_t(opt3);
    t.Model_data[kCh] = int16_t(model);
    t.Para_data[kCh][ItemInput] = int16_t(inputType);
    t.PV_data[kCh] = int16_t(pv);
    t.Para_data[kCh][ItemSV] = int16_t(sv);
    refresh();

    const Tile *tile = view().tile(kCh);
    // QTEST compares with the named column of the current row. Texts and fills are checked for
    // hidden widgets too, since hiding does not erase them.
    QTEST(shown(tile), "tileShown");
    QTEST(shown(tile->Label4), "markShown");
    if (shown(tile->Label4))
        QCOMPARE(tile->Label4->text(), QStringLiteral("Communication error"));
    QTEST(tile->DispPv->text(), "pvText");
    QTEST(tile->DispSv->text(), "svText");
    QTEST(tile->Label_Unit->text(), "unit");
    QTEST(int(tile->Label_at->fill()), "atFill");
    // The alarm 1 and loop break lamps share one expected column because they must be shown or
    // hidden together.
    QTEST(shown(tile->Label_A1), "alarmLampsShown");
    QTEST(shown(tile->Label_LP), "alarmLampsShown");
    QTEST(int(tile->Label_A1->fill()), "a1Fill");
    QTEST(int(tile->Label_LP->fill()), "lpFill");
    QTEST(int(tile->Label_SB->fill()), "sbFill");
    // Holds in all rows, including the one whose tile is hidden.
    QCOMPARE(tile->title(), QStringLiteral("Name04"));
}

// With 20 tiles a page, page index 4 starts at channel index 80; 95 channels leave 15 tiles in use
// and 5 spare.
void TestMainDisplay::lastPageHidesSpareTiles() {
    // Index 94 is the last channel: 4 * 20 + 14, so its value must appear on tile 14.
    rig->t.PV_data[94] = 42;
    // Visits page index 3 first so that the spare tiles carry known captions: tile 15 there is
    // index 3 * 20 + 15 = 75, titled Name76.
    view().tabStrip()->setCurrentIndex(3);
    view().tabStrip()->setCurrentIndex(4);
    refresh();
    for (int i = 0; i < MainView::kTiles; ++i)
        QCOMPARE(shown(view().tile(i)), i < 15);
    QCOMPARE(view().tile(0)->title(), QStringLiteral("Name81"));
    QCOMPARE(view().tile(14)->title(), QStringLiteral("Name95"));
    QCOMPARE(view().tile(14)->DispPv->text(), QStringLiteral("42"));
    // Tiles 15..19 keep the captions of the page before.
    QCOMPARE(view().tile(15)->title(), QStringLiteral("Name76"));
}

void TestMainDisplay::pageChangeRenamesTilesAtOnce() {
    // Indexes 5 and 25 share tile 5 on the first and second page (25 = 1 * 20 + 5). Giving each
    // its own number as PV shows which channel the tile was filled from.
    rig->t.PV_data[5] = 5;
    rig->t.PV_data[25] = 25;
    rig->t.NotConnect_flag[26] = 1;
    refresh();
    view().tabStrip()->setCurrentIndex(1);
    // Names at once; values and hiding at the next refresh.
    QCOMPARE(view().tile(5)->title(), QStringLiteral("Name26"));
    QCOMPARE(view().tile(5)->DispPv->text(), QStringLiteral("5"));
    // Index 26 is flagged as not connected, yet its tile stays visible until the refresh applies
    // the flag.
    QVERIFY(shown(view().tile(6)));
    refresh();
    QCOMPARE(view().tile(5)->DispPv->text(), QStringLiteral("25"));
    QVERIFY(!shown(view().tile(6)));
}

// A tile is reused by one channel per page. During a communication error it may keep old values
// only if they belong to the channel now in its caption.
void TestMainDisplay::commErrorTileOfNewPageShowsNoOtherValues() {
    SharedTables &t = rig->t;
    t.PV_data[5] = 55;
    t.Para_data[5][ItemSV] = 66;
    t.Para_data[5][ItemAT] = 1;
    t.Stat_data[5] = 0x104; // alarm 1 and overscale
    t.Alm1_color = kAlm1;
    t.PV_data[25] = 25;
    t.Para_data[25][ItemSV] = 26;
    refresh();
    // The same widget serves index 5 and index 25, so this pointer stays valid through the page
    // changes below.
    const Tile *tile = view().tile(5);
    // Makes sure channel 6 really was on the tile, otherwise the empty texts expected later would
    // prove nothing.
    QCOMPARE(tile->DispSv->text(), QStringLiteral("66"));

    // Channel 26 (tile 5 of page 2) is in communication error: it shows its mark and none of
    // channel 6's values under its name.
    t.CommErr_flag[25] = 1;
    view().tabStrip()->setCurrentIndex(1);
    refresh();
    QVERIFY(shown(tile));
    QVERIFY(shown(tile->Label4));
    QCOMPARE(tile->title(), QStringLiteral("Name26"));
    QCOMPARE(tile->DispPv->text(), QString());
    QCOMPARE(tile->DispSv->text(), QString());
    QCOMPARE(tile->Label_Unit->text(), QString());
    // Channel 6 had alarm 1, overscale and auto-tuning set, so these lamps must have been put back
    // to white.
    for (const Lamp *l : {tile->Label_A1, tile->Label_LP, tile->Label_SB, tile->Label_at})
        QCOMPARE(int(l->fill()), 0xFFFFFF);

    // Once it answers again it shows its own values, and they stay frozen during a later error.
    t.CommErr_flag[25] = 0;
    refresh();
    QCOMPARE(tile->DispPv->text(), QStringLiteral("25"));
    t.CommErr_flag[25] = 1;
    // Changes PV during the error; 99 must not reach the tile, which already holds this channel's
    // own 25.
    t.PV_data[25] = 99;
    refresh();
    QCOMPARE(tile->DispPv->text(), QStringLiteral("25"));
    QCOMPARE(tile->DispSv->text(), QStringLiteral("26"));
    QCOMPARE(tile->Label_Unit->text(), QStringLiteral("deg.C"));

    // Back on page 1, channel 6 with an input type that has no unit: no unit of channel 26.
    t.Para_data[5][ItemInput] = 18;
    view().tabStrip()->setCurrentIndex(0);
    refresh();
    QCOMPARE(tile->DispSv->text(), QStringLiteral("66"));
    // In tileStates() type 18 keeps the old unit because the channel stayed the same. Here the
    // tile changed channel in between, so the old unit has to go.
    QCOMPARE(tile->Label_Unit->text(), QString());
}

// No refresh() follows a change of choice here: the choice itself must rearrange the display.
void TestMainDisplay::displayChoiceLayout() {
    SharedTables &t = rig->t;
    t.NotConnect_flag[1] = 1;
    t.CommErr_flag[2] = 1;
    refresh();
    QVERIFY(shown(view().tile(0)));

    // Choice 0 stands for the tiles and choice n for bar frame n - 1, so choice 2 shows frame 1.
    view().option2(2)->setChecked(true); // bars 41 to 80
    QVERIFY(!shown(view().tabStrip()));
    for (int i = 0; i < MainView::kTiles; ++i)
        QVERIFY(!shown(view().tile(i)));
    QVERIFY(!shown(view().barFrame(0)));
    QVERIFY(shown(view().barFrame(1)));
    QVERIFY(!shown(view().barFrame(2)));

    view().option2(0)->setChecked(true); // tiles again
    QVERIFY(shown(view().tabStrip()));
    for (int page = 0; page < 3; ++page)
        QVERIFY(!shown(view().barFrame(page)));
    QVERIFY(shown(view().tile(0)));
    QVERIFY(!shown(view().tile(1))); // not connected: left as it was (hidden)
    // Going back to the tiles must restore the error tile together with its mark, and tile 0
    // without one.
    QVERIFY(shown(view().tile(2)));
    QVERIFY(shown(view().tile(2)->Label4));
    QVERIFY(!shown(view().tile(0)->Label4));
}

// Leaving the main tab must reset the item but leave the layout alone; the layout is brought up to
// date on return.
void TestMainDisplay::otherTabKeepsLayoutAndResetsItem() {
    view().option2(1)->setChecked(true);
    rig->t.Set_item = ItemComOut; // a switch left its item behind
    rig->w->SSTab2()->setCurrentIndex(MainDisp::TabChart);
    QCOMPARE(rig->t.Set_item, int16_t(ItemSV));
    QVERIFY(shown(view().barFrame(0)));
    QVERIFY(!shown(view().tabStrip()));
    // Back on tab 0 the choice is applied again.
    view().option2(0)->blockSignals(true);
    // With the button's signals blocked the choice changes unnoticed, so the layout expected below
    // can only come from the tab change.
    view().option2(0)->setChecked(true);
    view().option2(0)->blockSignals(false);
    rig->w->SSTab2()->setCurrentIndex(MainDisp::TabMain);
    QVERIFY(!shown(view().barFrame(0)));
    QVERIFY(shown(view().tabStrip()));
}

// Sets the mark directly on the window without CommErr_flag, so the next refresh finds no error
// for channel 1 and removes it.
void TestMainDisplay::engineMarksTile() {
    rig->w->setTileCommErrorMark(0, true, QStringLiteral("Communication error"));
    QVERIFY(shown(view().tile(0)->Label4));
    QCOMPARE(view().tile(0)->Label4->text(), QStringLiteral("Communication error"));
    refresh(); // channel 1 answers: the refresh takes the mark away
    QVERIFY(!shown(view().tile(0)->Label4));
}

// The limits are raw table numbers scaled like the value; the float columns hold the scaled
// results.
void TestMainDisplay::gaugeStates_data() {
    QTest::addColumn<int>("notConnected");
    QTest::addColumn<int>("commError");
    QTest::addColumn<int>("inputType");
    QTest::addColumn<int>("pv");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<bool>("gaugeShown");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<float>("max");
    QTest::addColumn<float>("min");
    QTest::addColumn<float>("value");

    // Before each row the gauge showed 0..400 with the value 50 (integer type).
    QTest::newRow("integer type") << 0 << 0 << 0 << 250 << 1200 << -100 << true << 0 << 1200.f << -100.f << 250.f;
    // Type 5 divides by ten: limits 4000 and -1999 become 400.0 and -199.9, value 1234 becomes
    // 123.4, with one decimal.
    QTest::newRow("tenths type") << 0 << 0 << 5 << 1234 << 4000 << -1999 << true << 1 << 400.f << -199.9f << 123.4f;
    // Nothing of the row is applied: decimals, range and value stay as the first refresh left
    // them.
    QTest::newRow("not connected") << 1 << 0 << 5 << 1234 << 4000 << -1999 << false << 0 << 400.f << 0.f << 50.f;
    // Range and decimals stay at the old 0..400 with none, but the value does change, from 50 to
    // 0.
    QTest::newRow("communication error: hidden, value still set")
        << 0 << 1 << 5 << 0 << 4000 << -1999 << false << 0 << 400.f << 0.f << 0.f;
}

// Like tileStates(), sets a known state with a first refresh, then applies the row and refreshes
// again.
void TestMainDisplay::gaugeStates() {
    SharedTables &t = rig->t;
    // Index 41 is channel 42, which lies on the page for bars 41 to 80 selected by choice 2.
    constexpr int ch = 41;
    view().option2(2)->setChecked(true);
    t.Para_data[ch][ItemSVHL] = 400;
    t.PV_data[ch] = 50;
    refresh();

    QFETCH(int, notConnected);
    QFETCH(int, commError);
    QFETCH(int, inputType);
    QFETCH(int, pv);
    QFETCH(int, high);
    QFETCH(int, low);
    t.NotConnect_flag[ch] = int16_t(notConnected);
    t.CommErr_flag[ch] = int16_t(commError);
    t.Para_data[ch][ItemInput] = int16_t(inputType);
    t.PV_data[ch] = int16_t(pv);
    t.Para_data[ch][ItemSVHL] = int16_t(high);
    t.Para_data[ch][ItemSVLL] = int16_t(low);
    refresh();

    const BarGr *g = view().gauge(ch);
    QTEST(shown(g), "gaugeShown");
    QTEST(g->NumDecimals(), "decimals");
    QTEST(g->Max(), "max");
    QTEST(g->Min(), "min");
    QTEST(g->Value(), "value");
    // Gauges of other pages are left alone.
    QCOMPARE(view().gauge(0)->Value(), 50.f);
}

// Switching from tenths to whole degrees multiplies range and value by ten. The new value 1000
// lies above the old maximum of 400, so a value clipped to the old range would be noticed.
void TestMainDisplay::gaugeFollowsDecimalChange() {
    SharedTables &t = rig->t;
    constexpr int ch = 0;
    view().option2(1)->setChecked(true);
    t.Para_data[ch][ItemInput] = 5;
    t.Para_data[ch][ItemSVHL] = 4000;
    t.PV_data[ch] = 1000;
    refresh();
    QCOMPARE(view().gauge(ch)->Max(), 400.f);
    QCOMPARE(view().gauge(ch)->Value(), 100.f);
    t.Para_data[ch][ItemInput] = 0; // the same raw numbers, now whole degrees
    refresh();
    QCOMPARE(view().gauge(ch)->NumDecimals(), 0);
    QCOMPARE(view().gauge(ch)->Max(), 4000.f);
    QCOMPARE(view().gauge(ch)->Value(), 1000.f);
}

// The test class is declared in a .cpp file with Q_OBJECT, so the generated .moc file has to be
// included after it.
QTEST_MAIN(TestMainDisplay)
#include "tst_maindisplay.moc"
