// Reply classes, the value coding in both directions and where a positive reply is stored.
#include "EngineRig.h"

#include <QtTest>

using namespace zdk;
using namespace zdk::test;

// Works upwards through the layers: reply strings go straight into the classifier, finished frames
// into ReadDataSet, then read() runs against a scripted line, and at the end a posted write
// request is carried out by an engine tick. Qt Test calls a slot once for each row of the _data
// function that shares its name. The tests that need an engine build their own rig inside the
// slot, so tables, history and recorded calls start afresh for each row and no order between rows
// matters.
class TstExchange : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so the variable is already set when a rig is
    // constructed.
    void initTestCase() { qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code"); }

    void replyClass_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("cls");
        QTest::addColumn<bool>("keyOperation");
        QTest::newRow("empty") << QString() << int(ReplyClass::NoReply) << false;
        QTest::newRow("positive") << FakeLine::ack(3, "0012") << int(ReplyClass::Positive) << false;
        QTest::newRow("negative") << FakeLine::nak(3, '1') << int(ReplyClass::Negative) << false;
        QTest::newRow("key operation") << FakeLine::nak(3, '5') << int(ReplyClass::Negative) << true;
        // A lone 0x15 with no address or error code behind it must still count as negative, and
        // looking for the key-operation code must cope with a reply this short.
        QTest::newRow("short negative") << QString(QChar(0x15)) << int(ReplyClass::Negative) << false;
        QTest::newRow("check-sum") << FakeLine::checksum(3) << int(ReplyClass::Checksum) << false;
        // Text that opens with no known control character is classed exactly like silence, so
        // callers need no separate case for noise.
        QTest::newRow("garbage") << QStringLiteral("X05") << int(ReplyClass::NoReply) << false;
        // The hexadecimal escape ends at the space, so this is 0x02, a space and '0': a reply that
        // starts properly but breaks off before it carries data.
        QTest::newRow("frame start") << QStringLiteral("\x02 0") << int(ReplyClass::NoReply) << false;
    }
    void replyClass() {
        QFETCH(QString, reply);
        QFETCH(int, cls);
        QFETCH(bool, keyOperation);
        QCOMPARE(int(classifyReply(reply)), cls);
        QCOMPARE(isKeyOperationNak(reply), keyOperation);
    }

    // The address is one character, 0x20 plus the channel: channel 0 gives the space and channel
    // 94 gives 0x20 + 94 = 0x7E.
    void address() {
        QCOMPARE(channelAddress(0), QStringLiteral(" "));
        QCOMPARE(channelAddress(94), QString(QChar(0x7E)));
    }

    // Each item of a positive read lands in its own table; the status word runs the alarm
    // check; data is read as a signed 16-bit pattern.
    void readDataSet_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("value");
        QTest::newRow("PV") << 0 << "7FFF" << 32767;
        QTest::newRow("MV") << 1 << "03E8" << 1000;
        QTest::newRow("item 2") << 2 << "FFFF" << -1;
        // Bit 15 makes the stored word negative: 0x8004 becomes -32764, so a sign test is enough
        // to find the bit.
        QTest::newRow("status with read-again bit") << 3 << "8004" << int(int16_t(0x8004));
        QTest::newRow("start-up word") << 4 << "0001" << 1;
        QTest::newRow("option 1") << 5 << "0084" << 132;
        QTest::newRow("option 2") << 6 << "0010" << 16;
        QTest::newRow("model") << 7 << "0002" << 2;
        QTest::newRow("option 3") << 8 << "0080" << 128;
        QTest::newRow("item 9") << 9 << "8000" << -32768;
        QTest::newRow("SV") << 10 << "FFFB" << -5;
        QTest::newRow("AT bias") << 37 << "055A" << 1370;
    }
    void readDataSet() {
        QFETCH(int, item);
        QFETCH(QString, data);
        QFETCH(int, value);
        EngineRig rig;
        SharedTables &t = rig.t;
        const int ch = 7;
        QVERIFY(rig.engine.exchange().ReadDataSet(FakeLine::ack(ch, data), ch, item));
        // Indexed by item number, so the order matters. The null at index 4 marks an item without
        // a table of its own; like the items from 10 up, it is expected in Para_data.
        const std::array<PerChannel<int16_t> *, 10> monitored = {
            &t.PV_data, &t.MV_data, &t.Item2_data, &t.Stat_data, nullptr,
            &t.Opt1_data, &t.Opt2_data, &t.Model_data, &t.Opt3_data, &t.Item9_data};
        if (item < 10 && monitored[item]) {
            QCOMPARE(int((*monitored[item])[ch]), value);
            QCOMPARE(int(t.Para_data[ch][item]), 0);
        } else {
            QCOMPARE(int(t.Para_data[ch][item]), value);
        }
        QCOMPARE(rig.history.alarmChecks, item == ItemStat ? QVector<int>{ch} : QVector<int>{});
        // Nothing else of the channel changed.
        int nonZero = 0;
        for (auto *table : monitored)
            if (table)
                nonZero += (*table)[ch] != 0;
        // Counting over both kinds of storage catches a value that was also written to a wrong
        // column: a non-zero value must leave exactly one non-zero cell for the channel.
        for (int i = 0; i < kParaColumns; ++i)
            nonZero += t.Para_data[ch][i] != 0;
        QCOMPARE(nonZero, value == 0 ? 0 : 1);
    }

    void garbledDataStoresNothing() {
        EngineRig rig;
        rig.t.PV_data[1] = 55;
        // A digit outside hexadecimal and a field of two digits instead of four are both refused
        // with false, and the earlier 55 survives.
        QVERIFY(!rig.engine.exchange().ReadDataSet(FakeLine::ack(1, "12G4"), 1, ItemPV));
        QVERIFY(!rig.engine.exchange().ReadDataSet(FakeLine::ack(1, "12"), 1, ItemPV));
        QCOMPARE(int(rig.t.PV_data[1]), 55);
    }

    // The standard reactions of a read.
    void reactions_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("historyKind");
        QTest::addColumn<bool>("errorText");
        QTest::addColumn<int>("noReplyFlag");
        QTest::addColumn<int>("stored");
        QTest::newRow("positive") << FakeLine::ack(4, "0010") << "OK" << "-" << false << 0 << 16;
        QTest::newRow("negative") << FakeLine::nak(4) << "NG" << "NAK" << false << 0 << 9;
        QTest::newRow("key-operation negative") << FakeLine::nak(4, '5') << "NG" << "NAK" << false << 0 << 9;
        QTest::newRow("check-sum") << FakeLine::checksum(4) << "" << "CHKSUM" << false << 0 << 9;
        // The dash stands for no history entry. An empty string could not, because an entry may
        // itself have an empty kind.
        QTest::newRow("no reply") << QString() << "" << "-" << true << -1 << 9;
    }
    void reactions() {
        QFETCH(QString, reply);
        QFETCH(QString, panel);
        QFETCH(QString, historyKind);
        QFETCH(bool, errorText);
        QFETCH(int, noReplyFlag);
        QFETCH(int, stored);
        EngineRig rig;
        rig.t.Para_data[4][ItemP] = 9;
        // Starts as if the last exchange had gone unanswered, so the rows expecting 0 prove that a
        // reply of any class, even a negative or check-sum one, clears the flag. The 9 set before
        // it likewise shows whether the cell was overwritten.
        rig.t.NoReply_flag = -1;
        // Wrapping the reply in an optional keeps the empty row a scripted answer, distinct from
        // an optional without a value.
        rig.line.script = [&](const FakeLine::Call &) { return std::optional<QString>(reply); };
        rig.engine.exchange().read(4, ItemP, kModeNormal);
        QCOMPARE(rig.ui.panel[1], panel);
        QCOMPARE(rig.history.entries.size(), historyKind == "-" ? 0 : 1);
        if (historyKind != "-")
            QCOMPARE(rig.history.entries[0].kind, historyKind);
        QCOMPARE(rig.ui.commErrorText, errorText);
        QCOMPARE(int(rig.t.NoReply_flag), noReplyFlag);
        QCOMPARE(int(rig.t.Para_data[4][ItemP]), stored);
        // One call in every row: a failed read is not repeated within read() itself.
        QCOMPARE(rig.line.calls.size(), 1);
        QCOMPARE(rig.line.calls[0].code, QStringLiteral("0004"));
        QCOMPARE(rig.line.calls[0].command, QChar(' '));
        QCOMPARE(rig.line.calls[0].data, QString());
    }

    // A write sends the value as four upper-case hexadecimal digits of its 16-bit pattern.
    void writeCoding_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("data");
        QTest::newRow("5") << 5 << "0005";
        QTest::newRow("-1") << -1 << "FFFF";
        // Negative values go out in two's complement: -5 is 65536 - 5 = 65531, which is FFFB.
        QTest::newRow("-5") << -5 << "FFFB";
        QTest::newRow("1370") << 1370 << "055A";
        QTest::newRow("lowest") << -32768 << "8000";
        QTest::newRow("hex letters upper case") << 0xABC << "0ABC";
    }
    void writeCoding() {
        QFETCH(int, value);
        QFETCH(QString, data);
        EngineRig rig;
        rig.connectOnly({3});
        rig.t.Set_ch = 3;
        rig.t.Set_item = ItemSV;
        rig.t.Para_data[3][ItemSV] = int16_t(value);
        // The request takes channel, item and value from the tables, so these must be filled in
        // before it is posted; nothing reaches the line until the tick.
        WriteReq_set(rig.t);
        rig.tick();
        // The write comes first and the read-back of the same tick second, so the coded value is
        // looked for in call 0.
        QCOMPARE(rig.line.calls.size(), 2);
        QCOMPARE(rig.line.calls[0].command, QChar('P'));
        QCOMPARE(rig.line.calls[0].code, QStringLiteral("0001"));
        QCOMPARE(rig.line.calls[0].data, data);
        QCOMPARE(rig.line.calls[0].mode, 2);
    }
};

QTEST_GUILESS_MAIN(TstExchange)
#include "tst_exchange.moc"
