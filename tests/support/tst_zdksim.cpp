// The simulated instruments as the monitor meets them over the line: the start-up read with its
// access code, clamped and refused writes, auto-tuning that ends by itself, changes at the keys
// and the re-read that answers them, the process drift, the exchange log and the control inputs.
#include "SimProcess.h"
#include "Velmorcomm.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using velmor::Velmorcomm;
using zdk::SimProcess;

namespace {

// The setting items' codes in item order (items 10..37).
const QStringList kSettingCodes = {"0001", "0003", "0004", "0006", "0007", "0008", "000B",
                                   "0010", "0011", "0012", "0013", "0014", "0015", "001B",
                                   "001C", "001D", "001E", "0023", "0025", "0029", "0033",
                                   "0034", "0037", "0040", "0044", "0045", "0046", "0047"};

// What one exchange came back with: its class ("ACK", "NAK<digit>", "CSUM", "") and data.
struct Result {
    QString kind;
    // The four hex digits of a positive reply. It stays empty for a refusal, for silence and for a
    // positive reply that sends nothing back, so a caller that must tell these apart looks at
    // kind.
    QString data;
};

// The constructor opens the port but reports no failure, so initTestCase asks comm.IsOpen() before
// the tests go on.
class Link {
public:
    explicit Link(const QString &device) {
        comm.SetTimeout(300);
        comm.SetPort(device);
        comm.PortOpen();
    }
    // Makes one exchange and sorts the reply by its first byte. Silence comes back as a Result
    // with both fields empty, which the test of an absent channel compares with QString().
    Result run(int channel, QChar command, const QString &code, const QString &data = {},
               QChar subAddress = u' ') {
        // The address character is 0x20 plus the channel: channel 0 is a blank, channel 5 is 0x25,
        // a '%'.
        QString a(QChar(char16_t(0x20 + channel))), s(subAddress), c(command), k(code), v(data);
        const QString reply = comm.Transact(a, s, c, k, v, 2);
        if (reply.isEmpty())
            return {};
        switch (reply.at(0).unicode()) {
        case velmor::kReplyPositive:
            return {QStringLiteral("ACK"), comm.ReplyData(reply, 1)};
        case velmor::kReplyNegative:
            // The status digit is the third character, after the reply byte and the address, so a
            // '5' there gives "NAK5".
            return {QStringLiteral("NAK") + reply.at(2), {}};
        case velmor::kReplyChecksum:
            return {QStringLiteral("CSUM"), {}};
        default:
            // Keeps a reply with an unexpected first byte apart from silence, whose kind is empty.
            return {QStringLiteral("?"), {}};
        }
    }
    QString read(int channel, const QString &code) { return run(channel, u' ', code).data; }
    // The stored value; "ACK" for a positive reply without data (nothing stored); else the class.
    QString write(int channel, const QString &code, const QString &data) {
        // A clamped write shows in the data: 7FFF written to 0001 on channel 5 returns 055A. A
        // refused one returns its class, such as NAK2, and silence returns "".
        const Result r = run(channel, u'P', code, data);
        return r.kind == QLatin1String("ACK") && !r.data.isEmpty() ? r.data : r.kind;
    }
    Velmorcomm comm;
};

// The word is taken as unsigned: "FFFF" gives 65535, not -1, which suits the bit tests on the
// status word. An empty or non-hex string gives 0.
int word(const QString &hex) {
    return int(hex.toUInt(nullptr, 16));
}

// Polls a value until it satisfies the condition or a generous deadline passes.
template <typename Pred> bool eventually(Link &link, int channel, const QString &code, Pred pred) {
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QString v = link.read(channel, code);
        // A failed reading must not reach the condition: word("") is 0, and a condition such as pv
        // < 100 would then hold without a value having been read.
        if (!v.isEmpty() && pred(word(v)))
            return true;
        QTest::qSleep(50);
    }
    return false;
}

} // namespace

// The slots run in the order they are declared and mostly share one simulator, so what a test
// writes to a channel is still there for the next one. A new test has to pick its channel with
// that in mind, or start a simulator of its own as processDrift does.
class TstZdkSim : public QObject {
    Q_OBJECT

    SimProcess sim;
    // Declared after sim, so it is destroyed first and the port object is gone before the
    // simulator is stopped.
    std::unique_ptr<Link> link;

private slots:
    void initTestCase() {
        // Channels 1, 3 and 4 are left out, and startupSequence needs channel 1 to be absent. The
        // words given to channels 6, 7 and 8 are read back by the tests below, and without drift
        // the 0123 set on channel 6 can be compared exactly.
        QVERIFY2(sim.start({"--channels", "0,2,5-9", "--no-drift", "--access-code", "5A5A", "--at-time",
                            "300", "--model", "7:0006", "--opt3", "8,9:0080", "--set", "6:0080=0123"}),
                 qPrintable(sim.errorString()));
        // The device path is known once start() has returned, so the link cannot be made earlier.
        link = std::make_unique<Link>(sim.ptyPath());
        // A failure here keeps Qt Test from running the test functions at all.
        QVERIFY(link->comm.IsOpen());
    }
    // Qt Test calls this before each test function and each data row, so indexes into the exchange
    // log count from the test's own first exchange.
    void init() { sim.clearLog(); }

    // The start-up read of one channel as the monitor makes it, with what the log shows of it.
    void startupSequence() {
        QCOMPARE(link->run(1, u' ', "0000").kind, QString()); // not on the line
        QCOMPARE(link->run(7, u' ', "0000").kind, QStringLiteral("ACK"));
        QCOMPARE(link->write(7, "0000", "5A5A"), QStringLiteral("ACK")); // the key is not echoed
        QCOMPARE(link->run(7, u'a', "FB9C").data, QStringLiteral("0006"));
        QCOMPARE(link->run(7, u'a', "FBA0").data, QStringLiteral("0000"));
        QCOMPARE(link->run(7, u'a', "FBA2").data, QStringLiteral("0000"));
        // The closing write ends what the access code opened: the same extended read of FB9C that
        // gave 0006 above is answered NAK3 after it.
        QCOMPARE(link->run(7, u'q', "0000", "0000").kind, QStringLiteral("ACK"));
        QCOMPARE(link->run(7, u'a', "FB9C").kind, QStringLiteral("NAK3")); // closed again
        QCOMPARE(link->read(6, "0080"), QStringLiteral("0123"));
        QCOMPARE(link->read(6, "0083"), QStringLiteral("006A")); // channel + 100
        QCOMPARE(link->read(6, "00A1"), QStringLiteral("0084"));

        const auto log = sim.exchanges();
        // One entry for each of the eleven calls above, in their order. The unanswered call to
        // channel 1 is entry 0 and the read after the closing write is entry 7, so an exchange
        // added above shifts these indexes.
        QCOMPARE(log.size(), 11);
        QCOMPARE(log[0].channel, 1);
        QCOMPARE(log[0].reply, QStringLiteral("NONE"));
        QCOMPARE(log[0].fault, QStringLiteral("absent"));
        QCOMPARE(log[2].command, QChar(u'P'));
        QCOMPARE(log[2].code, QStringLiteral("0000"));
        QCOMPARE(log[2].data, QStringLiteral("5A5A"));
        QCOMPARE(log[2].replyData, QString()); // nothing stored, nothing sent back
        QCOMPARE(log[3].command, QChar(u'a'));
        QCOMPARE(log[3].replyData, QStringLiteral("0006"));
        QCOMPARE(log[7].reply, QStringLiteral("NAK3"));
        for (const auto &e : log)
            QVERIFY(e.ms >= 0);
    }

    void wrongAccessCodeKeepsExtendedReadsClosed() {
        // The wrong key comes first, while channel 8 is still closed. Once the right key had been
        // accepted, the NAK3 on the next line would prove nothing about the wrong one.
        QCOMPARE(link->write(8, "0000", "1234"), QStringLiteral("NAK2"));
        QCOMPARE(link->run(8, u'a', "FBA0").kind, QStringLiteral("NAK3"));
        QCOMPARE(link->write(8, "0000", "5A5A"), QStringLiteral("ACK"));
        QCOMPARE(link->run(8, u'a', "FBA0").data, QStringLiteral("0080")); // the --opt3 word
        QCOMPARE(link->run(8, u'q', "0000", "0000").kind, QStringLiteral("ACK"));
    }

    void writesAreCheckedLikeAnInstrument_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("answer"); // stored value, or the negative class
        QTest::newRow("SV inside its limits") << 5 << "0001"
                                              << "0064"
                                              << "0064";
        // 7FFF is 32767, and the answer 055A is the upper limit, 1370. An SV out of range is
        // pulled to the limit and stored, not refused.
        QTest::newRow("SV above SVHL is clamped") << 5 << "0001"
                                                  << "7FFF"
                                                  << "055A";
        // FFFB is -5 as a signed word, so it lies below the lower limit 0. Read as unsigned it
        // would be 65531 and clamp to the other end.
        QTest::newRow("SV below SVLL is clamped") << 5 << "0001"
                                                  << "FFFB"
                                                  << "0000";
        QTest::newRow("cycle below 1") << 5 << "0008"
                                       << "0000"
                                       << "0001";
        // FC18 is -1000, which is -100.0 with one decimal. It comes back unchanged, so this value
        // lies within the range.
        QTest::newRow("sensor correction -100.0") << 5 << "0015"
                                                  << "FC18"
                                                  << "FC18";
        QTest::newRow("lock choice 3") << 5 << "0012"
                                       << "0003"
                                       << "0003";
        // A choice has no nearest sensible value, so a number past the last choice is refused with
        // NAK2 where an SV would be clamped.
        QTest::newRow("lock choice 4 refused") << 5 << "0012"
                                               << "0004"
                                               << "NAK2";
        QTest::newRow("alarm type 13 refused") << 5 << "0023"
                                               << "000D"
                                               << "NAK2";
        QTest::newRow("input type 18 refused") << 5 << "0044"
                                               << "0012"
                                               << "NAK2";
        // Channel 7 was started with the model word 0006. The same input type 4 is accepted on
        // channel 9 in inputTypeCarriesTheSvLimits.
        QTest::newRow("restricted model: input type 4 refused") << 7 << "0044"
                                                                << "0004"
                                                                << "NAK2";
        QTest::newRow("PV is read-only") << 5 << "0080"
                                         << "0001"
                                         << "NAK3";
        QTest::newRow("model word is read-only") << 5 << "FB9C"
                                                 << "0001"
                                                 << "NAK3";
        QTest::newRow("unknown code") << 5 << "0099"
                                      << "0001"
                                      << "NAK1";
        QTest::newRow("re-read trigger takes only 0001") << 5 << "0070"
                                                         << "0002"
                                                         << "NAK2";
        // The trigger is accepted but stores nothing, so the positive reply has no data and
        // write() returns "ACK".
        QTest::newRow("re-read trigger") << 5 << "0070"
                                         << "0001"
                                         << "ACK";
    }
    void writesAreCheckedLikeAnInstrument() {
        QFETCH(int, channel);
        QFETCH(QString, code);
        QFETCH(QString, data);
        QFETCH(QString, answer);
        QCOMPARE(link->write(channel, code, data), answer);
        // A refused row has no stored value to compare, and 0070 cannot be read back:
        // readsThatAreNotAllowed gets NAK3 for it.
        if (!answer.startsWith(QLatin1String("NAK")) && code != QLatin1String("0070"))
            QCOMPARE(link->read(channel, code), answer);
    }

    void readsThatAreNotAllowed() {
        QCOMPARE(link->run(5, u' ', "0070").kind, QStringLiteral("NAK3")); // trigger is write-only
        QCOMPARE(link->run(5, u' ', "FB9C").kind, QStringLiteral("NAK3")); // extended word: "a" only
        QCOMPARE(link->run(5, u' ', "0099").kind, QStringLiteral("NAK1"));
        // The code is known but the command is not, and that gives NAK3. An unknown code with a
        // valid command gives NAK1, as in the line above.
        QCOMPARE(link->run(5, u'x', "0080").kind, QStringLiteral("NAK3"));
        // With a sub-address other than the blank there is no reply at all, not a refusal, so the
        // kind is empty.
        QCOMPARE(link->run(5, u' ', "0080", {}, u'1').kind, QString()); // not the blank sub-address
    }

    // A new input type brings its range: the SV limits follow and SV stays inside them.
    void inputTypeCarriesTheSvLimits() {
        // 0500 is 1280, chosen above the 800 that the next input type allows, so that the change
        // of type has to move SV.
        QCOMPARE(link->write(9, "0001", "0500"), QStringLiteral("0500"));
        QCOMPARE(link->write(9, "0044", "0004"), QStringLiteral("0004")); // 0..800
        QCOMPARE(link->read(9, "0013"), QStringLiteral("0320"));
        QCOMPARE(link->read(9, "0014"), QStringLiteral("0000"));
        // SV was 1280 and is now 0320, which is 800, the new upper limit.
        QCOMPARE(link->read(9, "0001"), QStringLiteral("0320"));
        QCOMPARE(link->write(9, "0044", "0005"), QStringLiteral("0005")); // -199.9..850.0
        QCOMPARE(link->read(9, "0014"), QStringLiteral("F831"));
        // 8000 is -32768 and is stored as F831, which is -1999 or -199.9 with one decimal.
        QCOMPARE(link->write(9, "0001", "8000"), QStringLiteral("F831"));
        QCOMPARE(link->write(9, "0013", "0064"), QStringLiteral("0064")); // SVHL down: SV follows
        // SVHL now stands at 0064, so 0200 (512) is stored as 100.
        QCOMPARE(link->write(9, "0001", "0200"), QStringLiteral("0064"));
    }

    void autoTuningEndsByItself() {
        QCOMPARE(link->write(2, "0003", "0001"), QStringLiteral("0001"));
        // Bit 0x800 of the status word 0085 is set while auto-tuning runs.
        QVERIFY(word(link->read(2, "0085")) & 0x800);
        QCOMPARE(link->read(2, "0003"), QStringLiteral("0001"));
        // Waits for the bit to drop without any write from here. The limit of ten seconds in
        // eventually() is far above the time the tuning is expected to take.
        QVERIFY(eventually(*link, 2, "0085", [](int st) { return !(st & 0x800); }));
        QCOMPARE(link->read(2, "0003"), QStringLiteral("0000"));
        QVERIFY(link->read(2, "0004") != QStringLiteral("001E")); // tuned terms replace the defaults
        // Switched off by hand it stops at once, and the terms stay.
        const QString p = link->read(2, "0004");
        QCOMPARE(link->write(2, "0003", "0001"), QStringLiteral("0001"));
        QCOMPARE(link->write(2, "0003", "0000"), QStringLiteral("0000"));
        // Checked at once, without polling, because the write of 0000 must have stopped the tuning
        // by the time it is answered.
        QVERIFY(!(word(link->read(2, "0085")) & 0x800));
        QCOMPARE(link->read(2, "0004"), p);
    }

    // A change at the keys raises the read-again bit; the trigger and a read of all 28 items
    // clear it; a read without the trigger does not.
    void keyChangeAndReRead() {
        // The key change goes in through the simulator's control input, not over the line, as an
        // operator's would.
        QVERIFY(sim.ok("key 0 0001 0100"));
        QVERIFY(word(link->read(0, "0085")) & 0x8000);
        QCOMPARE(link->read(0, "0001"), QStringLiteral("0100"));
        // A full read without the trigger: the bit 0x8000 has to survive it.
        for (const QString &code : kSettingCodes)
            QVERIFY(!link->read(0, code).isEmpty());
        QVERIFY(word(link->read(0, "0085")) & 0x8000);

        QCOMPARE(link->write(0, "0070", "0001"), QStringLiteral("ACK"));
        // The first 27 of the 28 codes, leaving out 0047. The number must stay one below the
        // length of kSettingCodes, or the bit would clear before the check that expects it.
        for (const QString &code : kSettingCodes.mid(0, 27))
            QVERIFY(!link->read(0, code).isEmpty());
        QVERIFY(word(link->read(0, "0085")) & 0x8000); // one item still unread
        QVERIFY(!link->read(0, kSettingCodes.last()).isEmpty());
        QVERIFY(!(word(link->read(0, "0085")) & 0x8000));
    }

    void keyOperationRefusesTheTrigger() {
        QVERIFY(sim.ok("key 2 0001 0005"));
        // From here the channel answers writes with NAK5 while reads still work, which is how the
        // value 0005 can be checked below.
        QVERIFY(sim.ok("keynak 2"));
        QCOMPARE(link->write(2, "0070", "0001"), QStringLiteral("NAK5"));
        QCOMPARE(link->write(2, "0001", "0009"), QStringLiteral("NAK5"));
        QCOMPARE(link->read(2, "0001"), QStringLiteral("0005")); // the refused write left it alone
        QVERIFY(sim.ok("normal 2"));
        // Entry 0 is the refused trigger and entry 1 the refused SV write. value() gives an empty
        // entry when the log is shorter, so the comparison fails without reading past its end.
        QCOMPARE(sim.exchanges().value(1).reply, QStringLiteral("NAK5"));
    }

    void processDrift() {
        // A simulator of its own, because the shared one was started with --no-drift.
        SimProcess live;
        QVERIFY(live.start({"--channels", "4", "--step", "10", "--set", "4:0001=00C8", "--set", "4:0023=0009",
                            "--set", "4:000B=0064"}));
        Link l(live.ptyPath());
        // Output on: PV climbs to SV (200) and passes the process-high alarm at 100.
        QVERIFY(eventually(l, 4, "0080", [](int pv) { return pv == 200; }));
        QVERIFY(word(l.read(4, "0085")) & 0x5);
        // Output off: PV falls toward the room, the output is 0, the alarm clears.
        QCOMPARE(l.write(4, "0037", "0001"), QStringLiteral("0001"));
        QVERIFY(eventually(l, 4, "0080", [](int pv) { return pv < 100; }));
        QCOMPARE(l.read(4, "0081"), QStringLiteral("0000"));
        QCOMPARE(word(l.read(4, "0085")) & 0x5, 0);
        // Frozen, a poked status word stays as it is.
        QVERIFY(live.ok("drift off"));
        // The drift has to be off before the word is set, and the wait after it gives a drift that
        // still ran the time to overwrite 0348.
        QVERIFY(live.ok("set 4 0085 0348"));
        QTest::qSleep(250);
        QCOMPARE(l.read(4, "0085"), QStringLiteral("0348"));
    }

    // Starting set points: 0 on every channel, or one of its own with --spread-sv, which
    // --set values go over.
    void startingSetPoints_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("svs"); // channels 0, 7 and 30
        QTest::newRow("default") << QStringList{} << QStringList{"0000", "0000", "0000"};
        QTest::newRow("spread") << QStringList{"--spread-sv"} << QStringList{"0096", "01F4", "0190"};
        // --set stands before --spread-sv here and its 0010 still wins on channel 7, while
        // channels 0 and 30 keep their spread values 150 and 400.
        QTest::newRow("spread, one set") << QStringList{"--set", "7:0001=0010", "--spread-sv"}
                                         << QStringList{"0096", "0010", "0190"};
    }
    void startingSetPoints() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, svs);
        // Starting values can be seen only in a fresh simulator, so each row starts one.
        SimProcess own;
        QVERIFY2(own.start(args + QStringList{"--channels", "0,7,30", "--no-drift"}), qPrintable(own.errorString()));
        Link l(own.ptyPath());
        QCOMPARE(QStringList({l.read(0, "0001"), l.read(7, "0001"), l.read(30, "0001")}), svs);
    }

    void controlCommands_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ping") << "ping" << true;
        QTest::newRow("fault on a list") << "garble 0,2,5-6" << true;
        QTest::newRow("back to normal") << "normal all" << true;
        // Channel 3 is not among the channels the shared simulator was started with, yet the
        // command is accepted.
        QTest::newRow("slow") << "slow 3 100" << true;
        QTest::newRow("slow without time") << "slow 3" << false;
        // The channels are 0 to 94, so 95 is the first number that is out of range.
        QTest::newRow("channel 95") << "silent 95" << false;
        QTest::newRow("reversed range") << "silent 9-5" << false;
        QTest::newRow("unknown fault") << "explode 3" << false;
        QTest::newRow("set bad code") << "set 3 00G0 0001" << false;
        // 0099 is well formed, unlike 00G0 above, but no instrument has it. Over the line the same
        // code gives NAK1.
        QTest::newRow("set unknown code") << "set 3 0099 0001" << false;
        QTest::newRow("set short value") << "set 3 0080 1" << false;
        QTest::newRow("access any") << "access any" << true;
        QTest::newRow("access bad") << "access 12" << false;
        QTest::newRow("drift maybe") << "drift maybe" << false;
    }
    void controlCommands() {
        QFETCH(QString, line);
        QFETCH(bool, accepted);
        // Uses command() and not ok(), since ok() is false both for "ERR" and for no answer. A
        // refused row must really get an "ERR " line, so a time-out fails it.
        const QString answer = sim.command(line);
        QVERIFY2(answer.startsWith(accepted ? QLatin1String("OK") : QLatin1String("ERR ")),
                 qPrintable(answer));
        // The row may have left a fault or another access rule switched on. Both are put back for
        // the tests that share this simulator.
        QVERIFY(sim.ok("normal all"));
        QVERIFY(sim.ok("access 5A5A"));
    }

    void controlFifo() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("control"));
        SimProcess withFifo;
        QVERIFY(withFifo.start({"--channels", "0", "--no-drift", "--control", fifo}));
        for (int i = 0; i < 2; ++i) { // a writer closing the FIFO does not end it
            // The test does not create the FIFO, so it must exist once start() has returned.
            // Opening it for writing blocks until the simulator has it open for reading.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
            QVERIFY(fd >= 0);
            // The decimal digits are taken as hex by the simulator: round 0 sends 0010, which is
            // 0x10, and round 1 sends 0011, which is 0x11. The values differ, so round 1 cannot
            // pass on what round 0 left.
            const QByteArray cmd = QByteArray("set 0 0080 00") + QByteArray::number(10 + i) + "\n";
            QCOMPARE(::write(fd, cmd.constData(), cmd.size()), ssize_t(cmd.size()));
            ::close(fd);
            // The FIFO brings no answer back, so the value is polled until the command has taken
            // effect.
            const QDeadlineTimer deadline(5000);
            while (withFifo.value(0, "0080") != std::optional<int16_t>(0x10 + i) && !deadline.hasExpired())
                QTest::qSleep(20);
            QCOMPARE(withFifo.value(0, "0080"), std::optional<int16_t>(0x10 + i));
        }
    }

    void badOptionsStopTheStart_data() {
        QTest::addColumn<QStringList>("args");
        // 99 lies beyond the last channel, 94, and the valid 0 before it does not save the list.
        QTest::newRow("channels") << QStringList{"--channels", "0,99"};
        QTest::newRow("access code") << QStringList{"--access-code", "XYZ"};
        QTest::newRow("model word") << QStringList{"--model", "3:12345"};
        // The code is there but the "=value" part is missing.
        QTest::newRow("set") << QStringList{"--set", "3:0080"};
    }
    void badOptionsStopTheStart() {
        QFETCH(QStringList, args);
        SimProcess bad;
        QVERIFY(!bad.start(args, 5000));
        QVERIFY(!bad.isRunning());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstZdkSim)
#include "tst_zdksim.moc"
