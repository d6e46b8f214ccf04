// Writes the operator starts from the one-channel view and from the per-channel setting-file
// window go through the main window's write queue: a request waiting in the engine's mailbox
// is never replaced; the write follows once the mailbox is free, with the values asked for
// (put back into their cells when a poll or a re-read has read the old ones meanwhile). With
// the real engine on the simulated line, an item a controller does not take shows what that
// controller holds, however the windows' writes were queued, joined or taken back.
#include "ServicedWindowRig.h"
#include "AllChannelsTab.h"
#include "DialogTestUtil.h"
#include "EngineFakes.h"
#include "OneChannelTab.h"
#include "SettingView.h"
#include "SimRig.h"
#include "SubDisp_AllSaveLoad.h"
#include "SubDisp_SaveLoad.h"
#include "TenKeyDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <initializer_list>
#include <memory>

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
QList<int> settingRow(const SharedTables &t, int ch) {
    QList<int> row;
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
        row << t.Para_data[ch][item];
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
    void refusedCellsShowWhatTheControllerHolds_data();
    void refusedCellsShowWhatTheControllerHolds();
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

namespace {

QString code(int item) { return QString::fromLatin1(kParaCodeTable[item]); }

// The main window with its windows and write queue, and the real engine on the simulated line
// (reply time-out 100 ms): Ch01..Ch03 answer, no other channel answered at start, and the
// table holds what the three controllers hold. The engine ticks when the test says so, and by
// itself only while a series waits for it, as its main loop would. Ch02 refuses the writes of
// the codes in `refused`; the read-back of an item it refused is silent.
struct LineRig {
    Rig rig{false};
    SimProcess sim;
    WatchedComm line;
    RecordingHistory history;
    std::unique_ptr<Engine> engine;
    QStringList refused;
    int takeBackAt = -1;       // the session ends while this channel's series step waits
    bool endAtSvWrite = false; // the session ends as Ch02's SV write goes out
    QString why;

    bool start() {
        if (!sim.start({"--channels", "0,1,2", "--no-drift"})) {
            why = sim.errorString();
            return false;
        }
        // Ch01 and Ch02 differ in SV, lock, integral time and alarm 1.
        for (const char *c : {"set 0 0001 0309", "set 0 0012 0003", "set 0 0006 007B", "set 0 000B 0032",
                              "set 0 0023 0003", "set 1 0001 01F4", "set 1 0012 0001"})
            if (!sim.ok(QLatin1String(c))) {
                why = QStringLiteral("the simulator refused ") + QLatin1String(c);
                return false;
            }
        SharedTables &t = rig.t;
        for (auto &row : t.Para_data)
            row.fill(0);
        t.NotConnect_flag.fill(1);
        for (int ch : {0, 1, 2})
            t.NotConnect_flag[ch] = 0;
        t.Timeout_no = 1;
        rig.store->set(QStringLiteral("Port"), sim.ptyPath());
        engine = std::make_unique<Engine>(t, line, *rig.w, *rig.store, history);
        if (engine->Comm_setting() != QLatin1String("ok")) {
            why = QStringLiteral("no instrument answered on ") + sim.ptyPath();
            return false;
        }
        line.beforeTransactAt = [this](int ch, const QString &command, const QString &c) {
            faults(ch, command, c);
        };
        rig.names = std::make_unique<ChannelNames>(*rig.store, *rig.w);
        rig.w->attachChannelNames(*rig.names);
        rig.w->setSeriesWait([this](int ch, const std::function<void()> &post) {
            QTimer mainLoop;
            QObject::connect(&mainLoop, &QTimer::timeout, engine.get(), [this] { engine->Timer4_Timer(); });
            mainLoop.start(1);
            if (ch != takeBackAt)
                return engine->seriesStep(ch, post);
            return engine->seriesStep(ch, [&] {
                post();
                engine->endSession([] {});
            });
        });
        rig.names->CHname_read();
        SubDisp_SaveLoad *window = rig.w->saveLoadWindow();
        window->openFromMenu();
        window->SaveLoad_CHname(1)->setCurrentIndex(1); // Ch01 to Ch02
        t.Poll_ch = 0;
        t.Poll_phase = 0;
        reRead({0, 1, 2});
        return true;
    }

    void faults(int ch, const QString &command, const QString &c) {
        if (ch != 1)
            return;
        const bool write = command == QLatin1String("P");
        if (endAtSvWrite && write && c == code(ItemSV))
            engine->endSession([] {});
        QString want = QStringLiteral("normal");
        if (write && refused.contains(c)) {
            want = QStringLiteral("nak");
            readBackDue << c;
        } else if (command == QLatin1String(" ") && readBackDue.removeOne(c)) {
            want = QStringLiteral("silent");
        }
        if (want != fault && sim.ok(want + QStringLiteral(" 1")))
            fault = want;
    }

    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine->Timer4_Timer();
    }
    // The controllers' values read in, as the start-up read or a re-read does.
    void reRead(std::initializer_list<int> channels) {
        for (int ch : channels) {
            rig.t.ReRead_ch = int16_t(ch);
            rig.t.Comm_state = 5;
            tick();
        }
    }
    // Ticks until no request waits in the mailbox or the write queue.
    void settle() {
        for (int i = 0; i < 50 && (rig.t.Comm_state != 1 || rig.w->writeQueue().waiting() > 0); ++i)
            tick();
    }
    // The 28 setting values channel ch's controller holds (0 for a channel not on the line).
    QList<int> controllerRow(int ch) {
        QList<int> row;
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
            row << (ch <= 2 ? int(sim.value(ch, code(item)).value_or(-1)) : 0);
        return row;
    }

private:
    QString fault = QStringLiteral("normal");
    QStringList readBackDue; // refused codes whose read-back is still to come
};

} // namespace

// An item Ch02's controller does not take (refused, its read-back silent) or never gets shows
// what the controller holds, through a full poll round, and an all-channel Save writes that,
// byte for byte, for every channel (zeros for a channel that never answered). The steps:
//   copy        Ch01 copied to Ch02 in the setting-file window ("Move-->")
//   busy        a re-read of Ch03 waits in the engine's mailbox, so the windows' writes queue
//   keys 600    Ch02's SV set to 600 at its keys; the poll's re-read of Ch02 waits in the mailbox
//   value N     N entered for Ch02's SV in the Setting display's value dialog
//   types       Ch01's input type 7, Ch02's 5, as read
//   no alarm    Ch02 without alarm function, as read at start
//   transmit    SV 888 and P 45 ticked on the All-channels tab and transmitted
//   load all    an all-channel file with Ch01's values for every channel loaded
//   take back   the session ends while Ch02's series step waits for the engine
//   end at SV   the session ends as Ch02's SV write goes out
//   tick        one engine tick
void TestWindowWrites::refusedCellsShowWhatTheControllerHolds_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("refused"); // codes Ch02 refuses to write
    const QString sv = code(ItemSV), lock = code(ItemLOCK), input = code(ItemInput);
    QTest::newRow("one copy") << QStringList{"copy"} << QStringList{sv, lock};
    QTest::newRow("two copies, the mailbox free") << QStringList{"copy", "copy"} << QStringList{sv, lock};
    QTest::newRow("two copies while another request waits")
        << QStringList{"busy", "copy", "copy"} << QStringList{sv, lock};
    QTest::newRow("a re-read of Ch02 while the copy waits")
        << QStringList{"keys 600", "copy"} << QStringList{sv};
    QTest::newRow("a transmission joins a waiting copy")
        << QStringList{"types", "busy", "copy", "tick", "transmit"} << QStringList{input};
    QTest::newRow("a value waits, then a copy")
        << QStringList{"busy", "value 650", "copy"} << QStringList{sv};
    QTest::newRow("a value alone") << QStringList{"value 651"} << QStringList{sv};
    QTest::newRow("alarm items never sent") << QStringList{"no alarm", "copy"} << QStringList{};
    QTest::newRow("a copy stopped part-way") << QStringList{"end at SV", "copy"} << QStringList{sv};
    QTest::newRow("a transmission step taken back") << QStringList{"take back", "transmit"} << QStringList{};
    QTest::newRow("an all-channel load, channels off-line") << QStringList{"load all"} << QStringList{sv};
}

void TestWindowWrites::refusedCellsShowWhatTheControllerHolds() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, refused);
    LineRig line;
    QVERIFY2(line.start(), qPrintable(line.why));
    Rig &rig = line.rig;
    SharedTables &t = rig.t;
    line.refused = refused;
    for (const QString &step : steps) {
        if (step == "copy") {
            rig.w->saveLoadWindow()->Command1_Click(SubDisp_SaveLoad::Move);
        } else if (step == "busy") {
            t.ReRead_ch = 2;
            t.Comm_state = 5;
        } else if (step == "keys 600") {
            QVERIFY(line.sim.ok("key 1 0001 0258"));
            t.ReRead_ch = 1;
            t.Comm_state = 5;
        } else if (step.startsWith("value ")) {
            rig.w->settingView()->selectCommand()->setCurrentIndex(ItemSV - kFirstSetItem);
            rig.w->settingView()->option1(0)->setChecked(true);
            ModalWatch watch({[value = step.mid(6).toInt()](QDialog *d) {
                auto *keys = qobject_cast<TenKeyDialog *>(d);
                QVERIFY(keys);
                for (const QChar c : QString::number(value))
                    keys->digitButton(c.digitValue())->click();
                keys->okButton()->click();
            }});
            rig.w->settingView()->row(1).Command_change->click();
            QCOMPARE(watch.opened, QStringList{"Setting_Disp"});
        } else if (step == "types") {
            QVERIFY(line.sim.ok("set 0 0044 0007"));
            QVERIFY(line.sim.ok("set 1 0044 0005"));
            line.reRead({0, 1});
        } else if (step == "no alarm") {
            t.Opt3_data[1] = Opt3NoAlarm;
        } else if (step == "transmit") {
            AllChannelsTab *tab = rig.w->allChannelsTab();
            t.Batch_data[ItemSV] = 888;
            t.Batch_data[ItemP] = 45;
            tab->Option_Check(ItemSV - kFirstSetItem)->setChecked(true);
            tab->Option_Check(ItemP - kFirstSetItem)->setChecked(true);
            tab->Command2(AllChannelsTab::Transmission)->click();
        } else if (step == "load all") {
            QByteArray bytes;
            const QList<int> ch01 = line.controllerRow(0);
            for (int ch = 0; ch < kChannels; ++ch)
                bytes += channelFileBytes(ch01);
            const QString file = rig.dir.filePath(QStringLiteral("in.dat"));
            QVERIFY(writeAll(file, bytes));
            rig.prompt.fileAnswers << file;
            rig.w->allSaveLoadWindow()->Command1_Click(SubDisp_AllSaveLoad::Load);
        } else if (step == "take back") {
            line.takeBackAt = 1;
        } else if (step == "end at SV") {
            line.endAtSvWrite = true;
        } else if (step == "tick") {
            line.tick();
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    line.settle();
    QCOMPARE(int(t.Comm_state), 1);
    QCOMPARE(rig.w->writeQueue().waiting(), 0);
    line.tick(21); // a poll round of the three channels
    QCOMPARE(settingRow(t, 1), line.controllerRow(1));

    QByteArray expected;
    for (int ch = 0; ch < kChannels; ++ch)
        expected += channelFileBytes(line.controllerRow(ch));
    const QString file = rig.dir.filePath(QStringLiteral("all.dat"));
    rig.prompt.fileAnswers << file;
    rig.w->allSaveLoadWindow()->Command1_Click(SubDisp_AllSaveLoad::Save);
    QCOMPARE(readAll(file), expected);
}

QTEST_MAIN(TestWindowWrites)
#include "tst_windowwrites.moc"
