// The Setting display tab: the rows' values, reason texts, buttons and lamps for every kind
// of item and every channel state, and the group and item choices.
#include "Lamp.h"
#include "MainWindowRig.h"
#include "SettingView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {
// Row and channel index coincide only in the first group. In general the channel index is 20 *
// group + row, so row 2 of group 0 is channel index 2 and its label reads "Name03".
constexpr int kRow = 2; // the row under test: channel index 2 of group 0
// Marks an expected text that is not compared. It has to differ from `none`, which is itself an
// expectation and is compared.
const QString kAny = QStringLiteral("<any>");
} // namespace

// Each test writes raw values into the rig's shared tables, picks an item or group through the
// real widgets, and compares what the rows then show. Table writes do not reach the rows by
// themselves, so refresh() has to come between a write and the checks that depend on it.
class TestSettingDisplay : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every data row, so flags and values one row puts
    // into the tables cannot leak into the next.
    void init() {
        rig = std::make_unique<Rig>();
        rig->w->SSTab2()->setCurrentIndex(MainDisp::TabSetting);
    }
    // Destroys the window before the next init(). Otherwise make_unique would build the new rig
    // while the old one was still alive.
    void cleanup() { rig.reset(); }

    void rowStates_data();
    void rowStates();
    void lastGroupHidesSpareRows();
    void itemChoiceSetsItemAndFrames_data();
    void itemChoiceSetsItemAndFrames();

private:
    SettingView &view() { return *rig->w->settingView(); }
    // The combo box lists the items in order from kFirstSetItem, which is 10: item 10 is entry 0,
    // item 32 is entry 22.
    void chooseItem(int item) { view().selectCommand()->setCurrentIndex(item - kFirstSetItem); }
    void refresh() { rig->w->SelectDispItem(); }
    std::unique_ptr<Rig> rig;
};

// The values of a row must be streamed in the order the columns are added here, inputs first and
// expectations after them. A new column therefore needs a value at the same position in every row
// below.
void TestSettingDisplay::rowStates_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("notConnected");
    QTest::addColumn<int>("commError");
    QTest::addColumn<int>("at");       // item 11
    QTest::addColumn<int>("band");     // item 12
    QTest::addColumn<int>("alarmType"); // item 27
    // Rows give 0x84 except the one with the option absent, which gives 0x04. The cleared bit 0x80
    // is what brings up the LP reason there.
    QTest::addColumn<int>("opt1");
    // 0x80 stands for a controller without alarm function. It blocks the alarm items 16 and 27,
    // and also the loop break item 18 although opt1 is still 0x84.
    QTest::addColumn<int>("opt3");
    QTest::addColumn<int>("value");    // of the item shown
    // expected
    QTest::addColumn<bool>("nameShown");
    QTest::addColumn<QString>("valueText");  // Setdata_Para (numeric) or Select_comand (selection)
    QTest::addColumn<QString>("reason");     // settin_inf
    QTest::addColumn<bool>("changeShown");   // the change button of a numeric or selection item
    QTest::addColumn<int>("atShown");        // Command_AT and Shape_AT: 1 shown, 0 hidden, -1 any
    QTest::addColumn<int>("outShown");       // Command_OUT and Shape_OUT, as atShown
    QTest::addColumn<int>("atFill");
    QTest::addColumn<int>("outFill");

    // Expected lamp fills. The AT lamp is Y in the rows where item 11 is 1. The output lamp is G
    // only in the output view, with item 32 at 0 and item 11 not 1.
    const int W = 0xFFFFFF, Y = 0x00FFFF, G = 0x00C000;
    const QString none;
    const QString ce = QStringLiteral("Communication error"), at = QStringLiteral("During auto-tuning"),
                  noAlarm = QStringLiteral("No alarm action"), noLp = QStringLiteral("Option LP not applied");
    // item, nc, ce, at, band, alarmType, opt1, opt3, value
    QTest::newRow("numeric") << 10 << 0 << 0 << 0 << 30 << 1 << 0x84 << 0 << 250
                             << true << "250" << none << true << 1 << -1 << W << W;
    // The texts of a hidden row are left open, but both lamp fills are still compared.
    QTest::newRow("numeric, not connected: row hidden") << 10 << 1 << 0 << 0 << 30 << 1 << 0x84 << 0 << 250
                                                        << false << kAny << kAny << false << 0 << 0 << W << W;
    // A numeric item loses its value on a communication error and gives the reason beside it. A
    // selection item shows the reason in both places.
    QTest::newRow("numeric, communication error") << 10 << 0 << 1 << 0 << 30 << 1 << 0x84 << 0 << 250
                                                  << true << none << ce << false << 0 << 0 << W << W;
    // Auto-tuning blocks the change but leaves the number 250 readable, whereas a selection item
    // has its value text replaced by the reason.
    QTest::newRow("numeric, auto-tuning") << 10 << 0 << 0 << 1 << 30 << 1 << 0x84 << 0 << 250
                                          << true << "250" << at << false << 1 << 0 << Y << W;
    QTest::newRow("selection") << 19 << 0 << 0 << 0 << 30 << 1 << 0x84 << 0 << 2
                               << true << "Lock 2" << none << true << 1 << -1 << W << W;
    QTest::newRow("selection, communication error") << 19 << 0 << 1 << 0 << 30 << 1 << 0x84 << 0 << 2
                                                    << true << ce << ce << false << 0 << 0 << W << W;
    QTest::newRow("selection, auto-tuning") << 27 << 0 << 0 << 1 << 30 << 1 << 0x84 << 0 << 1
                                            << true << at << at << false << 1 << 0 << Y << W;
    QTest::newRow("AT view") << 11 << 0 << 0 << 0 << 30 << 1 << 0x84 << 0 << 0
                             << true << kAny << kAny << false << 1 << 0 << W << W;
    // A band of 0 means ON/OFF control and hides the AT button in this view. The hysteresis row
    // with band 0 still expects the button, so the rule belongs to item 11's view and not to the
    // channel.
    QTest::newRow("AT view, ON/OFF control") << 11 << 0 << 0 << 0 << 0 << 1 << 0x84 << 0 << 0
                                             << true << kAny << kAny << false << 0 << 0 << W << W;
    QTest::newRow("AT view, auto-tuning") << 11 << 0 << 0 << 1 << 30 << 1 << 0x84 << 0 << 1
                                          << true << kAny << kAny << false << 1 << 0 << Y << W;
    QTest::newRow("AT view, communication error") << 11 << 0 << 1 << 0 << 30 << 1 << 0x84 << 0 << 0
                                                  << true << kAny << kAny << false << 0 << 0 << W << W;
    QTest::newRow("output view, output OFF") << 32 << 0 << 0 << 0 << 30 << 1 << 0x84 << 0 << 1
                                             << true << kAny << kAny << false << 0 << 1 << W << W;
    // Item 32 counts the other way round: 0 is output ON with the lamp lit, 1 is output OFF.
    QTest::newRow("output view, output ON") << 32 << 0 << 0 << 0 << 30 << 1 << 0x84 << 0 << 0
                                            << true << kAny << kAny << false << 0 << 1 << W << G;
    QTest::newRow("output view, auto-tuning") << 32 << 0 << 0 << 1 << 30 << 1 << 0x84 << 0 << 0
                                              << true << kAny << kAny << false << 0 << 0 << Y << W;
    // With item 11 at 2 neither button is shown, yet the output lamp keeps its ON colour. Only the
    // value 1 turns that lamp off.
    QTest::newRow("output view, AT item neither 0 nor 1") << 32 << 0 << 0 << 2 << 30 << 1 << 0x84 << 0 << 0
                                                          << true << kAny << kAny << false << 0 << 0 << W << G;
    // The raw value 15 is displayed with one decimal as 1.5. Hysteresis can be changed only under
    // ON/OFF control, so band 250 blocks it and band 0 in the next row frees it.
    QTest::newRow("hysteresis, PID control") << 26 << 0 << 0 << 0 << 250 << 1 << 0x84 << 0 << 15
                                             << true << "1.5" << "Unsettable:" << false << 1 << -1 << W << W;
    QTest::newRow("hysteresis, ON/OFF control") << 26 << 0 << 0 << 0 << 0 << 1 << 0x84 << 0 << 15
                                                << true << "1.5" << none << true << 1 << -1 << W << W;
    // Alarm type 0 and a missing alarm function (next row) are separate causes that must end in
    // the same reason and a hidden change button.
    QTest::newRow("alarm 1 value, no alarm action") << 16 << 0 << 0 << 0 << 30 << 0 << 0x84 << 0 << 50
                                                    << true << "50" << noAlarm << false << 1 << -1 << W << W;
    QTest::newRow("alarm 1 value, no alarm function") << 16 << 0 << 0 << 0 << 30 << 1 << 0x84 << 0x80 << 50
                                                      << true << "50" << noAlarm << false << 1 << -1 << W << W;
    QTest::newRow("alarm 1 value") << 16 << 0 << 0 << 0 << 30 << 1 << 0x84 << 0 << 50
                                   << true << "50" << none << true << 1 << -1 << W << W;
    // Item 36 stays changeable with alarm type 0, while item 33 in the next row is blocked by the
    // same value.
    QTest::newRow("event output, no alarm action") << 36 << 0 << 0 << 0 << 30 << 0 << 0x84 << 0 << 0
                                                   << true << "Alarm 1 output" << none << true << 1 << -1 << W << W;
    QTest::newRow("energized, no alarm action") << 33 << 0 << 0 << 0 << 30 << 0 << 0x84 << 0 << 0
                                                << true << noAlarm << noAlarm << false << 1 << -1 << W << W;
    QTest::newRow("alarm type, no alarm function") << 27 << 0 << 0 << 0 << 30 << 1 << 0x84 << 0x80 << 1
                                                   << true << noAlarm << noAlarm << false << 1 << -1 << W << W;
    QTest::newRow("loop break time, option absent") << 17 << 0 << 0 << 0 << 30 << 1 << 0x04 << 0 << 5
                                                    << true << "5" << noLp << false << 1 << -1 << W << W;
    QTest::newRow("loop break span, no alarm function") << 18 << 0 << 0 << 0 << 30 << 1 << 0x84 << 0x80 << 5
                                                        << true << "5" << noLp << false << 1 << -1 << W << W;
    QTest::newRow("loop break time") << 17 << 0 << 0 << 0 << 30 << 1 << 0x84 << 0 << 5
                                     << true << "5" << none << true << 1 << -1 << W << W;
}

// Loads one channel's state into the tables, shows the item, and checks the row's texts, buttons,
// lamps and frames against the data row.
void TestSettingDisplay::rowStates() {
    QFETCH(int, item);
    QFETCH(int, notConnected);
    QFETCH(int, commError);
    QFETCH(int, at);
    QFETCH(int, band);
    QFETCH(int, alarmType);
    QFETCH(int, opt1);
    QFETCH(int, opt3);
    QFETCH(int, value);
    SharedTables &t = rig->t;
    constexpr int ch = kRow;
    t.NotConnect_flag[ch] = int16_t(notConnected);
    t.CommErr_flag[ch] = int16_t(commError);
    t.Para_data[ch][ItemAT] = int16_t(at);
    t.Para_data[ch][ItemP] = int16_t(band);
    t.Para_data[ch][ItemA1ACT] = int16_t(alarmType);
    t.Opt1_data[ch] = int16_t(opt1);
    t.Opt3_data[ch] = int16_t(opt3);
    // Items 11, 12 and 27 already got their cells from their own columns, and storing `value` as
    // well would overwrite the state under test. For such items `value` is not used, so the data
    // rows repeat the same number there.
    if (item != ItemAT && item != ItemP && item != ItemA1ACT)
        t.Para_data[ch][item] = int16_t(value);
    chooseItem(item);
    // A combo box sends no index change when the entry is already current. For item 10 this may
    // therefore rest on the item the window starts with.
    QCOMPARE(t.Set_item, int16_t(item));
    refresh();

    const SettingRow &row = view().row(kRow);
    const SettingView::Kind kind = SettingView::kindOf(item);
    QTEST(shown(row.label_setdata), "nameShown");
    // Compared in the not-connected row too: the label is hidden there but keeps its name.
    QCOMPARE(row.label_setdata->text(), QStringLiteral("Name03"));
    QFETCH(QString, valueText);
    QFETCH(QString, reason);
    QFETCH(bool, changeShown);
    // Selection items show their value in a different label from numeric ones. The AT and output
    // views give kAny, so no value text is compared for them.
    if (valueText != kAny)
        QCOMPARE(kind == SettingView::Selection ? row.Select_comand->text() : row.Setdata_Para->text(), valueText);
    if (reason != kAny)
        QCOMPARE(row.settin_inf->text(), reason);
    // Each kind has its own change button. For the AT and output views changeShown is not checked
    // at all.
    if (kind == SettingView::Numeric)
        QCOMPARE(shown(row.Command_change), changeShown);
    if (kind == SettingView::Selection)
        QCOMPARE(shown(row.Command_change2), changeShown);
    QFETCH(int, atShown);
    QFETCH(int, outShown);
    // Button and lamp shape must appear and vanish together. With -1 their visibility is skipped,
    // while the fills below are compared in every case.
    if (atShown >= 0) {
        QCOMPARE(shown(row.Command_AT), atShown == 1);
        QCOMPARE(shown(row.Shape_AT), atShown == 1);
    }
    if (outShown >= 0) {
        QCOMPARE(shown(row.Command_OUT), outShown == 1);
        QCOMPARE(shown(row.Shape_OUT), outShown == 1);
    }
    QTEST(int(row.Shape_AT->fill()), "atFill");
    QTEST(int(row.Shape_OUT->fill()), "outFill");
    // Only the frame pair of the item's kind is shown.
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(shown(view().frameSub1(k)), k == kind);
        QCOMPARE(shown(view().frameSub2(k)), k == kind);
    }
}

// The last group is only partly filled: row 14 is channel index 4 * 20 + 14 = 94, the last one,
// and rows 15 to 19 have no channel.
void TestSettingDisplay::lastGroupHidesSpareRows() {
    SharedTables &t = rig->t;
    t.Para_data[94][ItemSV] = 77;
    view().option1(4)->setChecked(true);
    // The names follow the group choice at once, before any refresh. The value is checked after
    // one.
    QCOMPARE(view().row(0).label_setdata->text(), QStringLiteral("Name81"));
    QCOMPARE(view().row(14).label_setdata->text(), QStringLiteral("Name95"));
    refresh();
    // No item is chosen in this test, so it relies on the window starting with ItemSV.
    QCOMPARE(view().row(14).Setdata_Para->text(), QStringLiteral("77"));
    for (int r = 15; r < SettingView::kRows; ++r) {
        const SettingRow &row = view().row(r);
        // The casts give the braced list one element type, without which the loop would not
        // compile.
        for (QWidget *w : {static_cast<QWidget *>(row.label_setdata), static_cast<QWidget *>(row.Setdata_Para),
                           static_cast<QWidget *>(row.Command_change), static_cast<QWidget *>(row.settin_inf),
                           static_cast<QWidget *>(row.Select_comand), static_cast<QWidget *>(row.Command_change2),
                           static_cast<QWidget *>(row.Shape_OUT), static_cast<QWidget *>(row.Command_OUT),
                           static_cast<QWidget *>(row.Shape_AT), static_cast<QWidget *>(row.Command_AT)})
            QVERIFY2(!shown(w), qPrintable(w->objectName()));
    }
    // Going back to a full group must bring the spare rows back: row 15 is now channel index 3 *
    // 20 + 15 = 75, "Name76".
    view().option1(3)->setChecked(true);
    QCOMPARE(view().row(15).label_setdata->text(), QStringLiteral("Name76"));
    QCOMPARE(view().row(19).label_setdata->text(), QStringLiteral("Name80"));
    refresh();
    QVERIFY(shown(view().row(15).label_setdata));
    QVERIFY(shown(view().row(15).Command_change));
}

void TestSettingDisplay::itemChoiceSetsItemAndFrames_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("caption");
    // Held as int because it is compared with the frame index k.
    QTest::addColumn<int>("kind");
    QTest::newRow("0") << 0 << 10 << "Main set value" << int(SettingView::Numeric);
    QTest::newRow("1") << 1 << 11 << "Auto-tuning" << int(SettingView::Switch);
    QTest::newRow("9") << 9 << 19 << "Set value lock selection" << int(SettingView::Selection);
}

void TestSettingDisplay::itemChoiceSetsItemAndFrames() {
    QFETCH(int, entry);
    QFETCH(int, kind);
    view().selectCommand()->setCurrentIndex(entry);
    QTEST(int(rig->t.Set_item), "item");
    QTEST(view().frameMain()->title(), "caption");
    // One entry for each of the items 10 to 37.
    QCOMPARE(view().selectCommand()->count(), 28);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(shown(view().frameSub1(k)), k == kind);
        QCOMPARE(shown(view().frameSub2(k)), k == kind);
    }
}

// The test class is declared in this .cpp, so its moc code has to be included below or the program
// does not link.
QTEST_MAIN(TestSettingDisplay)
#include "tst_settingdisplay.moc"
