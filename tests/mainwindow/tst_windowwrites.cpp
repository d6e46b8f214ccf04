// Writes the operator starts from the one-channel view and from the per-channel setting-file
// window go through the main window's write queue: a request waiting in the engine's mailbox
// is never replaced; the write follows once the mailbox is free, with the values asked for
// (put back into their cells when a poll or a re-read has read the old ones meanwhile).
#include "ServicedWindowRig.h"
#include "DialogTestUtil.h"
#include "EngineFakes.h"
#include "OneChannelTab.h"
#include "SubDisp_SaveLoad.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {

constexpr int kShown = 7; // the one-channel view's channel index

// Another request waits in the engine's mailbox: a single-item write of channel index 1.
void otherRequestWaiting(SharedTables &t) {
    t.Comm_state = 2;
    t.Req_ch = 1;
    t.Req_item = ItemSVHL;
    t.Req_code = QString::fromLatin1(kParaCodeTable[ItemSVHL]);
}

void verifyOtherRequestKept(const SharedTables &t) {
    QCOMPARE(t.Comm_state, int16_t(2));
    QCOMPARE(t.Req_ch, int16_t(1));
    QCOMPARE(t.Req_item, int16_t(ItemSVHL));
}

QPushButton *switchButton(MainDisp &w, int item) {
    OneChannelTab *view = w.oneChannelView();
    return item == ItemAT ? view->Cmd_AT : view->tb3_OUTOFF;
}

// The setting values 10..37 of a channel.
std::array<int16_t, kLastSetItem - kFirstSetItem + 1> settingRow(const SharedTables &t, int ch) {
    std::array<int16_t, kLastSetItem - kFirstSetItem + 1> row{};
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
        row[item - kFirstSetItem] = t.Para_data[ch][item];
    return row;
}

} // namespace

class TestWindowWrites : public QObject {
    Q_OBJECT
private slots:
    void oneChannelSwitchWaitsForMailbox_data();
    void oneChannelSwitchWaitsForMailbox();
    void oneChannelSwitchPostedAtOnceWhenFree_data();
    void oneChannelSwitchPostedAtOnceWhenFree();
    void atRefusedWhileOutputOff();
    void settingFileCopyWaitsForMailbox();
    void settingFileCopyPostedAtOnceWhenFree();
    void settingFileCopyTwiceBeforeTheWrite_data();
    void settingFileCopyTwiceBeforeTheWrite();
};

void TestWindowWrites::oneChannelSwitchWaitsForMailbox_data() {
    QTest::addColumn<int>("item");
    QTest::newRow("AT switch") << int(ItemAT);
    QTest::newRow("output switch") << int(ItemComOut);
}

void TestWindowWrites::oneChannelSwitchWaitsForMailbox() {
    QFETCH(int, item);
    Rig rig;
    SharedTables &t = rig.t;
    rig.w->restoreTab3Name(kShown);
    otherRequestWaiting(rig.t);

    QTest::mouseClick(switchButton(*rig.w, item), Qt::LeftButton);
    verifyOtherRequestKept(t);
    QCOMPARE(rig.w->writeQueue().waiting(), 1);
    QCOMPARE(t.Para_data[kShown][item], int16_t(1)); // the view shows the requested state
    QCOMPARE(t.Set_item, int16_t(item));

    // Still busy at the next refresh.
    rig.w->SelectDispItem();
    verifyOtherRequestKept(t);

    // The engine has done the other request and polled, reading the old state back.
    t.Comm_state = 1;
    t.Para_data[kShown][item] = 0;
    rig.w->SelectDispItem();
    QCOMPARE(t.Comm_state, int16_t(2));
    QCOMPARE(t.Req_ch, int16_t(kShown));
    QCOMPARE(t.Req_item, int16_t(item));
    QCOMPARE(t.Req_code, QString::fromLatin1(kParaCodeTable[item]));
    QCOMPARE(t.Para_data[kShown][item], int16_t(1));
    QCOMPARE(rig.w->writeQueue().waiting(), 0);
}

void TestWindowWrites::oneChannelSwitchPostedAtOnceWhenFree_data() {
    oneChannelSwitchWaitsForMailbox_data();
}

void TestWindowWrites::oneChannelSwitchPostedAtOnceWhenFree() {
    QFETCH(int, item);
    Rig rig;
    SharedTables &t = rig.t;
    rig.w->restoreTab3Name(kShown);
    switchButton(*rig.w, item)->click();
    QCOMPARE(rig.w->writeQueue().waiting(), 0);
    QCOMPARE(t.Comm_state, int16_t(2));
    QCOMPARE(t.Req_ch, int16_t(kShown));
    QCOMPARE(t.Req_item, int16_t(item));
    // A second click before the engine's tick: one write, of the resulting state.
    switchButton(*rig.w, item)->click();
    QCOMPARE(rig.w->writeQueue().waiting(), 0);
    QCOMPARE(t.Req_ch, int16_t(kShown));
    QCOMPARE(t.Para_data[kShown][item], int16_t(0));
}

void TestWindowWrites::atRefusedWhileOutputOff() {
    Rig rig;
    SharedTables &t = rig.t;
    rig.w->restoreTab3Name(kShown);
    t.Para_data[kShown][ItemComOut] = 1;
    otherRequestWaiting(rig.t);
    rig.w->oneChannelView()->Cmd_AT->click();
    QCOMPARE(t.Para_data[kShown][ItemAT], int16_t(0));
    QCOMPARE(rig.w->writeQueue().waiting(), 0);
    verifyOtherRequestKept(t);
    t.Comm_state = 1;
    rig.w->SelectDispItem();
    QCOMPARE(t.Comm_state, int16_t(1));
}

void TestWindowWrites::settingFileCopyWaitsForMailbox() {
    Rig rig;
    SharedTables &t = rig.t;
    SubDisp_SaveLoad *window = rig.w->saveLoadWindow();
    QVERIFY(window);
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
        t.Para_data[2][item] = int16_t(100 + item);
    t.Para_data[2][ItemAT] = 0;
    window->openFromMenu();
    window->SaveLoad_CHname(0)->setCurrentIndex(2);
    window->SaveLoad_CHname(1)->setCurrentIndex(4);
    otherRequestWaiting(rig.t);
    const auto copied = settingRow(t, 2);

    window->Command1_Click(SubDisp_SaveLoad::Move);
    verifyOtherRequestKept(t);
    QCOMPARE(rig.w->writeQueue().waiting(), 1);
    QCOMPARE(settingRow(t, 4), copied);
    QCOMPARE(rig.w->statusPanel(4)->text(), LoadResString(453));

    // The engine wrote the other item, ended its activity text and re-read channel 5's
    // settings (the values of channel index 4 are the instrument's old ones again).
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
        t.Para_data[4][item] = 0;
    rig.w->setStatusPanel(4, {});
    t.Comm_state = 1;
    rig.w->SelectDispItem();
    QCOMPARE(t.Comm_state, int16_t(3));
    QCOMPARE(t.Req_ch, int16_t(4));
    QCOMPARE(t.Req_busy, int16_t(0));
    QCOMPARE(settingRow(t, 4), copied);
    QCOMPARE(rig.w->statusPanel(4)->text(), LoadResString(453));
    QCOMPARE(rig.w->writeQueue().waiting(), 0);
    QVERIFY(rig.prompt.messages.isEmpty());
}

void TestWindowWrites::settingFileCopyPostedAtOnceWhenFree() {
    Rig rig;
    SharedTables &t = rig.t;
    SubDisp_SaveLoad *window = rig.w->saveLoadWindow();
    t.Para_data[0][ItemSV] = 321;
    window->openFromMenu(); // channel 1 in both lists
    window->SaveLoad_CHname(1)->setCurrentIndex(9);
    window->Command1_Click(SubDisp_SaveLoad::Move);
    QCOMPARE(t.Comm_state, int16_t(3));
    QCOMPARE(t.Req_ch, int16_t(9));
    QCOMPARE(t.Para_data[9][ItemSV], int16_t(321));
    // Copied again before the engine took it: the write in the mailbox sends the row as it
    // is then, nothing waits.
    t.Para_data[0][ItemSV] = 322;
    window->Command1_Click(SubDisp_SaveLoad::Move);
    QCOMPARE(rig.w->writeQueue().waiting(), 0);
    QCOMPARE(t.Para_data[9][ItemSV], int16_t(322));
}

// Ch01 copied to Ch02 twice before the engine writes Ch02 (a double click on "Move-->"), with
// the mailbox free or with another request waiting in it. Ch02 refuses the SV (777) and the
// lock (3) and leaves the SV's read-back unanswered: both cells show what Ch02 holds (500 and
// 1), not Ch01's values, and a Save of Ch02 writes those.
void TestWindowWrites::settingFileCopyTwiceBeforeTheWrite_data() {
    QTest::addColumn<bool>("mailboxBusy");
    QTest::newRow("mailbox free: the second copy joins the write in the mailbox") << false;
    QTest::newRow("mailbox busy: the second copy joins the write that waits") << true;
}

void TestWindowWrites::settingFileCopyTwiceBeforeTheWrite() {
    QFETCH(bool, mailboxBusy);
    Rig rig;
    SharedTables &t = rig.t;
    FakeLine line;
    RecordingHistory history;
    Engine engine(t, line, *rig.w, *rig.store, history);
    line.connected = {0, 1, 2};
    line.set(1, ItemSV, 500); // what Ch02's controller holds, and the table with it
    line.set(1, ItemLOCK, 1);
    t.Para_data[1][ItemSV] = 500;
    t.Para_data[1][ItemLOCK] = 1;
    t.Para_data[0][ItemSV] = 777;
    t.Para_data[0][ItemLOCK] = 3;
    t.Para_data[0][ItemI] = 123; // taken by Ch02
    line.script = [](const FakeLine::Call &c) -> std::optional<QString> {
        if (c.ch != 1)
            return std::nullopt;
        if (c.command == QLatin1Char('P') && (c.code == "0001" || c.code == "0012"))
            return FakeLine::nak(c.ch, '2');
        if (c.command == QLatin1Char(' ') && c.code == "0001")
            return QString();
        return std::nullopt;
    };
    std::array<int16_t, kLastSetItem - kFirstSetItem + 1> expected = settingRow(t, 0);
    expected[ItemSV - kFirstSetItem] = 500;
    expected[ItemLOCK - kFirstSetItem] = 1;

    SubDisp_SaveLoad *window = rig.w->saveLoadWindow();
    window->openFromMenu();
    window->SaveLoad_CHname(1)->setCurrentIndex(1);
    if (mailboxBusy) { // a write of Ch03 waits in the mailbox
        t.Comm_state = 2;
        t.Req_ch = 2;
        t.Req_item = ItemSVHL;
        t.Req_code = QString::fromLatin1(kParaCodeTable[ItemSVHL]);
    }
    window->Command1_Click(SubDisp_SaveLoad::Move);
    window->Command1_Click(SubDisp_SaveLoad::Move);
    QCOMPARE(rig.w->writeQueue().waiting(), mailboxBusy ? 1 : 0);
    // Ch03's write, a poll step whose refresh posts Ch02's write, and Ch02's write.
    for (int i = 0; i < (mailboxBusy ? 3 : 1); ++i)
        engine.Timer4_Timer();
    QCOMPARE(
        line.countCalls([](const FakeLine::Call &c) { return c.ch == 1 && c.command == QLatin1Char('P'); }),
        28);
    QCOMPARE(int(t.Comm_state), 1);
    QCOMPARE(settingRow(t, 1), expected);

    window->SaveLoad_CHname(0)->setCurrentIndex(1);
    const QString file = rig.dir.filePath(QStringLiteral("ch02.dat"));
    rig.prompt.fileAnswers << file;
    window->Command1_Click(SubDisp_SaveLoad::Save);
    QCOMPARE(readAll(file), channelFileBytes(QList<int>(expected.cbegin(), expected.cend())));
}

QTEST_MAIN(TestWindowWrites)
#include "tst_windowwrites.moc"
