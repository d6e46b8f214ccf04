// The engine's multi-exchange jobs on a scripted line: the start-up read, the single-item
// write with read-back, the 28-item and ticked writes, the demonstration values.
#include "EngineRig.h"
#include "StringTable.h"

#include <QtTest>
#include <stdexcept>

using namespace zdk;
using namespace zdk::test;

namespace {
QString code(int item) { return QString::fromLatin1(kParaCodeTable[item]); }

QList<int> writtenItems(const QVector<FakeLine::Call> &calls) {
    QList<int> items;
    for (const FakeLine::Call &c : calls)
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
            if (c.command == QLatin1Char('P') && c.code == code(item))
                items << item;
    return items;
}
} // namespace

class TstSettingTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code");
        setLanguage(Language::English);
    }

    void startupRead_data() {
        QTest::addColumn<bool>("accessCode");
        QTest::addColumn<int>("perChannel");
        QTest::newRow("with access code") << true << 40;
        QTest::newRow("without access code") << false << 35;
    }
    void startupRead() {
        QFETCH(bool, accessCode);
        QFETCH(int, perChannel);
        EngineRig rig;
        if (!accessCode)
            rig.engine.setAccessCode(AccessCode::fromText(QString()));
        for (int ch = 0; ch < 10; ++ch) {
            rig.line.connected.insert(ch);
            rig.line.set(ch, ItemModel, 2);
            rig.line.set(ch, ItemSV, int16_t(ch * 10));
        }
        rig.line.set(3, ItemStat, 0x4);
        rig.engine.settingTransfer().Setdata_read();

        QCOMPARE(rig.line.ops, (QStringList{"PrepareRead1", "PrepareRead2"}));
        QCOMPARE(rig.line.calls.size(), 95 + 10 * perChannel);
        int at = 0;
        for (int ch = 0; ch < 95; ++ch) {
            const FakeLine::Call &probe = rig.line.calls[at++];
            QCOMPARE(probe.ch, ch);
            QCOMPARE(probe.code, QStringLiteral("0000"));
            QCOMPARE(probe.command, QChar(' '));
            QCOMPARE(probe.mode, 2);
            QCOMPARE(int(rig.t.NotConnect_flag[ch]), ch < 10 ? 0 : 1);
            if (ch >= 10)
                continue;
            QStringList seen;
            for (int i = 0; i < perChannel; ++i) {
                const FakeLine::Call &c = rig.line.calls[at++];
                QCOMPARE(c.ch, ch);
                QCOMPARE(c.mode, 3);
                seen << QString(c.command) + c.code + c.data;
            }
            QStringList expected;
            if (accessCode)
                expected << "P00001A2B" << "aFB9C" << "aFBA0" << "aFBA2" << "q00000000";
            for (int item = 0; item <= 37; ++item)
                if (item < 7 || item > 9)
                    expected << " " + code(item);
            QCOMPARE(seen, expected);
            QCOMPARE(int(rig.t.Para_data[ch][ItemSV]), ch * 10);
            QCOMPARE(int(rig.t.Model_data[ch]), accessCode ? 2 : 0);
        }
        QCOMPARE(rig.history.alarmChecks.size(), 10); // each status word stored runs the check
        QCOMPARE(int(rig.t.Stat_data[3]), 4);
        // Progress: 38 per connected channel, 39 per silent one, on a bar of 3705.
        QCOMPARE(rig.ui.splashLast, 10 * 38 + 85 * 39);
        QCOMPARE(rig.ui.splashMax, 3705);
        QCOMPARE(rig.ui.splashSteps, 10 * 38 + 85 + 1);
        QCOMPARE(rig.ui.messages.size(), accessCode ? 0 : 1);
        if (!accessCode)
            QVERIFY(rig.ui.messages[0].contains("access code"));
    }

    // The start-up read's replies follow the standard reactions; the three refused extended
    // reads in a row are one refusal of the channel (one "NAK" entry). A presence probe whose
    // reply is spoiled on the line finds the channel present. The values confirmed before the
    // read count no more: only the items answered now have one.
    void startupReadRefusals() {
        EngineRig rig;
        rig.line.connected = {0, 1, 2};
        for (int ch = 0; ch < kChannels; ++ch)
            for (int item = 0; item <= kLastSetItem; ++item)
                rig.t.confirm(ch, item, 1);
        rig.line.script = [](const FakeLine::Call &c) -> std::optional<QString> {
            if (c.ch == 1)
                return FakeLine::spoiled();
            if (c.ch == 2)
                return std::nullopt;
            if (c.command == QLatin1Char('a'))
                return FakeLine::nak(c.ch, '3');
            if (c.code == "0006")
                return QStringLiteral("garbled");
            if (c.code == "0007")
                return FakeLine::checksum(c.ch);
            return std::nullopt;
        };
        rig.engine.settingTransfer().Setdata_read();
        QCOMPARE(rig.history.count("NAK", 0), 1);
        QCOMPARE(rig.history.count("CHKSUM", 0), 1);
        QCOMPARE(rig.history.entries.size(), 2);
        QVERIFY(rig.ui.commErrorText);
        QCOMPARE(int(rig.t.NotConnect_flag[0]), 0);
        QCOMPARE(int(rig.t.NotConnect_flag[1]), 0);
        QCOMPARE(int(rig.t.NotConnect_flag[3]), 1);
        QCOMPARE(rig.line.calls.size(), 95 + 3 * 40);
        const uint64_t all = SettingTransfer::startupItems(true);
        const uint64_t refused =
            (1u << ItemModel) | (1u << ItemOpt3) | (1u << Item9) | (1u << ItemI) | (1u << ItemD);
        const QList<uint64_t> confirmed = {all & ~refused, 0, all, 0};
        for (int ch = 0; ch < 4; ++ch) {
            QCOMPARE(rig.t.Confirmed_mask[ch], confirmed[ch]);
            QCOMPARE(rig.engine.settingTransfer().startupAsked(ch), ch < 3 ? all : 0);
        }
    }

    void writeOrder28_data() {
        QTest::addColumn<int>("opt3");
        QTest::addColumn<int>("writes");
        QTest::newRow("alarm function") << 0 << 28;
        QTest::newRow("no alarm function") << 0x80 << 20;
        QTest::newRow("other option bits") << 0x7F << 28;
    }
    void writeOrder28() {
        QFETCH(int, opt3);
        QFETCH(int, writes);
        EngineRig rig;
        rig.connectOnly({4});
        rig.t.Opt3_data[4] = int16_t(opt3);
        for (int item = 10; item <= 37; ++item)
            rig.t.Para_data[4][item] = int16_t(item * 3 - 40);
        rig.ui.panel[4] = QStringLiteral("Data is being changed now.");
        postSeriesWrite(rig.t, 3, 4);
        rig.tick();
        QList<int> expected;
        for (int item : SettingTransfer::kWriteOrder)
            if (!(opt3 & 0x80) || !SettingTransfer::isAlarmItem(item))
                expected << item;
        QCOMPARE(expected.size(), writes);
        QCOMPARE(writtenItems(rig.line.calls), expected);
        QCOMPARE(rig.line.calls.size(), writes); // no read-back
        for (const FakeLine::Call &c : rig.line.calls) {
            const int item = writtenItems({c}).value(0);
            QCOMPARE(c.data, hex4(int16_t(item * 3 - 40)));
            QCOMPARE(c.mode, 2);
        }
        QCOMPARE(int(rig.t.Req_busy), 0);
        QCOMPARE(rig.ui.panel[4], QString());
        QCOMPARE(int(rig.t.Comm_state), 1);
    }

    void tickedWrite_data() {
        QTest::addColumn<QList<int>>("ticked"); // item codes
        QTest::addColumn<int>("opt3");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("nothing ticked") << QList<int>{} << 0 << QList<int>{};
        QTest::newRow("some ticked, ticked order") << QList<int>{37, 10, 20, 32} << 0 << QList<int>{20, 10, 37, 32};
        QTest::newRow("AT and input type never") << QList<int>{11, 34, 12} << 0 << QList<int>{12};
        QList<int> all;
        for (int item = 10; item <= 37; ++item)
            all << item;
        QList<int> allExpected, noAlarmExpected;
        for (int item : SettingTransfer::kTickedWriteOrder) {
            allExpected << item;
            if (!SettingTransfer::isAlarmItem(item))
                noAlarmExpected << item;
        }
        QTest::newRow("all ticked") << all << 0 << allExpected;
        QTest::newRow("all ticked, no alarm function") << all << 0x80 << noAlarmExpected;
    }
    void tickedWrite() {
        QFETCH(QList<int>, ticked);
        QFETCH(int, opt3);
        QFETCH(QList<int>, expected);
        EngineRig rig;
        rig.connectOnly({6});
        rig.t.Opt3_data[6] = int16_t(opt3);
        for (int item : ticked)
            rig.t.Option_Check_value[item - 10] = 1;
        postSeriesWrite(rig.t, 4, 6);
        rig.tick();
        QCOMPARE(writtenItems(rig.line.calls), expected);
        QCOMPARE(rig.line.calls.size(), expected.size());
        QVERIFY(expected.size() <= (opt3 ? 18 : 26));
        QCOMPARE(int(rig.t.Req_busy), 0);
    }

    void multiWriteToChannelNotConnected() {
        EngineRig rig;
        rig.connectOnly({0});
        for (int state : {3, 4}) {
            rig.t.Option_Check_value.fill(1);
            postSeriesWrite(rig.t, state, 50);
            rig.tick();
            QVERIFY(rig.line.calls.isEmpty());
            QCOMPARE(int(rig.t.Req_busy), 0);
        }
    }

    // A multi-item write goes on after an item that is not taken, then reads back each such
    // item, so that the cell holds the controller's value and not the refused one. A read-back
    // that brings no value leaves the value the controller last confirmed (not the one the
    // window filled in); a read-back without any reply (silence) ends the read-backs, and the
    // items not read back show their confirmed values too. A reply spoiled on the line is a
    // reply: the read-backs go on.
    void multiWriteNotTaken_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("svWrite"); // the reply to the write of SV: nak, key, checksum, none
        QTest::addColumn<QString>("svReadBack"); // the reply to its read-back: ack, nak, checksum, garbled, nodata, none
        QTest::addColumn<QStringList>("readBacks"); // codes read after the writes
        QTest::addColumn<int>("svAfter");
        QTest::addColumn<int>("pAfter");
        QTest::addColumn<int>("nakEntries");
        const QString sv = code(ItemSV), p = code(ItemP);
        QTest::newRow("refused") << 3 << "nak" << "ack" << QStringList{sv, p} << 500 << 25 << 1;
        QTest::newRow("key operation") << 3 << "key" << "ack" << QStringList{sv, p} << 500 << 25 << 1;
        QTest::newRow("check-sum error") << 3 << "checksum" << "ack" << QStringList{sv, p} << 500 << 25 << 1;
        QTest::newRow("no reply") << 3 << "none" << "ack" << QStringList{sv, p} << 500 << 25 << 1;
        QTest::newRow("no reply, read-back silent too") << 3 << "none" << "none" << QStringList{sv} << 300 << 15 << 1;
        QTest::newRow("refused, read-back refused") << 3 << "nak" << "nak" << QStringList{sv, p} << 300 << 25 << 2;
        QTest::newRow("refused, read-back check-sum error") << 3 << "nak" << "checksum" << QStringList{sv, p} << 300 << 25 << 1;
        QTest::newRow("refused, read-back garbled") << 3 << "nak" << "garbled" << QStringList{sv, p} << 300 << 25 << 1;
        QTest::newRow("refused, read-back without data") << 3 << "nak" << "nodata" << QStringList{sv, p} << 300 << 25 << 1;
        QTest::newRow("refused, read-back silent") << 3 << "nak" << "none" << QStringList{sv} << 300 << 15 << 1;
        QTest::newRow("ticked write, refused") << 4 << "nak" << "ack" << QStringList{sv, p} << 500 << 25 << 1;
        QTest::newRow("ticked write, read-back refused") << 4 << "nak" << "nak" << QStringList{sv, p} << 300 << 25 << 2;
    }
    void multiWriteNotTaken() {
        QFETCH(int, state);
        QFETCH(QString, svWrite);
        QFETCH(QString, svReadBack);
        QFETCH(QStringList, readBacks);
        QFETCH(int, svAfter);
        QFETCH(int, pAfter);
        QFETCH(int, nakEntries);
        EngineRig rig;
        rig.connectOnly({0});
        rig.line.set(0, ItemSV, 500); // what the controller holds
        rig.line.set(0, ItemP, 25);
        rig.t.Option_Check_value.fill(1);
        rig.t.confirm(0, ItemSV, 300); // what the controller last confirmed (since changed at its keys)
        rig.t.confirm(0, ItemP, 15);
        rig.t.Para_data[0][ItemSV] = 777; // what the file or the batch asks for
        rig.t.Para_data[0][ItemP] = 40;
        rig.line.script = [&](const FakeLine::Call &c) -> std::optional<QString> {
            if (c.code == code(ItemP) && c.command == QLatin1Char('P'))
                return FakeLine::nak(c.ch, '2');
            if (c.code != code(ItemSV))
                return std::nullopt;
            const QString &reply = c.command == QLatin1Char(' ') ? svReadBack : svWrite;
            if (reply == "ack")
                return std::nullopt;
            if (reply == "nak")
                return FakeLine::nak(c.ch, '2');
            if (reply == "key")
                return FakeLine::nak(c.ch, '5');
            if (reply == "checksum")
                return FakeLine::checksum(c.ch);
            if (reply == "garbled")
                return FakeLine::spoiled();
            if (reply == "nodata")
                return FakeLine::ack(c.ch);
            return QString();
        };
        postSeriesWrite(rig.t, state, 0);
        rig.tick();
        const int writes = state == 3 ? 28 : 26;
        QCOMPARE(rig.line.calls.size(), writes + readBacks.size());
        QStringList read;
        for (const FakeLine::Call &c : rig.line.calls.mid(writes)) {
            QCOMPARE(c.command, QLatin1Char(' '));
            read << c.code;
        }
        QCOMPARE(read, readBacks);
        QCOMPARE(int(rig.t.Para_data[0][ItemSV]), svAfter);
        QCOMPARE(int(rig.t.Para_data[0][ItemP]), pAfter);
        QCOMPARE(int(rig.t.Para_data[0][ItemI]), int(rig.line.get(0, ItemI))); // taken items as sent
        // A key-operation refusal of a multi-item write is a refusal like any other: one NAK
        // entry while the channel keeps refusing, no key-operation text.
        QCOMPARE(rig.history.count("NAK", 0), nakEntries);
        QVERIFY(!rig.ui.keyOperationText);
        QCOMPARE(int(rig.t.Req_busy), 0);
    }

    // An item the controller never confirmed (its start-up read brought no value), refused and
    // its read-back bringing none, does not keep the value asked for: it shows no value, as
    // before any read.
    void multiWriteNotTakenNeverConfirmed() {
        EngineRig rig;
        rig.connectOnly({0});
        rig.t.Para_data[0][ItemSV] = 777;
        rig.line.script = [&](const FakeLine::Call &c) -> std::optional<QString> {
            if (c.code == code(ItemSV))
                return FakeLine::nak(c.ch, '2');
            return std::nullopt;
        };
        postSeriesWrite(rig.t, 3, 0);
        rig.tick();
        QCOMPARE(int(rig.t.Para_data[0][ItemSV]), 0);
        QVERIFY(!rig.t.isConfirmed(0, ItemSV));
    }

    // A write that waits in the mailbox: a second fill before it runs is sent with it; a write
    // whose request a newer post replaced shows the controller's confirmed values again at once
    // (the posted item of a single-item write of the same channel keeps its new value), so no
    // unsent fill stays in the table. The controller refuses SV and leaves its read-back
    // unanswered: SV shows what it last confirmed.
    void writeThatWaits_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("svAfter");
        QTest::addColumn<int>("pAfter");
        QTest::newRow("two fills, then the write")
            << QStringList{"fill 777", "post", "fill 888", "post", "tick"} << 300 << 41;
        QTest::newRow("replaced by a write of another channel")
            << QStringList{"fill 777", "post", "write ch1 SV"} << 300 << 15;
        QTest::newRow("replaced by a write of another item of the channel")
            << QStringList{"fill 777", "post", "write ch0 P"} << 300 << 40;
        QTest::newRow("replaced, then filled and written anew")
            << QStringList{"fill 777", "post", "write ch1 SV", "tick", "fill 888", "post", "tick"} << 300
            << 41;
        QTest::newRow("a single-item write replaced by a write of another channel")
            << QStringList{"fill 777", "write ch0 SV", "write ch1 SV"} << 300 << 40;
        QTest::newRow("a single-item write replaced by a write of the same cell")
            << QStringList{"fill 777", "write ch0 SV", "write ch0 SV"} << 777 << 40;
        QTest::newRow("a single-item write replaced by a multi-item write of the channel")
            << QStringList{"fill 777", "write ch0 SV", "fill 888", "post"} << 888 << 41;
    }
    void writeThatWaits() {
        QFETCH(QStringList, steps);
        QFETCH(int, svAfter);
        QFETCH(int, pAfter);
        EngineRig rig;
        rig.connectOnly({0, 1});
        rig.line.set(0, ItemSV, 500);
        for (const auto &[item, value] : {std::pair{ItemSV, 300}, std::pair{ItemP, 15}}) {
            rig.t.Para_data[0][item] = int16_t(value); // as last read (SV since changed at the keys)
            rig.t.confirm(0, item, int16_t(value));
        }
        rig.line.script = [](const FakeLine::Call &c) -> std::optional<QString> {
            if (c.ch != 0 || c.code != code(ItemSV))
                return std::nullopt;
            return c.command == QLatin1Char('P') ? FakeLine::nak(c.ch, '2') : QString();
        };
        for (const QString &step : steps) {
            if (step.startsWith("fill")) {
                const int sv = step.mid(5).toInt();
                rig.t.Para_data[0][ItemSV] = int16_t(sv);
                rig.t.Para_data[0][ItemP] = int16_t(sv == 777 ? 40 : 41);
            } else if (step == "post") {
                postSeriesWrite(rig.t, 3, 0);
            } else if (step == "write ch1 SV") {
                postItemWrite(rig.t, 1, ItemSV);
            } else if (step == "write ch0 P") {
                postItemWrite(rig.t, 0, ItemP);
            } else if (step == "write ch0 SV") {
                postItemWrite(rig.t, 0, ItemSV);
            } else {
                rig.tick();
            }
        }
        QCOMPARE(int(rig.t.Para_data[0][ItemSV]), svAfter);
        QCOMPARE(int(rig.t.Para_data[0][ItemP]), pAfter);
    }

    // Items a multi-item write never sends show the value the controller last confirmed, so
    // the table never shows a value the controller did not get: the alarm items of a channel
    // without alarm function, items unticked since the fill, every item of a channel that is
    // not connected, and the items a job stopped part-way did not get to (the item it stopped
    // at included). In demonstration mode nothing is exchanged and the filled values stand,
    // confirmed. Whatever happened, the table shows what is confirmed.
    void multiWriteNeverSent_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QList<int>>("earlier"); // items that show their confirmed values
        const QList<int> alarmItems = {16, 17, 18, 27, 28, 29, 33, 36};
        QList<int> all28, fromSV;
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
            all28 << item;
        for (int i = 4; i < int(SettingTransfer::kWriteOrder.size()); ++i)
            fromSV << SettingTransfer::kWriteOrder[i]; // SV is the fifth item written
        QTest::newRow("no alarm function") << 3 << "no alarm" << alarmItems;
        QTest::newRow("ticked write, no alarm function") << 4 << "no alarm" << alarmItems;
        QTest::newRow("ticked write, SV and P unticked after the fill")
            << 4 << "untick" << QList<int>{10, 12};
        QTest::newRow("channel not connected") << 3 << "not connected" << all28;
        QTest::newRow("ticked write, channel not connected") << 4 << "not connected" << all28;
        QTest::newRow("component fails at SV") << 3 << "fails" << fromSV;
        QTest::newRow("program ends at SV") << 3 << "ends" << fromSV;
        QTest::newRow("demonstration mode") << 3 << "demo" << QList<int>{};
    }
    void multiWriteNeverSent() {
        QFETCH(int, state);
        QFETCH(QString, setup);
        QFETCH(QList<int>, earlier);
        EngineRig rig;
        rig.connectOnly({0});
        rig.t.Option_Check_value.fill(1);
        // The ticked write's fill (the batch) never holds auto-tuning and input type.
        const auto filled = [state](int item) { return state == 3 || (item != ItemAT && item != ItemInput); };
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item) {
            rig.t.Para_data[0][item] = int16_t(100 + item); // as read
            rig.t.confirm(0, item, int16_t(100 + item));
        }
        const auto before = rig.t.Para_data[0];
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
            if (filled(item))
                rig.t.Para_data[0][item] = int16_t(200 + item);
        if (setup == "no alarm")
            rig.t.Opt3_data[0] = 0x80;
        if (setup == "untick")
            rig.t.Option_Check_value[ItemSV - 10] = rig.t.Option_Check_value[ItemP - 10] = 0;
        if (setup == "not connected")
            rig.t.NotConnect_flag[0] = 1;
        if (setup == "demo")
            rig.t.Demo_flag = -1;
        rig.line.script = [&](const FakeLine::Call &c) -> std::optional<QString> {
            if (c.code != code(ItemSV))
                return std::nullopt;
            if (setup == "fails")
                throw std::runtime_error("the port failed");
            if (setup == "ends") {
                rig.engine.exchange().stopExchanges(); // the next exchange is not made
                return QString();
            }
            return std::nullopt;
        };
        postSeriesWrite(rig.t, state, 0);
        rig.tick();
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item) {
            const int expected = earlier.contains(item) || !filled(item) ? before[item] : 200 + item;
            QCOMPARE(int(rig.t.Para_data[0][item]), expected);
            QCOMPARE(int(rig.t.Para_confirmed[0][item]), expected);
        }
        QCOMPARE(int(rig.t.Req_busy), 0);
    }

    // A single-item write with read-back: the cell ends with what the instrument confirmed,
    // the value the read-back or else the write's ACK carried (the value sent for an ACK
    // without one), else the value it last confirmed; a key-operation refusal shows the key
    // text for 2 s and beeps, with no history entry.
    void singleWrite_data() {
        QTest::addColumn<QString>("writeReply"); // ack, clamped (ACK carrying 800), key, nak, none
        QTest::addColumn<QString>("readBack");   // ack, none
        QTest::addColumn<int>("cellAfter");
        QTest::addColumn<int>("nakEntries");
        QTest::addColumn<bool>("keyText");
        QTest::newRow("accepted") << "ack" << "ack" << 900 << 0 << false;
        QTest::newRow("accepted, read-back silent") << "ack" << "none" << 900 << 0 << false;
        QTest::newRow("clamped, read-back silent") << "clamped" << "none" << 800 << 0 << false;
        QTest::newRow("key operation") << "key" << "ack" << 250 << 0 << true;
        QTest::newRow("refused") << "nak" << "ack" << 250 << 1 << false;
        QTest::newRow("refused, read-back silent") << "nak" << "none" << 240 << 1 << false;
        QTest::newRow("no reply") << "none" << "ack" << 250 << 0 << false;
    }
    void singleWrite() {
        QFETCH(QString, writeReply);
        QFETCH(QString, readBack);
        QFETCH(int, cellAfter);
        QFETCH(int, nakEntries);
        QFETCH(bool, keyText);
        EngineRig rig;
        rig.connectOnly({1});
        rig.line.set(1, ItemSV, 250);
        rig.t.confirm(1, ItemSV, 240); // last read (since changed at the keys)
        rig.line.script = [&](const FakeLine::Call &c) -> std::optional<QString> {
            if (c.command != QLatin1Char('P'))
                return readBack == "none" ? std::optional<QString>(QString()) : std::nullopt;
            if (writeReply == "ack")
                return std::nullopt;
            if (writeReply == "clamped")
                return FakeLine::ack(c.ch, QStringLiteral("0320"));
            if (writeReply == "none")
                return QString();
            return FakeLine::nak(c.ch, writeReply == "key" ? '5' : '2');
        };
        rig.t.Set_ch = 1;
        rig.t.Set_item = ItemSV;
        rig.t.Para_data[1][ItemSV] = 900;
        WriteReq_set(rig.t);
        QCOMPARE(rig.t.Req_code, QStringLiteral("0001"));
        QCOMPARE(int(rig.t.Req_ch), 1);
        QCOMPARE(int(rig.t.Req_item), int(ItemSV));
        QCOMPARE(int(rig.t.Comm_state), 2);
        rig.tick();
        QCOMPARE(rig.line.calls.size(), 2);
        QCOMPARE(rig.line.calls[1].command, QChar(' '));
        QCOMPARE(rig.line.calls[1].code, QStringLiteral("0001"));
        QCOMPARE(int(rig.t.Para_data[1][ItemSV]), cellAfter);
        QCOMPARE(int(rig.t.Para_confirmed[1][ItemSV]), cellAfter);
        QCOMPARE(rig.history.count("NAK"), nakEntries);
        QCOMPARE(rig.ui.keyOperationText, keyText);
        QCOMPARE(rig.engine.keyOperationTimerActive(), keyText);
        QCOMPARE(rig.ui.beeps, keyText ? 1 : 0);
        // The read-back's, else the write's.
        QCOMPARE(rig.ui.panel[1], QString(readBack == "ack" || writeReply != "nak" ? "OK" : "NG"));
        QCOMPARE(int(rig.t.Comm_state), 1);
        if (keyText) {
            rig.engine.Timer3_Timer();
            QVERIFY(!rig.ui.keyOperationText);
            QVERIFY(!rig.engine.keyOperationTimerActive());
        }
    }

    // A channel that is not connected is not written: the cell shows what its instrument
    // confirmed (nothing, as it never answered), not the value asked for; in demonstration
    // mode nothing is exchanged and the value asked for counts as confirmed.
    void singleWriteNotExchanged_data() {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("cellAfter");
        QTest::newRow("channel not connected") << false << 0;
        QTest::newRow("demonstration mode") << true << 900;
    }
    void singleWriteNotExchanged() {
        QFETCH(bool, demo);
        QFETCH(int, cellAfter);
        EngineRig rig;
        rig.connectOnly({1});
        rig.t.Demo_flag = demo ? -1 : 0;
        rig.t.Para_data[7][ItemSV] = 900;
        postItemWrite(rig.t, 7, ItemSV);
        rig.tick();
        QVERIFY(rig.line.calls.isEmpty());
        QCOMPARE(int(rig.t.Para_data[7][ItemSV]), cellAfter);
        QCOMPARE(int(rig.t.Para_confirmed[7][ItemSV]), cellAfter);
    }

    void demonstrationValues() {
        SharedTables t;
        t.Para_data[5][ItemA1] = 77;
        t.NotConnect_flag[5] = 1;
        SettingTransfer::fillDemoValues(t);
        for (int c : {0, 5, 94}) {
            QCOMPARE(int(t.NotConnect_flag[c]), 0);
            QCOMPARE(int(t.PV_data[c]), c + 30);
            QCOMPARE(int(t.MV_data[c]), 1000);
            QCOMPARE(int(t.Item2_data[c]), c + 100);
            QCOMPARE(int(t.Stat_data[c]), 0);
            QCOMPARE(int(t.Opt1_data[c]), 132);
            QCOMPARE(int(t.Opt2_data[c]), 4);
            QCOMPARE(int(t.Model_data[c]), 4);
            QCOMPARE(int(t.Opt3_data[c]), 0);
            QCOMPARE(int(t.Item9_data[c]), 0);
            const QMap<int, int> set = {{10, c + 100}, {12, 10}, {13, 200}, {14, 50}, {15, 30},
                                        {20, 1370}, {24, 100}, {26, 10}, {28, 10}, {37, 20}};
            for (int item = 0; item < kParaColumns; ++item)
                QCOMPARE(int(t.Para_data[c][item]), set.value(item, 0));
            // Nothing is exchanged: every value filled counts as confirmed.
            const QList<int> monitored = {c + 30, 1000, c + 100, 0, 0, 132, 4, 4, 0, 0};
            for (int item = 0; item < kParaColumns; ++item) {
                QVERIFY(t.isConfirmed(c, item));
                QCOMPARE(int(t.Para_confirmed[c][item]),
                         item <= Item9 ? monitored[item] : set.value(item, 0));
            }
        }
    }

    void requestItem_data() {
        QTest::addColumn<int>("reqItem");
        QTest::addColumn<QString>("reqCode");
        QTest::addColumn<int>("item");
        QTest::newRow("consistent") << 12 << "0004" << 12;
        QTest::newRow("code of another item") << 10 << "0037" << 32;
        QTest::newRow("unknown code") << 10 << "9999" << -1;
        QTest::newRow("monitored item code") << 10 << "0080" << -1;
        QTest::newRow("item out of range") << 99 << "0001" << 10;
    }
    void requestItem() {
        QFETCH(int, reqItem);
        QFETCH(QString, reqCode);
        QFETCH(int, item);
        SharedTables t;
        t.Req_item = int16_t(reqItem);
        t.Req_code = reqCode;
        QCOMPARE(SettingTransfer::requestItem(t), item);
    }
};

QTEST_GUILESS_MAIN(TstSettingTransfer)
#include "tst_settingtransfer.moc"
