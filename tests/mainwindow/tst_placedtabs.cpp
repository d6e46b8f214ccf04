// The tabs and windows the main window places and what it hands them for the core: the
// logging tab (its members, preferences and the status-bar panel 2), the one-channel view,
// the All-channels tab with its series, the numeric-entry labels, the alarm-history grid and
// the alarm-colour samples.
#include "AllChannelsTab.h"
#include "LoggingTab.h"
#include "ServicedWindowRig.h"
#include "OneChannelTab.h"
#include "Setting2_Disp.h"
#include "SettingView.h"
#include "Setting_Disp.h"
#include "SubDisp_History.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace zdk;
using namespace zdk::test;

// Each test builds its own Rig, so no state passes from one to the next. A test usually sets
// something through the window or its CoreUi side, or writes straight into the shared table rig.t,
// and then reads the widgets or the table back. Refreshes are not waited for: SelectDispItem is
// called by hand, and it both redraws the tab in front and hands a waiting write to the mailbox. A
// test must therefore fill the table and choose the tab before that call.
class TestPlacedTabs : public QObject {
    Q_OBJECT
private slots:
    void tabsInPlace();
    void loggingMembersForwarded();
    void loggingStateInStatusPanel2();
    void oneChannelViewRefreshedAndRestored();
    void oneChannelSvEntryGoesThroughTheWindow();
    void allChannelsTabRefreshedAndRestored();
    void switchWaitsForTransmission();
    void entryLabelsOfBothDialogs();
    void historyGridAndAlarmColours();
};

void TestPlacedTabs::tabsInPlace() {
    Rig rig;
    MainDisp &w = *rig.w;
    QCOMPARE(w.tabPage(MainDisp::TabOneChannel), static_cast<QWidget *>(w.oneChannelView()));
    QCOMPARE(w.tabPage(MainDisp::TabLogging), static_cast<QWidget *>(w.loggingTab()));
    QCOMPARE(w.tabPage(MainDisp::TabAllChannels), static_cast<QWidget *>(w.allChannelsTab()));
    // Any depth of nesting passes here, as long as the logging tab lies inside the fifth page
    // (index 4) of the same window.
    QVERIFY(w.SSTab2()->widget(4)->isAncestorOf(w.loggingTab()));
    QCOMPARE(w.SSTab2()->tabText(4), QStringLiteral("Logging display"));
}

void TestPlacedTabs::loggingMembersForwarded() {
    Rig rig;
    MainDisp &w = *rig.w;
    CoreUi &ui = w;
    LoggingTab *tab = w.loggingTab();

    ui.setLogCheck(3, false, false);
    QVERIFY(!tab->log_Check1(3)->isEnabled());
    QVERIFY(!ui.logCheck(3));
    // The box was disabled just above, and the restored tick must still read back as set.
    ui.restoreLogCheck(3, true);
    QVERIFY(ui.logCheck(3));

    ui.setSavenameText(QStringLiteral("/tmp/run.csv"));
    QCOMPARE(tab->Savename_text()->text(), QStringLiteral("/tmp/run.csv"));
    QCOMPARE(ui.savenameText(), QStringLiteral("/tmp/run.csv"));

    ui.restoreLoggingInterval(5);
    QCOMPARE(ui.loggingInterval(), 5);
    ui.restoreContinueSave(false);
    QVERIFY(!ui.continueSave());
    QVERIFY(!tab->Check1()->isChecked());

    const QString path = ui.LogFile_name();
    // Only the fixed parts of the generated path are compared: the rig's data folder, the Logging
    // folder and the extension.
    QVERIFY2(path.startsWith(rig.dir.filePath(QStringLiteral("data"))), qPrintable(path));
    QVERIFY(path.contains(QStringLiteral("/Logging/")));
    QVERIFY(path.endsWith(QStringLiteral(".csv")));

    // Stored names count from 01 and the boxes from 0, so Chname02 labels box 1. The label is
    // checked only after CHname_read has read the store again.
    rig.store->set(QStringLiteral("Chname02"), QStringLiteral("Dryer"));
    rig.names->CHname_read();
    QCOMPARE(tab->log_Check1(1)->text(), QStringLiteral("Dryer"));
}

void TestPlacedTabs::loggingStateInStatusPanel2() {
    Rig rig;
    MainDisp &w = *rig.w;
    QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("Logging standby"));
    for (int ch = 0; ch < kChannels; ++ch)
        w.setLogCheck(ch, true, ch == 0);
    const QString file = rig.dir.filePath(QStringLiteral("run.csv"));
    // The name has to be in place before the start, because the file is expected at this path as
    // soon as Command1_Click returns.
    w.setSavenameText(file);
    w.Command1_Click(0); // the resume at start
    QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("Logging"));
    QVERIFY(QFile::exists(file));
    // The stop goes through the real button, so its connection is tested too; click() does nothing
    // on a disabled button.
    w.loggingTab()->Command1(1)->click();
    QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("Logging standby"));
}

void TestPlacedTabs::oneChannelViewRefreshedAndRestored() {
    Rig rig;
    MainDisp &w = *rig.w;
    CoreUi &ui = w;
    ui.restoreTab3Name(5);
    QCOMPARE(w.oneChannelView()->tab3Name(), 5);
    ui.restoreOneChannelTab(1);
    QCOMPARE(ui.oneChannelTab(), 1);
    // The index is the channel chosen by restoreTab3Name(5), so one refresh of the view has to
    // show 250.
    rig.t.PV_data[5] = 250;
    ui.restoreMainTab(MainDisp::TabOneChannel);
    w.SelectDispItem();
    QCOMPARE(w.oneChannelView()->Text_PV->text().trimmed(), QStringLiteral("250"));
    rig.store->set(QStringLiteral("Chname06"), QStringLiteral("Kiln"));
    rig.names->CHname_read();
    QCOMPARE(w.oneChannelView()->tb3_CHName->itemText(5), QStringLiteral("Kiln"));
}

void TestPlacedTabs::oneChannelSvEntryGoesThroughTheWindow() {
    Rig rig;
    MainDisp &w = *rig.w;
    w.restoreTab3Name(7);
    rig.t.Para_data[7][ItemSV] = 40;
    // Another write waits in the mailbox: the SV write waits behind it.
    rig.t.Comm_state = 2;
    rig.t.Req_ch = 1;
    rig.t.Req_item = ItemSVHL;
    rig.t.Req_code = QString::fromLatin1(kParaCodeTable[ItemSVHL]);
    // The answer is set up before the click, which opens the entry dialog. The keys 3, 0, 0 must
    // replace the shown 40 and give 300, not extend it.
    ModalWatch watch({[](QDialog *d) {
        auto *entry = qobject_cast<Setting_Disp *>(d);
        QVERIFY(entry);
        QCOMPARE(entry->currentValueText(), QStringLiteral("40"));
        entry->digitButton(3)->click();
        entry->digitButton(0)->click();
        entry->digitButton(0)->click();
        entry->okButton()->click();
    }});
    w.oneChannelView()->Command_1channe_sv_Click();
    QCOMPARE(watch.opened, QStringList{"Setting_Disp"});
    // The table takes the new value at once although the write is still queued, and the request
    // already in the mailbox keeps channel 1.
    QCOMPARE(rig.t.Para_data[7][ItemSV], int16_t(300));
    QCOMPARE(rig.t.Req_ch, int16_t(1));
    QCOMPARE(w.writeQueue().waiting(), 1);
    // State 1 frees the mailbox, so the next refresh posts the queued write: the state returns to
    // 2 and the request now names channel 7.
    rig.t.Comm_state = 1;
    w.SelectDispItem();
    QCOMPARE(rig.t.Comm_state, int16_t(2));
    QCOMPARE(rig.t.Req_ch, int16_t(7));
    QCOMPARE(rig.t.Req_item, int16_t(ItemSV));
}

void TestPlacedTabs::allChannelsTabRefreshedAndRestored() {
    Rig rig;
    MainDisp &w = *rig.w;
    CoreUi &ui = w;
    ui.restoreOptionCheck(0, true);
    QVERIFY(w.allChannelsTab()->Option_Check(0)->isChecked());
    QCOMPARE(rig.t.Option_Check_value[0], int16_t(1));
    rig.t.Batch_data[ItemSV] = 55;
    ui.restoreMainTab(MainDisp::TabAllChannels);
    w.SelectDispItem();
    QCOMPARE(w.allChannelsTab()->Setdata_Para2(0)->text().trimmed(), QStringLiteral("55"));
}

void TestPlacedTabs::switchWaitsForTransmission() {
    // A switch clicked while the All-channels transmission hands its channels to the engine
    // waits until the series has ended: between two channels the mailbox looks free, and a
    // post there would take the next channel's place.
    Rig rig;
    MainDisp &w = *rig.w;
    // Combo entries and option boxes count from 0, items from kFirstSetItem, hence the
    // subtraction.
    w.settingView()->selectCommand()->setCurrentIndex(ItemComOut - kFirstSetItem);
    // One ticked item makes the series one post per channel, which is why kChannels steps are
    // expected below.
    w.allChannelsTab()->restoreOptionCheck(ItemP - kFirstSetItem, true);
    int steps = 0;
    bool postedDuringSeries = false;
    w.setSeriesWait([&] {
        // Clicking only in the first step puts the switch in the queue while the remaining
        // channels are still to be posted.
        if (steps++ == 0)
            w.settingView()->row(2).Command_OUT->click();
        // The engine writes the channel and polls once before the next channel is posted.
        rig.t.Comm_state = 1;
        rig.t.Req_busy = 0;
        w.SelectDispItem();
        // The mailbox was freed just before the refresh, so state 2 here could only come from the
        // queued switch. The flag keeps a hit from any step.
        postedDuringSeries = postedDuringSeries || rig.t.Comm_state == 2;
        return ReqWait::Done;
    });
    w.allChannelsTab()->Command2_Click(AllChannelsTab::Transmission);
    QCOMPARE(steps, kChannels);
    QVERIFY(!postedDuringSeries);
    QCOMPARE(w.writeQueue().waiting(), 1);
    // With the series over, a single refresh is enough to post the switch for channel 2.
    w.SelectDispItem();
    QCOMPARE(rig.t.Comm_state, int16_t(2));
    QCOMPARE(rig.t.Req_ch, int16_t(2));
    QCOMPARE(rig.t.Req_item, int16_t(ItemComOut));
    QCOMPARE(rig.t.Para_data[2][ItemComOut], int16_t(1));
}

void TestPlacedTabs::entryLabelsOfBothDialogs() {
    Rig rig;
    CoreUi &ui = *rig.w;
    ui.entrySetCurrentValue(QStringLiteral("12.5"));
    ui.entrySetRange(QStringLiteral("-199.9 to 850.0"));
    for (TenKeyDialog *d : {static_cast<TenKeyDialog *>(rig.w->settingDisp()),
                            static_cast<TenKeyDialog *>(rig.w->allChannelsTab()->setting2Disp())}) {
        QCOMPARE(d->currentValueText(), QStringLiteral("12.5"));
        QCOMPARE(d->rangeText(), QStringLiteral("-199.9 to 850.0"));
        // Setting the labels must not bring either dialog up.
        QVERIFY(!d->isVisible());
    }
}

void TestPlacedTabs::historyGridAndAlarmColours() {
    Rig rig;
    CoreUi &ui = *rig.w;
    ui.historyGridSetRow(3, {"2026/02/01", "08:00:00", "Ch04", "Alarm 2"});
    QCOMPARE(rig.w->historyWindow()->cell(3, 3), QStringLiteral("Alarm 2"));
    QVERIFY(!rig.w->historyWindow()->isVisible());

    ui.setAlarmColorSample(1, 0x00FF00);
    // Starting from 0, a call that returned true without filling in the colour would fail the
    // comparison.
    qint32 color = 0;
    QVERIFY(ui.alarmColorSample(1, color));
    QCOMPARE(color, qint32(0x00FF00));
}

QTEST_MAIN(TestPlacedTabs)
#include "tst_placedtabs.moc"
