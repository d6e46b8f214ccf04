// The state machine on a scripted line: poll order, re-read rules, the communication-error
// episode and its recovery, the one-slot mailbox, the series handshake and tick nesting.
#include "EngineRig.h"
#include "MessageIds.h"
#include "StringTable.h"

#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {
QString code(int item) { return QString::fromLatin1(kParaCodeTable[item]); }

// (channel, code) of each poll exchange.
QStringList pollTrace(const QVector<FakeLine::Call> &calls) {
    QStringList out;
    for (const FakeLine::Call &c : calls)
        out << QStringLiteral("%1:%2").arg(c.ch).arg(c.code);
    return out;
}

// Channels 0 and 2 answer; the start-up read runs (the script may spoil some of its replies),
// with every value confirmed beforehand, as if from an earlier read. Returns the index of the
// first poll exchange.
int startRead(EngineRig &rig) {
    rig.line.connected = {0, 2};
    for (int ch = 0; ch < kChannels; ++ch)
        for (int item = 0; item <= kLastSetItem; ++item)
            rig.t.confirm(ch, item, 1);
    rig.t.Comm_state = 0;
    rig.tick();
    return rig.line.calls.size() - 1;
}

// The first ask of `item` from channel ch (the start-up read's) is refused.
void refuseFirstAsk(EngineRig &rig, int ch, int item, QChar command = QLatin1Char(' ')) {
    rig.line.script = [refuse = true, ch, item,
                       command](const FakeLine::Call &c) mutable -> std::optional<QString> {
        if (!refuse || c.ch != ch || c.command != command || c.code != code(item))
            return std::nullopt;
        refuse = false;
        return FakeLine::nak(c.ch, '4');
    };
}

// The exchanges from `first` on that are not the next poll step of channels 0 and 2, as
// "rounds:ch command code": the poll rounds completed before each.
QStringList notPolls(const QVector<FakeLine::Call> &calls, int first, int *polls = nullptr) {
    QStringList out;
    int k = 0;
    for (const FakeLine::Call &c : calls.mid(first)) {
        const int ch = k % 2 ? 2 : 0;
        const int item = Poller::kPhaseItems[(k / 2) % 7];
        if (c.ch == ch && c.command == QLatin1Char(' ') && c.code == code(item))
            ++k;
        else
            out << QStringLiteral("%1:%2%3%4").arg(k / 14).arg(c.ch).arg(c.command).arg(c.code);
    }
    if (polls)
        *polls = k;
    return out;
}
} // namespace

class TstPollEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code");
        setLanguage(Language::English);
    }

    void pollOrderTwoChannels() {
        EngineRig rig;
        rig.connectOnly({0, 2});
        rig.tick(16);
        QStringList expected;
        for (int item : {0, 3, 1, 2, 5, 11, 0})
            for (int ch : {0, 2})
                expected << QStringLiteral("%1:%2").arg(ch).arg(code(item));
        expected << "0:0080" << "2:0080";
        QCOMPARE(pollTrace(rig.line.calls), expected);
        for (const FakeLine::Call &c : rig.line.calls) {
            QCOMPARE(c.command, QChar(' '));
            QCOMPARE(c.mode, 2);
        }
        QCOMPARE(rig.ui.refreshes, 16);
        QCOMPARE(rig.ui.panel[1], QStringLiteral("OK"));
    }

    // A status word with bit 15 makes the next tick a re-read of that channel; polling then
    // goes on where it stopped.
    void statusAsksForReRead() {
        EngineRig rig;
        rig.connectOnly({0, 2});
        rig.line.set(2, ItemStat, int16_t(0x8001));
        rig.line.set(2, ItemSV, 250);
        rig.tick(4); // (0,0) (0,2) (1,0) (1,2)
        QCOMPARE(int(rig.t.Comm_state), 5);
        QCOMPARE(int(rig.t.ReRead_ch), 2);
        const int mark = rig.line.calls.size();
        rig.tick();
        const auto reread = rig.since(mark);
        QCOMPARE(reread.size(), 29);
        QCOMPARE(reread[0].command, QChar('P'));
        QCOMPARE(reread[0].code, QStringLiteral("0070"));
        QCOMPARE(reread[0].data, QStringLiteral("0001"));
        for (int i = 1; i < 29; ++i) {
            QCOMPARE(reread[i].ch, 2);
            QCOMPARE(reread[i].code, code(9 + i));
        }
        QCOMPARE(rig.line.ops.mid(rig.line.ops.size() - 2), (QStringList{"PrepareRead1", "PrepareRead2"}));
        QCOMPARE(int(rig.t.Para_data[2][ItemSV]), 250);
        QCOMPARE(rig.ui.panel[4], QString());
        const int reading = rig.ui.calls.indexOf(QStringLiteral("panel4:Data is being read now."));
        QVERIFY(reading >= 0);
        QCOMPARE(rig.ui.calls.indexOf(QStringLiteral("panel4:"), reading), rig.ui.calls.size() - 1);
        QCOMPARE(int(rig.t.Comm_state), 1);
        rig.tick();
        QCOMPARE(pollTrace(rig.since(mark + 29)), QStringList{"0:" + code(1)});
        // The AT poll does not take the kept status word for a new request; the next status
        // word that still asks for it does.
        rig.tick(13); // (2,2) .. (6,2), (0,0) (0,2), (1,0) (1,2)
        QCOMPARE(rig.since(mark + 29).size(), 14);
        QCOMPARE(int(rig.t.Comm_state), 5);
    }

    // A channel that fell silent with a read-again status word left in the table is not
    // re-read at each of its status polls.
    void silentChannelNotReReadAtEveryPoll() {
        EngineRig rig;
        rig.connectOnly({0, 2});
        rig.t.Stat_data[2] = int16_t(0x8000);
        rig.line.connected.remove(2);
        rig.tick(2 * 14);
        QCOMPARE(rig.line.countCalls([](const FakeLine::Call &c) { return c.code == "0070"; }), 0);
        QCOMPARE(rig.line.calls.size(), 28);
        QCOMPARE(int(rig.t.CommErr_flag[2]), 1);
        // Once it answers its polls again, a status word asking for it is honoured.
        rig.line.connected.insert(2);
        rig.line.set(2, ItemStat, int16_t(0x8000));
        rig.tick(4);
        QCOMPARE(int(rig.t.Comm_state), 5);
    }

    void noConnectedChannel() {
        EngineRig rig;
        rig.connectOnly({});
        rig.t.Poll_ch = 17;
        rig.t.Poll_phase = 3;
        rig.tick();
        QVERIFY(rig.line.calls.isEmpty());
        QCOMPARE(int(rig.t.Poll_ch), 17);
        QCOMPARE(int(rig.t.Poll_phase), 4);
        QCOMPARE(rig.ui.panel[1], QString());
        QCOMPARE(rig.ui.refreshes, 1);
    }

    // First silent poll: one history entry, the recovery timer, the error marks. Later
    // silent polls only reset the countdown. Three recovery ticks after the polls are
    // answered again, the probe ends the error.
    void communicationErrorAndRecovery() {
        EngineRig rig;
        rig.connectOnly({0, 2});
        rig.line.set(2, ItemPV, 345);
        rig.t.PV_data[2] = 99;
        rig.line.connected.remove(2);
        rig.tick(2);
        QCOMPARE(int(rig.t.CommErr_flag[2]), 1);
        QCOMPARE(int(rig.t.CommErr_count), 1);
        QCOMPARE(int(rig.t.PollErr_flag[2]), 1);
        QCOMPARE(int(rig.t.Retry_count[2]), 3);
        QCOMPARE(int(rig.t.PV_data[2]), 0);
        QCOMPARE(int(rig.t.NoReply_flag), -1);
        QVERIFY(rig.ui.commErrorText);
        QVERIFY(rig.ui.calls.contains(QStringLiteral("tile0:1")));
        QVERIFY(rig.engine.recoveryTimerActive());
        QCOMPARE(rig.history.entries.size(), 1);
        QCOMPARE(rig.history.entries[0].kind, QString());
        QCOMPARE(rig.history.entries[0].ch, 2);
        QCOMPARE(rig.history.entries[0].state, 0);

        rig.tick(4); // one more silent poll of channel 2
        QCOMPARE(rig.history.entries.size(), 1);
        QCOMPARE(int(rig.t.CommErr_count), 1);
        rig.engine.Timer5_Timer(); // still silent: no countdown, no probe
        QCOMPARE(int(rig.t.Retry_count[2]), 3);

        rig.line.connected.insert(2);
        rig.tick(2); // a positive poll of channel 2
        QCOMPARE(int(rig.t.PollErr_flag[2]), 0);
        QCOMPARE(int(rig.t.CommErr_flag[2]), 1);
        // Timer6 keeps the text while a channel is in error.
        rig.engine.Timer6_Timer();
        QVERIFY(rig.ui.commErrorText);
        const int mark = rig.line.calls.size();
        rig.engine.Timer5_Timer();
        rig.engine.Timer5_Timer();
        QCOMPARE(rig.line.calls.size(), mark);
        rig.engine.Timer5_Timer();
        const auto probe = rig.since(mark);
        QCOMPARE(probe.size(), 1);
        QCOMPARE(probe[0].ch, 2);
        QCOMPARE(probe[0].code, QStringLiteral("0080"));
        QCOMPARE(int(rig.t.CommErr_flag[2]), 0);
        QCOMPARE(int(rig.t.CommErr_count), 0);
        QCOMPARE(int(rig.t.ErrHist_flag[2]), 0);
        QCOMPARE(int(rig.t.PV_data[2]), 345);
        QVERIFY(!rig.engine.recoveryTimerActive());
        QVERIFY(!rig.ui.commErrorText);
        QCOMPARE(rig.history.entries.size(), 2);
        QCOMPARE(rig.history.entries[1].state, -1);
    }

    // A probe that is not answered positively (refused, spoiled or silent) leaves the channel
    // in error and counts it down again: while its polls are answered, the third recovery tick
    // after it probes again, and a positive probe ends the error. A text that is no reply, or a
    // reply spoiled on the line, keeps the error text up (NoReply_flag); silence changes nothing.
    void probeNotPositive_data() {
        QTest::addColumn<QString>("reply"); // "nak", "checksum", "garbled", "spoiled" or "" (none)
        QTest::addColumn<QString>("kind");  // the history entry it writes, "-" none
        QTest::addColumn<int>("noReply");   // NoReply_flag after the probe
        QTest::newRow("negative") << "nak" << "NAK" << 0;
        QTest::newRow("check-sum error") << "checksum" << "CHKSUM" << 0;
        QTest::newRow("garbled") << "garbled" << "-" << -1;
        QTest::newRow("spoiled on the line") << "spoiled" << "-" << -1;
        QTest::newRow("no reply") << "" << "-" << 0;
    }
    void probeNotPositive() {
        QFETCH(QString, reply);
        QFETCH(QString, kind);
        QFETCH(int, noReply);
        EngineRig rig;
        rig.connectOnly({0});
        rig.line.connected.remove(0);
        rig.tick();
        rig.line.connected.insert(0);
        rig.tick();
        bool spoil = true;
        rig.line.script = [&](const FakeLine::Call &c) -> std::optional<QString> {
            if (!spoil || c.code != "0080")
                return std::nullopt;
            spoil = false; // the next probe is answered
            if (reply == "nak")
                return FakeLine::nak(c.ch);
            if (reply == "checksum")
                return FakeLine::checksum(c.ch);
            if (reply == "spoiled")
                return FakeLine::spoiled();
            return reply == "garbled" ? QStringLiteral("?!") : QString();
        };
        int mark = rig.line.calls.size();
        for (int i = 0; i < 3; ++i)
            rig.engine.Timer5_Timer();
        QCOMPARE(rig.line.calls.size(), mark + 1); // the probe
        QCOMPARE(int(rig.t.NoReply_flag), noReply);
        QCOMPARE(int(rig.t.CommErr_flag[0]), 1);
        QCOMPARE(int(rig.t.Retry_count[0]), 3);
        QCOMPARE(rig.history.count("NAK", 0), kind == "NAK" ? 1 : 0);
        QCOMPARE(rig.history.count("CHKSUM", 0), kind == "CHKSUM" ? 1 : 0);

        mark = rig.line.calls.size();
        rig.engine.Timer5_Timer();
        rig.engine.Timer5_Timer();
        QCOMPARE(rig.line.calls.size(), mark); // counted down, no probe yet
        rig.engine.Timer5_Timer();
        QCOMPARE(rig.line.calls.size(), mark + 1);
        QCOMPARE(int(rig.t.CommErr_flag[0]), 0);
        QCOMPARE(int(rig.t.CommErr_count), 0);
        QVERIFY(!rig.engine.recoveryTimerActive());
        QCOMPARE(rig.history.count(QString(), 0), 2); // the error and its release
    }

    // Negative and check-sum poll replies only write history and the panel.
    void refusedPolls() {
        EngineRig rig;
        rig.connectOnly({1});
        rig.t.PV_data[1] = 12;
        rig.line.script = [](const FakeLine::Call &c) -> std::optional<QString> {
            return c.code == "0080" ? FakeLine::nak(c.ch) : FakeLine::checksum(c.ch);
        };
        rig.tick(2);
        QCOMPARE(rig.ui.panel[1], QString()); // cleared by the step, check-sum error sets nothing
        QCOMPARE(rig.history.count("NAK", 1), 1);
        QCOMPARE(rig.history.count("CHKSUM", 1), 1);
        QCOMPARE(int(rig.t.PV_data[1]), 12);
        QCOMPARE(int(rig.t.CommErr_flag[1]), 0);
    }

    // The AT poll sees auto-tuning running; its end (by the AT poll) posts a re-read; a latch
    // cleared by the AT switch posts none.
    void autoTuningEnd_data() {
        QTest::addColumn<bool>("switchedOff");
        QTest::newRow("ends by itself") << false;
        QTest::newRow("switched off") << true;
    }
    void autoTuningEnd() {
        QFETCH(bool, switchedOff);
        EngineRig rig;
        rig.connectOnly({0});
        rig.line.set(0, ItemAT, 1);
        rig.t.Poll_phase = 5;
        rig.tick();
        QCOMPARE(int(rig.t.AT_latch[0]), -1);
        QCOMPARE(int(rig.t.Comm_state), 1);
        rig.line.set(0, ItemAT, 0);
        if (switchedOff)
            rig.t.AT_latch[0] = 0;
        rig.t.Poll_phase = 5;
        rig.tick();
        QCOMPARE(int(rig.t.Comm_state), switchedOff ? 1 : 5);
        QCOMPARE(int(rig.t.AT_latch[0]), 0);
    }

    // A single-item write posted while a re-read is pending replaces it.
    void newerPostReplacesReRead() {
        EngineRig rig;
        rig.connectOnly({0, 2});
        rig.t.ReRead_ch = 2;
        rig.t.Comm_state = 5;
        rig.t.Set_ch = 0;
        rig.t.Set_item = ItemSV;
        rig.t.Para_data[0][ItemSV] = 300;
        WriteReq_set(rig.t);
        rig.tick();
        QCOMPARE(pollTrace(rig.line.calls), (QStringList{"0:0001", "0:0001"}));
        QCOMPARE(int(rig.t.Comm_state), 1);
        QCOMPARE(rig.line.get(0, ItemSV), int16_t(300));
    }

    // The write sends the item it was posted for, whatever the current item is at the tick.
    void writeSendsPostedItem() {
        EngineRig rig;
        rig.connectOnly({0});
        rig.t.Set_ch = 0;
        rig.t.Set_item = ItemSV;
        rig.t.Para_data[0][ItemSV] = 123;
        WriteReq_set(rig.t);
        rig.t.Set_item = ItemP; // the operator picks another item before the tick
        rig.t.Para_data[0][ItemP] = 77;
        rig.line.set(0, ItemSV, 0);
        rig.tick();
        QCOMPARE(rig.line.calls[0].code, QStringLiteral("0001"));
        QCOMPARE(rig.line.calls[0].data, QStringLiteral("007B"));
        QCOMPARE(int(rig.t.Para_data[0][ItemSV]), 123);
        QCOMPARE(int(rig.t.Para_data[0][ItemP]), 77);
    }

    // A poster that sets only the code (as the switches of old did) still gets its own item.
    void writeFollowsRequestCode() {
        EngineRig rig;
        rig.connectOnly({0});
        rig.t.Para_data[0][ItemComOut] = 1;
        rig.t.Req_code = QStringLiteral("0037");
        rig.t.Req_ch = 0;
        rig.t.Comm_state = 2;
        rig.tick();
        QCOMPARE(rig.line.calls[0].code, QStringLiteral("0037"));
        QCOMPARE(rig.line.calls[0].data, QStringLiteral("0001"));
    }

    // A re-read after a write to a channel that never answered makes no exchange.
    void reReadOfChannelNotConnected() {
        EngineRig rig;
        rig.connectOnly({0});
        rig.t.ReRead_flag = -1;
        rig.t.Set_ch = 5;
        rig.t.Set_item = ItemA1ACT;
        WriteReq_set(rig.t);
        rig.tick();
        QCOMPARE(int(rig.t.Comm_state), 5);
        QCOMPARE(int(rig.t.ReRead_ch), 5);
        rig.tick();
        QVERIFY(rig.line.calls.isEmpty());
        QCOMPARE(int(rig.t.ReRead_flag), 0);
        QCOMPARE(int(rig.t.Comm_state), 1);
    }

    // A key-operation refusal of the re-read trigger abandons the re-read and keeps
    // ReRead_flag; other refusals write history and read on.
    void reReadTriggerRefused_data() {
        QTest::addColumn<char>("status");
        QTest::addColumn<int>("exchanges");
        QTest::addColumn<int>("reReadFlag");
        QTest::newRow("key operation") << '5' << 1 << -1;
        QTest::newRow("other refusal") << '3' << 29 << 0;
    }
    void reReadTriggerRefused() {
        QFETCH(char, status);
        QFETCH(int, exchanges);
        QFETCH(int, reReadFlag);
        EngineRig rig;
        rig.connectOnly({0});
        rig.line.script = [&](const FakeLine::Call &c) -> std::optional<QString> {
            if (c.code == "0070")
                return FakeLine::nak(c.ch, status);
            return std::nullopt;
        };
        rig.t.ReRead_flag = -1;
        rig.t.ReRead_ch = 0;
        rig.t.Comm_state = 5;
        rig.tick();
        QCOMPARE(rig.line.calls.size(), exchanges);
        QCOMPARE(int(rig.t.ReRead_flag), reReadFlag);
        QCOMPARE(rig.history.count("NAK"), status == '5' ? 0 : 1);
        QCOMPARE(int(rig.t.Comm_state), 1);
    }

    // Items of the start-up read that brought no value are asked again, one per poll round in
    // place of a poll step, in turn over the channels, until they bring one; an extended item
    // with the access-code write before it and the closing write after, one exchange a tick.
    // Nothing missing costs nothing; an item that never answers costs one step a round. Items
    // the polls read (option word 1, AT) are answered by them and not asked again.
    void reaskPace_data() {
        QTest::addColumn<QStringList>("spoilt"); // "ch:code" whose reply is spoilt
        QTest::addColumn<QString>("reply");      // nak, checksum, garbled or silent
        QTest::addColumn<int>("times");          // how many asks are spoilt (1: the start-up read's); -1 all
        QTest::addColumn<QStringList>("asked");  // exchanges besides the polls (rounds:ch cmd code)
        QTest::addColumn<int>("entries");        // history entries of the refusals
        QTest::newRow("nothing missing") << QStringList{} << "nak" << 0 << QStringList{} << 0;
        QTest::newRow("refused once") << QStringList{"2:00A0"} << "nak" << 1 << QStringList{"1:2 00A0"} << 1;
        QTest::newRow("two refused once")
            << QStringList{"2:0001", "2:00A0"} << "nak" << 1 << QStringList{"1:2 00A0", "2:2 0001"} << 2;
        QTest::newRow("refused for good")
            << QStringList{"2:00A0"} << "nak" << -1 << QStringList{"1:2 00A0", "2:2 00A0", "3:2 00A0"} << 2;
        QTest::newRow("check-sum errors for good") << QStringList{"2:0047"} << "checksum" << -1
                                                   << QStringList{"1:2 0047", "2:2 0047", "3:2 0047"} << 2;
        QTest::newRow("garbled for good") << QStringList{"2:0044"} << "garbled" << -1
                                          << QStringList{"1:2 0044", "2:2 0044", "3:2 0044"} << 0;
        QTest::newRow("silent for good") << QStringList{"2:00A2"} << "silent" << -1
                                         << QStringList{"1:2 00A2", "2:2 00A2", "3:2 00A2"} << 0;
        QTest::newRow("in turn over the channels") << QStringList{"0:00A2", "2:00A0"} << "nak" << -1
                                                   << QStringList{"1:0 00A2", "2:2 00A0", "3:0 00A2"} << 4;
        QTest::newRow("extended item refused for good")
            << QStringList{"2:FB9C"} << "nak" << -1
            << QStringList{"1:2P0000", "1:2aFB9C", "1:2q0000", "2:2P0000", "2:2aFB9C", "2:2q0000",
                           "3:2P0000", "3:2aFB9C", "3:2q0000"}
            << 2;
        QTest::newRow("read by the polls first")
            << QStringList{"2:00A1", "2:0003"} << "nak" << 1 << QStringList{} << 2;
    }
    void reaskPace() {
        QFETCH(QStringList, spoilt);
        QFETCH(QString, reply);
        QFETCH(int, times);
        QFETCH(QStringList, asked);
        QFETCH(int, entries);
        EngineRig rig;
        QMap<QString, int> left; // spoilt asks left per "ch:code"
        for (const QString &key : spoilt)
            left[key] = times < 0 ? 1 << 30 : times;
        rig.line.script = [&](const FakeLine::Call &c) -> std::optional<QString> {
            const QString key = QStringLiteral("%1:%2").arg(c.ch).arg(c.code);
            if (!left.contains(key) || left[key] == 0 || c.command == QLatin1Char('P'))
                return std::nullopt;
            --left[key];
            if (reply == "nak")
                return FakeLine::nak(c.ch, '4');
            if (reply == "checksum")
                return FakeLine::checksum(c.ch);
            return reply == "garbled" ? FakeLine::spoiled() : QString();
        };
        const int first = startRead(rig);
        rig.tick(55 + asked.size()); // four rounds of 14 polls, the first made by the start-up tick
        int polls = 0;
        QCOMPARE(notPolls(rig.line.calls, first, &polls), asked);
        QCOMPARE(polls, 56);
        QCOMPARE(rig.history.entries.size(), entries);
        for (int ch : {0, 2}) {
            QCOMPARE(int(rig.t.CommErr_flag[ch]), 0);
            const bool missing =
                times < 0 && !spoilt.filter(QRegularExpression(QStringLiteral("^%1:").arg(ch))).isEmpty();
            QCOMPARE(rig.t.Confirmed_mask[ch] == SettingTransfer::startupItems(true), !missing);
        }
    }

    // An item asked again waits while its channel is in communication error, and is asked
    // once the error has ended.
    void reaskWaitsForTheChannel() {
        EngineRig rig;
        refuseFirstAsk(rig, 2, ItemStartWord);
        const int first = startRead(rig);
        rig.line.connected.remove(2);
        rig.tick(13 + 14); // the first round and the next: channel 2 silent, in error
        QCOMPARE(int(rig.t.CommErr_flag[2]), 1);
        rig.line.connected.insert(2);
        rig.tick(14); // a third round answered
        for (int i = 0; i < 3; ++i)
            rig.engine.Timer5_Timer(); // the recovery probe ends the error
        QCOMPARE(int(rig.t.CommErr_flag[2]), 0);
        const int probe = rig.line.calls.size() - 1;
        QCOMPARE(rig.line.calls[probe].text(), QStringLiteral("2 0080"));
        rig.tick(1 + 14); // the item, due since the third round ended, then the fourth round
        QCOMPARE(notPolls(rig.line.calls.mid(0, probe) + rig.since(probe + 1), first),
                 QStringList{"3:2 00A0"});
        QVERIFY(rig.t.isConfirmed(2, ItemStartWord));
    }

    // A re-read that brings the item first leaves nothing to ask again.
    void reaskOvertakenByReRead() {
        EngineRig rig;
        refuseFirstAsk(rig, 2, ItemSV);
        rig.line.set(2, ItemStat, int16_t(0x8000));
        rig.line.onTransact = [&](const FakeLine::Call &c) {
            if (c.code == "0070")
                rig.line.set(2, ItemStat, 0); // the re-read clears the bit
        };
        startRead(rig);
        const int mark = rig.line.calls.size();
        rig.tick(3 + 1 + 3 * 14); // to the status poll of channel 2, its re-read, three rounds
        QCOMPARE(rig.line.countCalls([](const FakeLine::Call &c) { return c.code == "0070"; }), 1);
        int svReads = 0;
        for (const FakeLine::Call &c : rig.since(mark))
            svReads += c.code == code(ItemSV);
        QCOMPARE(svReads, 1); // the re-read's
        QVERIFY(rig.t.isConfirmed(2, ItemSV));
    }

    // A request posted between the exchanges of an extended item runs at its tick; the item's
    // read and the closing write follow it.
    void reaskExtendedAroundARequest() {
        EngineRig rig;
        rig.line.set(2, ItemOpt3, 0x80);
        refuseFirstAsk(rig, 2, ItemOpt3, QLatin1Char('a'));
        startRead(rig);
        rig.tick(13 + 1); // the first round, then the access-code write
        QCOMPARE(rig.line.calls.last().text(), QStringLiteral("2P00001A2B"));
        rig.t.Para_data[0][ItemSV] = 300;
        postItemWrite(rig.t, 0, ItemSV);
        const int mark = rig.line.calls.size();
        rig.tick(4);
        QStringList seen;
        for (const FakeLine::Call &c : rig.since(mark))
            seen << c.text();
        QCOMPARE(seen, (QStringList{"0P0001012C", "0 0001", "2aFBA0", "2q00000000", "0 0080"}));
        QCOMPARE(int(rig.t.Opt3_data[2]), 0x80);
    }

    // Ticks never nest: a tick that waits on the communication-conditions dialog, or a
    // window call made inside a tick, does not start another tick's work.
    void ticksDoNotNest() {
        EngineRig rig;
        rig.engine.communicate(); // no instrument: state 6
        QCOMPARE(int(rig.t.Comm_state), 6);
        rig.t.SearchFail_flag = 0;
        int callsInDialog = -1;
        rig.ui.onCommDialog = [&] {
            const int before = rig.line.calls.size();
            rig.engine.Timer4_Timer();
            rig.engine.Timer5_Timer();
            callsInDialog = rig.line.calls.size() - before;
        };
        rig.tick();
        QCOMPARE(callsInDialog, 0);

        // Start-up read: a window call inside it tries to run the next tick.
        rig.line.connected.insert(0);
        rig.t.SearchFail_flag = 0;
        rig.ui.onCommDialog = nullptr;
        rig.tick();
        QCOMPARE(int(rig.t.Comm_state), 0);
        int nested = 0;
        rig.ui.onRefresh = [&] {
            ++nested;
            if (nested == 1)
                rig.engine.Timer4_Timer();
        };
        const int mark = rig.line.calls.size();
        rig.tick();
        const int presence = rig.line.countCalls([](const FakeLine::Call &c) { return c.code == "0000" && c.command == ' '; });
        QCOMPARE(presence, 95);
        QCOMPARE(rig.since(mark).size(), 95 + 40 + 1); // start-up read + the first poll
        QCOMPARE(nested, 1);
        QCOMPARE(int(rig.t.Comm_state), 1);
    }

    // At the end of the program nothing runs after the port is closed.
    void nothingAfterClosingAtExit() {
        EngineRig rig;
        rig.connectOnly({0});
        rig.engine.communicate();
        rig.t.Comm_state = 1;
        rig.line.connected.remove(0);
        rig.tick(); // channel 0 in communication error: the recovery timer runs
        QVERIFY(rig.engine.recoveryTimerActive());
        const int mark = rig.line.calls.size();
        rig.engine.closePortAtExit();
        QCOMPARE(rig.line.ops.last(), QStringLiteral("PortClose"));
        QVERIFY(!rig.engine.mainLoopRunning());
        QVERIFY(!rig.engine.recoveryTimerActive());
        rig.line.connected.insert(0);
        rig.tick(3);
        for (int i = 0; i < 4; ++i)
            rig.engine.Timer5_Timer();
        QCOMPARE(rig.line.calls.size(), mark);
        QCOMPARE(rig.history.entries.size(), 1);
    }

    void startupState_data() {
        QTest::addColumn<QString>("logStart");
        QTest::addColumn<QString>("check1");
        QTest::addColumn<QString>("storedFile");
        QTest::addColumn<bool>("chart");
        QTest::addColumn<QString>("savename");
        QTest::newRow("no logging run") << "0" << "1" << "" << false << "-";
        QTest::newRow("resume, continue file") << "1" << "1" << "/x/old.csv" << true << "/x/old.csv";
        QTest::newRow("resume, default name") << "1" << "1" << "-" << false << "/data/Logging/default.csv";
        QTest::newRow("resume, new file, none stored") << "1" << "0" << "-" << false << "";
    }
    void startupState() {
        QFETCH(QString, logStart);
        QFETCH(QString, check1);
        QFETCH(QString, storedFile);
        QFETCH(bool, chart);
        QFETCH(QString, savename);
        EngineRig rig;
        rig.line.connected = {0, 2};
        rig.store.set(QStringLiteral("log_start"), logStart);
        rig.store.set(QStringLiteral("Check1"), check1);
        if (storedFile != "-")
            rig.store.set(QStringLiteral("Log_Filename"), storedFile);
        rig.ui.chartRunning = chart;
        rig.t.Comm_state = 0;
        rig.tick();
        QCOMPARE(int(rig.t.Comm_state), 1);
        const int splash = rig.ui.calls.indexOf(QStringLiteral("splashClose"));
        QVERIFY(splash >= 0);
        QCOMPARE(rig.ui.calls.indexOf(QStringLiteral("showMain")), splash + 1);
        QCOMPARE(rig.ui.refreshes, 1);
        QCOMPARE(rig.ui.calls.contains(QStringLiteral("chartAutoRun")), chart);
        QCOMPARE(rig.ui.logChecks.size(), 95);
        for (int ch = 0; ch < 95; ++ch) {
            const bool connected = ch == 0 || ch == 2;
            QCOMPARE(rig.ui.logChecks[ch], qMakePair(connected, connected));
        }
        QCOMPARE(rig.ui.calls.contains(QStringLiteral("Command1_Click:0")), logStart == "1");
        if (savename != "-")
            QCOMPARE(rig.ui.savename, savename);
        // The first poll step read PV of channel 0 and moved to channel 2.
        QCOMPARE(rig.line.calls.last().code, QStringLiteral("0080"));
        QCOMPARE(rig.line.calls.last().ch, 0);
        QCOMPARE(int(rig.t.Poll_ch), 2);
    }

    // Demonstration mode: simulated values, no exchange, no history entry; requests still
    // release what they hold.
    void demonstrationMode() {
        EngineRig rig;
        rig.t.Demo_flag = -1;
        rig.t.Comm_state = 0;
        rig.tick();
        QCOMPARE(int(rig.t.PV_data[5]), 35);
        QCOMPARE(int(rig.t.Para_data[94][ItemSV]), 194);
        rig.tick(95 * 7 + 3);
        QVERIFY(rig.line.calls.isEmpty());
        QVERIFY(rig.line.ops.isEmpty());
        QVERIFY(rig.history.entries.isEmpty());
        QCOMPARE(int(rig.t.Poll_ch), 4); // every channel counts as connected
        QCOMPARE(int(rig.t.Poll_phase), 0);
        QVERIFY(!rig.engine.recoveryTimerActive());

        for (int state : {2, 3, 4, 5}) {
            rig.t.Req_busy = -1;
            rig.t.ReRead_flag = -1;
            rig.t.Para_data[3][ItemSV] = 555;
            rig.ui.panel[4] = QStringLiteral("Data is being changed now.");
            rig.t.Req_ch = 3;
            rig.t.ReRead_ch = 3;
            rig.t.Req_code = QStringLiteral("0001");
            rig.t.Req_item = ItemSV;
            rig.t.Comm_state = int16_t(state);
            rig.tick();
            QVERIFY(rig.line.calls.isEmpty());
            QCOMPARE(int(rig.t.Para_data[3][ItemSV]), 555);
            if (state == 3 || state == 4) {
                QCOMPARE(int(rig.t.Req_busy), 0);
                QCOMPARE(rig.ui.panel[4], QString());
            }
            if (state == 5)
                QCOMPARE(int(rig.t.ReRead_flag), 0);
            if (state == 2)
                QCOMPARE(int(rig.t.Comm_state), 5); // ReRead_flag was set
        }
        QVERIFY(rig.history.entries.isEmpty());
    }

    // The series handshake ends: written, replaced by a newer post, the engine not running, or
    // the program ending. A re-read the engine posted before the step is done before the
    // channel is posted. The row of a step that is not written shows again what the
    // controller confirmed.
    void seriesWait_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("reReadPending");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("writes");
        QTest::newRow("written") << "none" << false << int(ReqWait::Done) << 28;
        QTest::newRow("re-read first, then written") << "none" << true << int(ReqWait::Done) << 1 + 28;
        QTest::newRow("replaced by a switch") << "switch" << false << int(ReqWait::Replaced) << 1;
        QTest::newRow("replaced by a file load") << "load" << false << int(ReqWait::Replaced) << 28;
        QTest::newRow("engine not running") << "stopped" << false << int(ReqWait::Stalled) << 0;
        QTest::newRow("re-read pending, engine not running")
            << "stopped" << true << int(ReqWait::Stalled) << 0;
        QTest::newRow("program ending") << "end" << false << int(ReqWait::Ended) << 0;
    }
    void seriesWait() {
        QFETCH(QString, event);
        QFETCH(bool, reReadPending);
        QFETCH(int, result);
        QFETCH(int, writes);
        EngineRig rig;
        rig.connectOnly({0, 1});
        // The other requester's post comes while the series waits, before the next tick.
        rig.engine.setIntervals({2000, 30, 1000, 500});
        if (event != "stopped") {
            rig.engine.communicate(); // starts the main loop; channel 0 answers the search
            rig.t.Comm_state = 1;
        }
        if (reReadPending) {
            rig.t.ReRead_ch = 1;
            rig.t.Comm_state = 5;
        }
        const int mark = rig.line.calls.size();
        rig.t.Para_data[0][ItemSV] = 300; // as read
        rig.t.confirm(0, ItemSV, 300);
        bool posted = false;
        const auto post = [&] {
            posted = true;
            QCOMPARE(int(rig.t.Comm_state), 1); // nothing pending is replaced
            rig.t.Para_data[0][ItemSV] = 777;
            postSeriesWrite(rig.t, 3, 0);
            if (event == "end")
                rig.engine.exchange().stopExchanges();
            QTimer::singleShot(0, &rig.engine, [&] {
                if (event == "switch") {
                    rig.t.Para_data[1][ItemComOut] = 1;
                    rig.t.Set_item = ItemComOut;
                    postItemWrite(rig.t, 1, ItemComOut);
                } else if (event == "load") {
                    postRowWrite(rig.t, 1);
                }
            });
        };
        QCOMPARE(int(rig.engine.seriesStep(0, post, 200)), result);
        QCOMPARE(posted, !(reReadPending && event == "stopped"));
        int written = 0;
        for (const FakeLine::Call &c : rig.since(mark))
            written += c.command == QLatin1Char('P');
        QCOMPARE(written, writes);
        if (reReadPending && event != "stopped")
            QCOMPARE(rig.since(mark).first().text(), QStringLiteral("1P00700001")); // the re-read first
        QCOMPARE(int(rig.t.Req_busy), 0);
        // A fill that was not written shows the controller's confirmed value again.
        QCOMPARE(int(rig.t.Para_data[0][ItemSV]), result == int(ReqWait::Done) ? 777 : 300);
        const bool told = result == int(ReqWait::Replaced) || result == int(ReqWait::Stalled);
        QCOMPARE(rig.ui.messages.size(), told ? 1 : 0);
        if (told) {
            const int text =
                result == int(ReqWait::Replaced) ? MsgId::SeriesReplaced : MsgId::SeriesNotRunning;
            QCOMPARE(rig.ui.messages.first(), LoadResString(text).arg(QStringLiteral("01")));
        }
        if (event == "stopped") // a request the engine never took is taken back; a re-read stays
            QCOMPARE(int(rig.t.Comm_state), reReadPending ? 5 : 1);
    }
};

QTEST_GUILESS_MAIN(TstPollEngine)
#include "tst_pollengine.moc"
