// The engine against the simulated instrument line: what the instruments saw, exchange by
// exchange, for the poll, the re-reads, the communication-error episode, the writes and the
// demonstration mode.
#include "SimRig.h"
#include "StringTable.h"

#include <QtTest>

using namespace zdk;
using namespace zdk::test;

#define START(rig, ...) QVERIFY2((rig).start(__VA_ARGS__), qPrintable((rig).error()))
// Channels 0 and 2 on the line, no process simulation, the engine polling them.
#define START_POLLING_0_2(rig)                                                                     \
    START(rig, {"--channels", "0,2", "--no-drift"});                                               \
    (rig).connectOnly({0, 2})

namespace {
QString code(int item) { return QString::fromLatin1(kParaCodeTable[item]); }
} // namespace

class TstEngineSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code");
        setLanguage(Language::English);
    }

    void pollOrder() {
        SimRig rig;
        START_POLLING_0_2(rig);
        const int mark = rig.mark();
        rig.tick(15);
        QStringList expected;
        for (int item : {0, 3, 1, 2, 5, 11, 0})
            for (int ch : {0, 2})
                expected << QStringLiteral("%1 _ %2 - ACK").arg(ch).arg(code(item));
        expected << "0 _ 0080 - ACK";
        QCOMPARE(SimRig::text(rig.since(mark)), expected);
        QCOMPARE(int(rig.t.Item2_data[2]), 102); // the simulator's word 2 is channel + 100
        QCOMPARE(int(rig.t.Stat_data[0]) & StatOutputOn, int(StatOutputOn));
        QCOMPARE(int(rig.t.Opt1_data[2]), 0x84);
        QCOMPARE(rig.ui.panel[1], QStringLiteral("OK"));
        QVERIFY(rig.history.entries.isEmpty());
    }

    // A setting changed at the instrument's keys raises its read-again bit: the status poll
    // that sees it makes the next tick a re-read; polling then resumes where it stopped.
    void reReadAfterKeyChange() {
        SimRig rig;
        START_POLLING_0_2(rig);
        QVERIFY(rig.sim.ok("key 2 0001 0123"));
        const int mark = rig.mark();
        rig.tick(4); // (0,0) (0,2) (1,0) (1,2)
        QVERIFY(rig.t.Stat_data[2] < 0);
        QCOMPARE(int(rig.t.Comm_state), 5);
        rig.tick(2);
        const QStringList seen = SimRig::text(rig.since(mark));
        QCOMPARE(seen.size(), 4 + 29 + 1);
        QCOMPARE(seen[4], QStringLiteral("2 P 0070 0001 ACK"));
        for (int item = 10; item <= 37; ++item)
            QCOMPARE(seen[4 + item - 9], QStringLiteral("2 _ %1 - ACK").arg(code(item)));
        QCOMPARE(seen.last(), QStringLiteral("0 _ 0081 - ACK")); // phase 2, channel 0
        QCOMPARE(int(rig.t.Para_data[2][ItemSV]), 0x123);
        QCOMPARE(int(rig.t.Comm_state), 1);
        // The simulator cleared its bit with the complete re-read: one re-read only.
        rig.tick(13);
        QCOMPARE(rig.since(mark).size(), 4 + 29 + 14);
        QVERIFY(rig.t.Stat_data[2] >= 0);
        QCOMPARE(int(rig.t.Comm_state), 1);
    }

    // A channel falls silent and comes back: one history entry for the episode, the recovery
    // timer, and the probe three recovery ticks after its polls are answered again.
    void channelSilentAndBack() {
        SimRig rig;
        START_POLLING_0_2(rig);
        rig.tick(2);
        QVERIFY(rig.sim.ok("silent 2"));
        rig.tick(2 * 7); // channel 2 silent at each of its 7 polls
        QCOMPARE(rig.history.entries.size(), 1);
        QCOMPARE(rig.history.entries[0].kind, QString());
        QCOMPARE(rig.history.entries[0].ch, 2);
        QCOMPARE(rig.history.entries[0].state, 0);
        QVERIFY(rig.engine.recoveryTimerActive());
        QCOMPARE(int(rig.t.CommErr_flag[2]), 1);
        QCOMPARE(int(rig.t.CommErr_count), 1);
        QCOMPARE(int(rig.t.PV_data[2]), 0);
        QVERIFY(rig.ui.commErrorText);
        QCOMPARE(int(rig.t.NoReply_flag), -1);

        QVERIFY(rig.sim.ok("normal 2"));
        QVERIFY(rig.sim.ok("set 2 0080 00C8"));
        rig.tick(2); // channel 2 answers its poll again
        QCOMPARE(int(rig.t.PollErr_flag[2]), 0);
        QCOMPARE(int(rig.t.NoReply_flag), 0);
        int mark = rig.mark();
        rig.engine.Timer5_Timer();
        rig.engine.Timer5_Timer();
        QCOMPARE(rig.since(mark).size(), 0);
        QCOMPARE(int(rig.t.CommErr_flag[2]), 1);
        rig.engine.Timer5_Timer();
        QCOMPARE(SimRig::text(rig.since(mark)), QStringList{"2 _ 0080 - ACK"});
        QCOMPARE(int(rig.t.CommErr_flag[2]), 0);
        QCOMPARE(int(rig.t.CommErr_count), 0);
        QCOMPARE(int(rig.t.PV_data[2]), 200);
        QVERIFY(!rig.engine.recoveryTimerActive());
        QVERIFY(!rig.ui.commErrorText);
        QCOMPARE(rig.history.entries.size(), 2);
        QCOMPARE(rig.history.entries[1].state, -1);
        QCOMPARE(rig.history.entries[1].ch, 2);
    }

    // A refused recovery probe leaves the channel in error and counts it down again: with its
    // polls answered, the third recovery tick after it probes again and ends the error.
    void negativeRecoveryProbe() {
        SimRig rig;
        START_POLLING_0_2(rig);
        QVERIFY(rig.sim.ok("silent 2"));
        rig.tick(2);
        QVERIFY(rig.sim.ok("normal 2"));
        rig.tick(2);
        QVERIFY(rig.sim.ok("nak 2"));
        int mark = rig.mark();
        for (int i = 0; i < 3; ++i)
            rig.engine.Timer5_Timer();
        QCOMPARE(SimRig::text(rig.since(mark)), QStringList{"2 _ 0080 - NAK4"});
        QCOMPARE(rig.history.count("NAK", 2), 1);
        QCOMPARE(rig.ui.panel[1], QStringLiteral("NG"));
        QCOMPARE(int(rig.t.CommErr_flag[2]), 1);
        QVERIFY(rig.sim.ok("normal 2"));
        rig.tick(14); // its polls are answered
        mark = rig.mark();
        for (int i = 0; i < 2; ++i)
            rig.engine.Timer5_Timer();
        QCOMPARE(rig.since(mark).size(), 0);
        QCOMPARE(int(rig.t.CommErr_flag[2]), 1);
        rig.engine.Timer5_Timer();
        QCOMPARE(SimRig::text(rig.since(mark)), QStringList{"2 _ 0080 - ACK"});
        QCOMPARE(int(rig.t.CommErr_flag[2]), 0);
        QVERIFY(!rig.engine.recoveryTimerActive());
        QCOMPARE(rig.history.count(QString(), 2), 2); // the error and its release
    }

    // A value beyond the instrument's limit: the instrument clamps it and the read-back puts
    // the instrument's value into the cell.
    void writeClampedByInstrument() {
        SimRig rig;
        START_POLLING_0_2(rig);
        rig.t.Set_ch = 2;
        rig.t.Set_item = ItemSV;
        rig.t.Para_data[2][ItemSV] = 2000;
        WriteReq_set(rig.t);
        const int mark = rig.mark();
        rig.tick();
        const QList<SimExchange> seen = rig.since(mark);
        QCOMPARE(SimRig::text(seen), (QStringList{"2 P 0001 07D0 ACK", "2 _ 0001 - ACK"}));
        QCOMPARE(seen[1].replyData, QStringLiteral("055A"));
        QCOMPARE(int(rig.t.Para_data[2][ItemSV]), 1370);
        QCOMPARE(int(rig.t.Comm_state), 1);
        QCOMPARE(rig.ui.panel[1], QStringLiteral("OK"));
    }

    // The instrument is operated at its keys: the write is refused, the key-operation text
    // shows for 2 s with a beep, no history entry, and the cell gets the instrument's value.
    void writeRefusedForKeyOperation() {
        SimRig rig;
        START(rig, {"--channels", "0,2", "--no-drift", "--set", "0:0001=0064"});
        rig.connectOnly({0, 2});
        QVERIFY(rig.sim.ok("keynak 0"));
        rig.t.Set_ch = 0;
        rig.t.Set_item = ItemSV;
        rig.t.Para_data[0][ItemSV] = 300;
        WriteReq_set(rig.t);
        const int mark = rig.mark();
        rig.tick();
        QCOMPARE(SimRig::text(rig.since(mark)), (QStringList{"0 P 0001 012C NAK5", "0 _ 0001 - ACK"}));
        QCOMPARE(int(rig.t.Para_data[0][ItemSV]), 100);
        QVERIFY(rig.ui.keyOperationText);
        QVERIFY(rig.engine.keyOperationTimerActive());
        QCOMPARE(rig.ui.beeps, 1);
        QVERIFY(rig.history.entries.isEmpty());
        rig.engine.Timer3_Timer();
        QVERIFY(!rig.ui.keyOperationText);
    }

    // 28-item write to a channel without alarm function: 20 writes in the fixed order, no
    // read-back, the series released.
    void write28WithoutAlarmFunction() {
        SimRig rig;
        START(rig, {"--channels", "0,2", "--no-drift", "--opt3", "2:0080"});
        rig.connectOnly({0, 2});
        rig.t.Opt3_data[2] = 0x80; // as read by the start-up read
        for (int item = 10; item <= 37; ++item)
            rig.t.Para_data[2][item] = 0;
        rig.t.Para_data[2][ItemSVHL] = 1370;
        rig.t.Para_data[2][ItemSV] = 500;
        rig.t.Para_data[2][ItemP] = 25;
        rig.t.Para_data[2][ItemHYS] = 5;
        rig.t.Para_data[2][ItemA1HYS] = 5;
        postSeriesWrite(rig.t, 3, 2);
        const int mark = rig.mark();
        rig.tick();
        const QList<SimExchange> seen = rig.since(mark);
        QStringList codes;
        for (const SimExchange &e : seen) {
            QCOMPARE(e.channel, 2);
            QCOMPARE(e.command, QChar('P'));
            codes << e.code;
        }
        QStringList expected;
        for (int item : SettingTransfer::kWriteOrder)
            if (!SettingTransfer::isAlarmItem(item))
                expected << code(item);
        QCOMPARE(codes.size(), 20);
        QCOMPARE(codes, expected);
        QCOMPARE(rig.sim.value(2, "0001"), std::optional<int16_t>(500));
        QCOMPARE(rig.sim.value(2, "0004"), std::optional<int16_t>(25));
        QCOMPARE(int(rig.t.Req_busy), 0);
        QCOMPARE(int(rig.t.Comm_state), 1);
    }

    // Read-backs of a 28-item write on the line: the controller refuses alarm type 20 and lock
    // 9 (outside their choices), and both are read back in write order. A read-back reply
    // spoiled on the line (garbled) brings no value but shows that the controller still talks:
    // the read-backs go on. A silent one ends them. An item whose read-back brings no value
    // shows again what the controller last confirmed.
    void multiWriteReadBacks_data() {
        QTest::addColumn<QString>("fault"); // on the line for the first read-back only
        QTest::addColumn<QStringList>("readBacks");
        QTest::addColumn<int>("alarmType");
        QTest::addColumn<int>("lock");
        QTest::newRow("answered") << "normal" << QStringList{"2 _ 0023 - ACK", "2 _ 0012 - ACK"} << 5 << 1;
        QTest::newRow("first read-back garbled")
            << "garble" << QStringList{"2 _ 0023 - ACK", "2 _ 0012 - ACK"} << 3 << 1;
        QTest::newRow("first read-back silent") << "silent" << QStringList{"2 _ 0023 - NONE"} << 3 << 2;
    }
    void multiWriteReadBacks() {
        QFETCH(QString, fault);
        QFETCH(QStringList, readBacks);
        QFETCH(int, alarmType);
        QFETCH(int, lock);
        SimRig rig;
        START_POLLING_0_2(rig);
        QVERIFY(rig.sim.ok("set 2 0023 0005")); // what the controller holds
        QVERIFY(rig.sim.ok("set 2 0012 0001"));
        rig.t.Para_data[2][ItemSVHL] = 1370;
        rig.t.confirm(2, ItemA1ACT, 3); // what the controller last confirmed
        rig.t.confirm(2, ItemLOCK, 2);
        rig.t.Para_data[2][ItemA1ACT] = 20;
        rig.t.Para_data[2][ItemLOCK] = 9;
        rig.comm.beforeTransact = [&](const QString &command, const QString &c) {
            if (command == QLatin1String(" ") && c == code(ItemA1ACT))
                QVERIFY(rig.sim.ok(fault + " 2"));
            else if (command == QLatin1String(" ") && c == code(ItemLOCK))
                QVERIFY(rig.sim.ok("normal 2"));
        };
        postSeriesWrite(rig.t, 3, 2);
        const int mark = rig.mark();
        rig.tick();
        const QList<SimExchange> seen = rig.since(mark);
        QCOMPARE(seen.size(), 28 + readBacks.size());
        QCOMPARE(SimRig::text(seen.mid(28)), readBacks);
        QCOMPARE(seen[28].fault, fault);
        QCOMPARE(int(rig.t.Para_data[2][ItemA1ACT]), alarmType);
        QCOMPARE(int(rig.t.Para_data[2][ItemLOCK]), lock);
    }

    void tickedWriteWithNothingTicked() {
        SimRig rig;
        START_POLLING_0_2(rig);
        postSeriesWrite(rig.t, 4, 2);
        const int mark = rig.mark();
        rig.tick();
        QCOMPARE(rig.since(mark).size(), 0);
        QCOMPARE(int(rig.t.Req_busy), 0);
        QCOMPARE(int(rig.t.Comm_state), 1);
        rig.tick();
        QCOMPARE(rig.since(mark).size(), 1); // polling goes on
    }

    // A newer post replaces a pending re-read: the re-read is not made.
    void newerPostReplacesReRead() {
        SimRig rig;
        START_POLLING_0_2(rig);
        QVERIFY(rig.sim.ok("key 2 0001 0123"));
        rig.tick(4);
        QCOMPARE(int(rig.t.Comm_state), 5);
        rig.t.Set_ch = 0;
        rig.t.Set_item = ItemP;
        rig.t.Para_data[0][ItemP] = 40;
        WriteReq_set(rig.t);
        const int mark = rig.mark();
        rig.tick(2);
        QCOMPARE(SimRig::text(rig.since(mark)),
                 (QStringList{"0 P 0004 0028 ACK", "0 _ 0004 - ACK", "0 _ 0081 - ACK"}));
    }

    // Demonstration mode: no traffic on the line, no history entry, simulated values.
    void demonstrationMode() {
        SimRig rig;
        START(rig, {"--channels", "0,2", "--no-drift"});
        const int mark = rig.mark();
        rig.t.Demo_flag = -1;
        rig.t.SearchFail_flag = 0;
        rig.engine.communicate();
        QCOMPARE(int(rig.t.Comm_state), 6);
        rig.tick(); // wait for the port: straight to the start-up read
        QCOMPARE(int(rig.t.Comm_state), 0);
        rig.tick();
        rig.tick(95 * 7);
        postSeriesWrite(rig.t, 3, 0);
        rig.tick();
        QCOMPARE(int(rig.t.Req_busy), 0);
        QCOMPARE(rig.since(mark).size(), 0);
        QVERIFY(rig.history.entries.isEmpty());
        QVERIFY(!rig.ui.commErrorText);
        QVERIFY(!rig.engine.recoveryTimerActive());
        QCOMPARE(int(rig.t.PV_data[2]), 32);
        QCOMPARE(int(rig.t.Para_data[2][ItemSVHL]), 1370);
        QCOMPARE(int(rig.t.NotConnect_flag[50]), 0);
    }
};

QTEST_GUILESS_MAIN(TstEngineSim)
#include "tst_engine_sim.moc"
