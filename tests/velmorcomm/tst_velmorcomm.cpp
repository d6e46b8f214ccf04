// The communication component against the simulated instrument line on a real pseudo-terminal.
#include "FrameCodec.h"
#include "SimProcess.h"
#include "Velmorcomm.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using velmor::Velmorcomm;
using zdk::SimProcess;

namespace {

// In milliseconds. Unanswered exchanges are allowed up to 3 * 200 = 600 ms, which leaves a loaded
// machine some slack, and the simulated delays are picked around the limit: 50 or 150 ms is in
// time, 350 ms is too late.
constexpr int kTimeout = 200;

// The line addresses a channel by one printable character counted up from the blank: channel 0 is
// ' ' (0x20), channel 3 is '#' (0x23), channel 6 is '&' (0x26).
QString address(int channel) {
    return QString(QChar(char16_t(0x20 + channel)));
}

// An empty reply stands for no usable answer; elapsedMs then tells whether the wait ended at about
// the time-out.
struct Exchange {
    QString reply;
    qint64 elapsedMs = 0;
};

// One exchange with plain by-value fields, timed.
Exchange transact(Velmorcomm &comm, int channel, const QString &command, const QString &code,
                  const QString &data = {}) {
    // Transact hands fields back through its arguments, so it gets local copies: the caller's
    // strings stay as they were and whatever comes back is dropped.
    QString a = address(channel), s = QStringLiteral(" "), c = command, k = code, v = data;
    QElapsedTimer clock;
    // Started right before the call, so the time covers the whole exchange, including any turns of
    // the wait hook.
    clock.start();
    Exchange e;
    e.reply = comm.Transact(a, s, c, k, v, 2);
    e.elapsedMs = clock.elapsed();
    return e;
}

} // namespace

// Drives one shared component against one shared simulator process, both kept for the whole run.
// Qt Test calls the slots in the order they are declared, so a test that closes the port, points
// it elsewhere or changes the time-out has to put that back before the next one runs.
class TstVelmorcomm : public QObject {
    Q_OBJECT

    SimProcess sim;
    // Stays open on the simulator's terminal between tests; openFailureGivesTheSystemsReason
    // counts on that to find the line already held.
    Velmorcomm comm;

    // Closes first, so it serves for the first opening and for getting back to the simulator after
    // a test has closed or redirected the port. The settings are made before PortOpen, so the line
    // opens with them.
    void openOn(const SimProcess &line, int timeoutMs = kTimeout) {
        comm.PortClose();
        comm.SetTimeout(timeoutMs);
        comm.SetPort(line.ptyPath());
        comm.SetSpeed(QStringLiteral("9600"));
        comm.PortOpen();
    }

private slots:
    // Channels 1, 3 and 4 are left off the line, and the tests use channel 1 as the absent one.
    // Drift is off so that stored values stay put between a "set" and the comparison. If a check
    // fails here, Qt Test runs none of the test functions.
    void initTestCase() {
        QVERIFY2(sim.start({"--channels", "0,2,5-9", "--no-drift", "--access-code", "1A2B"}),
                 qPrintable(sim.errorString()));
        openOn(sim);
        QVERIFY(comm.IsOpen());
    }

    // Runs before each test function and again before each data row. "normal all" ends faults and
    // per-channel delays, while values stored by earlier tests remain, so a test sets the values
    // it compares. The log is emptied last, so its entries count from the start of the test.
    void init() {
        QVERIFY(sim.ok(QStringLiteral("normal all")));
        sim.clearLog();
    }

    void readReturnsValueAndCopiesFieldsBack() {
        // FFFB is -5 as a signed 16-bit value; it has to come back as the same four digits, with
        // no sign or widening on the way.
        QVERIFY(sim.ok(QStringLiteral("set 2 0080 FFFB")));
        QString a = address(2), s = QStringLiteral(" "), c = QStringLiteral(" "), k = QStringLiteral("0080"),
                v;
        const QString reply = comm.Transact(a, s, c, k, v, 2);
        QCOMPARE(reply.at(0), QChar(velmor::kReplyPositive));
        QCOMPARE(comm.ReplyData(reply, 1), QStringLiteral("FFFB"));
        QCOMPARE(a, address(2));
        QCOMPARE(s, QStringLiteral(" "));
        QCOMPARE(k, QStringLiteral("0080"));
        // The value read is found in the reply alone; the data argument of a read stays empty.
        QCOMPARE(v, QString());

        // Lower-case hexadecimal is sent, and handed back, in upper case.
        k = QStringLiteral("00a1");
        QVERIFY(comm.Transact(a, s, c, k, v, 3).startsWith(QChar(velmor::kReplyPositive)));
        QCOMPARE(k, QStringLiteral("00A1"));

        // Oldest first: entry 0 is the read of 0080, entry 1 the read sent as 00a1. The second
        // proves that upper case went over the line and was not merely written back to the
        // argument.
        const auto log = sim.exchanges();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].channel, 2);
        QCOMPARE(log[0].command, QChar(u' '));
        QCOMPARE(log[0].code, QStringLiteral("0080"));
        QCOMPARE(log[0].reply, QStringLiteral("ACK"));
        QCOMPARE(log[1].code, QStringLiteral("00A1"));
    }

    void writeIsAppliedAndReadBack() {
        const Exchange w =
            transact(comm, 5, QStringLiteral("P"), QStringLiteral("0001"), QStringLiteral("0064"));
        QCOMPARE(w.reply.at(0), QChar(velmor::kReplyPositive));
        QCOMPARE(comm.ReplyData(w.reply, 1), QStringLiteral("0064"));
        // Looks into the instrument itself, past the component: 0064 hexadecimal is 6 * 16 + 4 =
        // 100. The read that follows then checks the same value over the line.
        QCOMPARE(sim.value(5, QStringLiteral("0001")), std::optional<int16_t>(100));
        const Exchange r = transact(comm, 5, QStringLiteral(" "), QStringLiteral("0001"));
        QCOMPARE(comm.ReplyData(r.reply, 1), QStringLiteral("0064"));
        // Two entries for two calls, so neither the write nor the read was sent twice.
        const auto log = sim.exchanges();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].command, QChar(u'P'));
        QCOMPARE(log[0].data, QStringLiteral("0064"));
    }

    // Every reply class the callers tell apart, and what each line fault turns into. A reply
    // that came but makes no frame (garbled, cut) returns "" like silence, and is told apart
    // from it by ReplySpoiled.
    void replyClasses_data() {
        // Each fault is the simulator's control word for channel 6; command " " reads and "P"
        // writes. A first character of 0x06 is a positive reply, 0x15 a negative one and 0x1B a
        // check-sum error, and the third character tells the two negative rows apart: '4' against
        // '5'.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("firstChar"); // 0: no reply ("")
        QTest::addColumn<QChar>("thirdChar");
        QTest::addColumn<bool>("spoiled");
        QTest::newRow("positive") << "normal"
                                  << " " << 0x06 << QChar(u'0') << false;
        QTest::newRow("negative") << "nak"
                                  << " " << 0x15 << QChar(u'4') << false;
        QTest::newRow("key-operation negative to a write") << "keynak"
                                                           << "P" << 0x15 << QChar(u'5') << false;
        // The counterpart of the row above: the same fault with a read must give an ordinary
        // positive reply.
        QTest::newRow("key operation leaves reads alone") << "keynak"
                                                          << " " << 0x06 << QChar(u'0') << false;
        QTest::newRow("instrument saw a check-sum error") << "checksum"
                                                          << " " << 0x1B << QChar(u'0') << false;
        // Here the request was fine and the answer was damaged, yet the caller sees the same 0x1B
        // as when the instrument rejects the request. It does not count as spoiled, because a
        // reply is still returned.
        QTest::newRow("reply with a bad check sum") << "badsum"
                                                    << " " << 0x1B << QChar(u'0') << false;
        QTest::newRow("stray bytes before the reply") << "stray"
                                                      << " " << 0x06 << QChar(u'0') << false;
        QTest::newRow("reply sent twice") << "dup"
                                          << " " << 0x06 << QChar(u'0') << false;
        QTest::newRow("garbled reply") << "garble"
                                       << " " << 0 << QChar() << true;
        QTest::newRow("cut reply") << "cut"
                                   << " " << 0 << QChar() << true;
        // Differs from the garbled and cut rows in the last column alone: the reply is "" in all
        // three, but nothing came, so ReplySpoiled stays false.
        QTest::newRow("silent instrument") << "silent"
                                           << " " << 0 << QChar() << false;
    }
    void replyClasses() {
        QFETCH(QString, fault);
        QFETCH(QString, command);
        QFETCH(int, firstChar);
        QFETCH(QChar, thirdChar);
        QFETCH(bool, spoiled);
        // The fault is put on channel 6 alone, which leaves channel 7 sound for the check at the
        // end.
        QVERIFY(sim.ok(fault + QStringLiteral(" 6")));
        // A read goes out with empty data, a write with four digits; 000A is 10.
        const QString data = command == QLatin1String("P") ? QStringLiteral("000A") : QString();
        const Exchange e = transact(comm, 6, command, QStringLiteral("0001"), data);
        if (firstChar == 0) {
            QCOMPARE(e.reply, QString());
            // Bounds the wait for an unusable reply: three time-outs spent on one call would
            // already fail.
            QVERIFY2(e.elapsedMs < 3 * kTimeout, qPrintable(QString::number(e.elapsedMs)));
        } else {
            QVERIFY(e.reply.size() >= 3);
            QCOMPARE(int(e.reply.at(0).unicode()), firstChar);
            // The second character repeats the address that was asked, '&' for channel 6, so a
            // reply from another channel would show up here.
            QCOMPARE(e.reply.at(1), address(6).at(0));
            QCOMPARE(e.reply.at(2), thirdChar);
            // Checks both directions at once: a positive reply must yield data, and the others
            // must yield none.
            QCOMPARE(comm.ReplyData(e.reply, 1).isEmpty(), firstChar != 0x06);
        }
        QCOMPARE(comm.ReplySpoiled(), spoiled);
        QVERIFY(!comm.LineLost()); // an instrument's fault is no fault of the line
        // Whatever came before, the next exchange with a sound channel gets its own reply.
        QVERIFY(sim.ok(QStringLiteral("set 7 0080 0123")));
        // In the "dup" row a second copy of channel 6's reply may still be waiting on the line;
        // taking it for this answer would give the wrong value or none.
        QCOMPARE(comm.ReplyData(transact(comm, 7, QStringLiteral(" "), QStringLiteral("0080")).reply, 1),
                 QStringLiteral("0123"));
        // The flag describes the latest exchange, so a good one after a garbled reply has to clear
        // it.
        QVERIFY(!comm.ReplySpoiled());
    }

    void absentChannelGivesNoReply() {
        const Exchange e = transact(comm, 1, QStringLiteral(" "), QStringLiteral("0080"));
        QCOMPARE(e.reply, QString());
        QVERIFY(e.elapsedMs < 3 * kTimeout);
        // The simulator did see the request and logged that nobody answered, so the silence is not
        // a request that failed to go out. value(0) gives a default entry on an empty log, which
        // makes the comparison fail instead of indexing past the end.
        QCOMPARE(sim.exchanges().value(0).reply, QStringLiteral("NONE"));
    }

    // A reply that comes after the time-out is not taken for the next exchange's reply, nor
    // for a reply of the silent instrument asked next.
    void lateReplyIsNotMistakenForTheNext() {
        // Rough timing from the first request: channel 8 times out at 200 ms and its reply comes
        // at 350 ms, while channel 1 is being waited for until 400 ms. Each channel holds a
        // different value, so a mix-up would be visible in the data.
        QVERIFY(sim.ok(QStringLiteral("slow 8 350")));
        QVERIFY(sim.ok(QStringLiteral("set 8 0080 0008")));
        QVERIFY(sim.ok(QStringLiteral("set 9 0080 0009")));
        QCOMPARE(transact(comm, 8, QStringLiteral(" "), QStringLiteral("0080")).reply, QString());
        QVERIFY(!comm.ReplySpoiled());
        QCOMPARE(transact(comm, 1, QStringLiteral(" "), QStringLiteral("0080")).reply, QString());
        QVERIFY(!comm.ReplySpoiled()); // channel 8's late reply came meanwhile
        QCOMPARE(transact(comm, 8, QStringLiteral(" "), QStringLiteral("0080")).reply, QString());
        // The second request to channel 8 has already waited 200 ms; with these 250 ms its age is
        // about 450 ms, past the 350 ms delay. The old reply therefore lies unread when channel 9
        // is asked.
        QTest::qSleep(250); // the late reply is on the line now
        QCOMPARE(comm.ReplyData(transact(comm, 9, QStringLiteral(" "), QStringLiteral("0080")).reply, 1),
                 QStringLiteral("0009"));
        // A slow reply inside the time-out is fine.
        QVERIFY(sim.ok(QStringLiteral("slow 8 50")));
        QCOMPARE(comm.ReplyData(transact(comm, 8, QStringLiteral(" "), QStringLiteral("0080")).reply, 1),
                 QStringLiteral("0008"));
    }

    // The wait hook has its turns while a slow reply is awaited; a reply that came while a
    // turn ran past the time-out is still taken; a silent channel ends the wait at its time.
    void waitHookTurns() {
        // 150 ms is long enough for several turns and still inside the 200 ms time-out.
        QVERIFY(sim.ok(QStringLiteral("slow 8 150")));
        QVERIFY(sim.ok(QStringLiteral("set 8 0080 0008")));
        QElapsedTimer clock;
        QList<qint64> turns;
        comm.SetWaitHook([&] { turns << clock.elapsed(); });
        clock.start();
        Exchange e = transact(comm, 8, QStringLiteral(" "), QStringLiteral("0080"));
        // A wait of 150 ms has room for about six turns after the first; asking for three keeps
        // the check steady on a busy machine.
        QCOMPARE(comm.ReplyData(e.reply, 1), QStringLiteral("0008"));
        // One turn once the request is out, then one every 25 ms.
        QVERIFY2(turns.size() >= 3, qPrintable(QString::number(turns.size())));
        // The first turn must not be held back until the reply comes at 150 ms.
        QVERIFY(turns.first() < 100);

        QVERIFY(sim.ok(QStringLiteral("slow 8 20")));
        // One turn sleeps 400 ms, twice the time-out, while the reply arrives after 20 ms. The
        // component has to look for input once more after the turn before it gives up.
        comm.SetWaitHook([] { QTest::qSleep(2 * kTimeout); }); // the reply comes meanwhile
        e = transact(comm, 8, QStringLiteral(" "), QStringLiteral("0080"));
        QCOMPARE(comm.ReplyData(e.reply, 1), QStringLiteral("0008"));

        turns.clear();
        comm.SetWaitHook([&] { turns << clock.elapsed(); });
        e = transact(comm, 1, QStringLiteral(" "), QStringLiteral("0080"));
        // The hook refers to locals of this function while comm is used by later tests, so it must
        // not stay set.
        comm.SetWaitHook({});
        QCOMPARE(e.reply, QString());
        QVERIFY(e.elapsedMs >= kTimeout && e.elapsedMs < 3 * kTimeout);
        // At one turn every 25 ms a full wait has room for 200 / 25 = 8 turns; half of them, 4,
        // are enough to pass.
        QVERIFY(turns.size() >= kTimeout / velmor::kWaitHookEveryMs / 2);
    }

    // Fields that cannot be framed are refused before anything goes on the line.
    void unframeableFieldsSendNothing_data() {
        QTest::addColumn<QString>("addr");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("data");
        QTest::newRow("empty address") << ""
                                       << " "
                                       << " "
                                       << "0080"
                                       << "";
        QTest::newRow("two-character address") << "  "
                                               << " "
                                               << " "
                                               << "0080"
                                               << "";
        // 0x7F is the first code past the printable ASCII characters, so it tests the upper edge
        // of the range.
        QTest::newRow("address beyond the printable range") << QString(QChar(0x7F)) << " "
                                                            << " "
                                                            << "0080"
                                                            << "";
        QTest::newRow("control character command") << " "
                                                   << " " << QString(QChar(0x03)) << "0080"
                                                   << "";
        QTest::newRow("short code") << " "
                                    << " "
                                    << " "
                                    << "080"
                                    << "";
        // Has the right length, so a check that merely counts characters would let it through.
        QTest::newRow("non-hex code") << " "
                                      << " "
                                      << " "
                                      << "00G0"
                                      << "";
        // The number itself would fit in four digits, but the field has exactly four places.
        QTest::newRow("five-digit data") << " "
                                         << " "
                                         << "P"
                                         << "0001"
                                         << "00001";
        // Four characters again, and a plain number conversion would accept the sign.
        QTest::newRow("signed data") << " "
                                     << " "
                                     << "P"
                                     << "0001"
                                     << "-001";
        // Full-width digits count as digits in Unicode, so a test by character class would take
        // them; the field needs ASCII ones.
        QTest::newRow("non-ASCII data") << " "
                                        << " "
                                        << "P"
                                        << "0001" << QString::fromUtf8("００６４");
    }
    void unframeableFieldsSendNothing() {
        QFETCH(QString, addr);
        QFETCH(QString, sub);
        QFETCH(QString, command);
        QFETCH(QString, code);
        QFETCH(QString, data);
        // The fields are passed directly instead of through transact, because the subaddress
        // varies here and transact fixes it to a blank.
        QCOMPARE(comm.Transact(addr, sub, command, code, data, 2), QString());
        // The answered ping shows that the simulator is still running, so an empty log means that
        // no request came.
        QVERIFY(sim.ok(QStringLiteral("ping")));
        QVERIFY(sim.exchanges().isEmpty());
    }

    void replyDataOnlyForPositiveReplies() {
        // Replies are built with the codec and no exchange takes place, so this looks at the
        // parsing alone. An empty string, which is what silence returns, must be accepted as
        // input.
        QCOMPARE(comm.ReplyData(QString(), 1), QString());
        const QString nak = QString::fromLatin1(
            velmor::FrameCodec::encodeReply({velmor::wire::kNak, ' ', '2', ' ', "0080", {}}));
        QCOMPARE(comm.ReplyData(nak, 1), QString());
        const QString ack = QString::fromLatin1(
            velmor::FrameCodec::encodeReply({velmor::wire::kAck, ' ', '0', ' ', "0080", "12AB"}));
        QCOMPARE(comm.ReplyData(ack, 1), QStringLiteral("12AB"));
        // This reply holds one value, so asking for a second gives an empty string.
        QCOMPARE(comm.ReplyData(ack, 2), QString());
        // Cut to eight characters, it still begins with the positive mark but no longer carries
        // its data; the first character alone must not be enough.
        QCOMPARE(comm.ReplyData(ack.left(8), 1), QString());
    }

    // The access code opens the extended reads until the closing write.
    void extendedReadsNeedTheAccessCode() {
        // Maps an empty reply to 0, so a time-out shows up as a plain mismatch with 0x15 or 0x06
        // instead of indexing an empty string.
        auto first = [](const Exchange &e) { return e.reply.isEmpty() ? 0 : int(e.reply.at(0).unicode()); };
        QCOMPARE(first(transact(comm, 0, QStringLiteral("a"), QStringLiteral("FB9C"))), 0x15);
        QCOMPARE(
            first(transact(comm, 0, QStringLiteral("P"), QStringLiteral("0000"), QStringLiteral("9999"))),
            0x15);
        // Asked again after the wrong code 9999: a refused code must leave the extended reads
        // closed.
        QCOMPARE(first(transact(comm, 0, QStringLiteral("a"), QStringLiteral("FB9C"))), 0x15);
        QCOMPARE(
            first(transact(comm, 0, QStringLiteral("P"), QStringLiteral("0000"), QStringLiteral("1A2B"))),
            0x06);
        QCOMPARE(comm.ReplyData(transact(comm, 0, QStringLiteral("a"), QStringLiteral("FB9C")).reply, 1),
                 QStringLiteral("0004"));
        QCOMPARE(
            first(transact(comm, 0, QStringLiteral("q"), QStringLiteral("0000"), QStringLiteral("0000"))),
            0x06);
        // After the closing write the extended command is refused again.
        QCOMPARE(first(transact(comm, 0, QStringLiteral("a"), QStringLiteral("FBA0"))), 0x15);
    }

    void disabledOrClosedPortSendsNothing() {
        comm.EnableFlag(false);
        QCOMPARE(transact(comm, 0, QStringLiteral(" "), QStringLiteral("0080")).reply, QString());
        // Enabled again before the port is closed, so that the second refusal comes from the
        // closed port and not from the flag.
        comm.EnableFlag(true);
        comm.PortClose();
        QVERIFY(!comm.IsOpen());
        const Exchange e = transact(comm, 0, QStringLiteral(" "), QStringLiteral("0080"));
        QCOMPARE(e.reply, QString());
        QVERIFY(sim.ok(QStringLiteral("ping")));
        QVERIFY(sim.exchanges().isEmpty());
        // The tests that follow use the same component and expect it open.
        openOn(sim); // and the line works again after a reopen
        QVERIFY(transact(comm, 0, QStringLiteral(" "), QStringLiteral("0080")).reply.startsWith(QChar(0x06)));
    }

    void pacedLineAt9600Baud() {
        // Pacing would slow down the other tests, so this one runs its own simulator, with its own
        // component and a longer time-out.
        SimProcess paced;
        QVERIFY2(paced.start({"--channels", "3", "--no-drift", "--baud-pace", "9600"}),
                 qPrintable(paced.errorString()));
        Velmorcomm slow;
        slow.SetTimeout(1000);
        slow.SetPort(paced.ptyPath());
        slow.SetSpeed(QStringLiteral("9600"));
        slow.PortOpen();
        QVERIFY(slow.IsOpen());
        QVERIFY(paced.ok(QStringLiteral("set 3 0085 8001")));
        // Never quicker than the line: request and reply take their ten bits a byte.
        const qsizetype requestBytes = velmor::FrameCodec::encodeRequest({'#', ' ', ' ', "0085", {}}).size();
        for (int i = 0; i < 3; ++i) {
            const Exchange e = transact(slow, 3, QStringLiteral(" "), QStringLiteral("0085"));
            QCOMPARE(slow.ReplyData(e.reply, 1), QStringLiteral("8001"));
            // A byte takes ten bits on the line: start, eight data, stop. For 24 bytes in both
            // directions that is 24 * 10 * 1000 / 9600 = 25 ms. Integer division rounds down, so
            // the bound never asks for more than the real line time.
            const qint64 lineMs = (requestBytes + e.reply.size()) * 10 * 1000 / 9600;
            QVERIFY2(e.elapsedMs >= lineMs,
                     qPrintable(QStringLiteral("%1 ms for %2 ms of line time").arg(e.elapsedMs).arg(lineMs)));
        }
        // One log entry per call: slow replies did not make the component ask again.
        QCOMPARE(paced.exchanges().size(), 3);
    }

    // A peer that sends far more noise ahead of its reply than the port's read buffer holds:
    // the exchange works through it and takes the reply, and the request went out whole.
    void replyBehindAFloodOfNoise() {
        // The test plays the instrument itself on the master side. O_NOCTTY keeps the terminal
        // from becoming the process's controlling one, and O_NONBLOCK keeps a read or write in the
        // peer thread from stalling past its time limit.
        const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(master >= 0);
        // Also runs when a check below returns early. It is declared before the component, so the
        // component is destroyed first and the master closed after it.
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        // The slave side cannot be opened until it has been granted and unlocked.
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        Velmorcomm c;
        c.SetTimeout(2000);
        c.SetPort(QString::fromLocal8Bit(ptsname(master)));
        c.PortOpen();
        QVERIFY(c.IsOpen());

        // Serves twice: its length tells the peer when the request is complete, and its bytes are
        // what the request is compared with afterwards.
        const QByteArray expected = velmor::FrameCodec::encodeRequest({' ', ' ', ' ', "0080", {}});
        const QByteArray reply =
            velmor::FrameCodec::encodeReply({velmor::wire::kAck, ' ', velmor::wire::kStatusOk, ' ', "0080", "0014"});
        QByteArray request;
        // The peer needs a thread because transact blocks until the reply is in. Only the thread
        // touches request until join, so no lock is needed. No check that can return early may
        // stand between here and join, as destroying a joinable std::thread ends the program.
        std::thread peer([&] {
            const QByteArray out = QByteArray(20000, 'z') + reply;
            qsizetype sent = 0;
            QElapsedTimer clock;
            clock.start();
            // The five seconds make sure that join returns even if the component stops reading.
            while (sent < out.size() && clock.elapsed() < 5000) {
                // Waits for input until the whole request is in, then for room to write, so no
                // noise goes out ahead of the request.
                pollfd p{master, short(request.size() < expected.size() ? POLLIN : POLLOUT), 0};
                // Wakes every 50 ms at the latest so that the clock is looked at; a time-out and
                // an interrupted poll are handled alike, by trying again.
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                char buf[64];
                if (request.size() < expected.size()) {
                    if (const ssize_t n = ::read(master, buf, sizeof buf); n > 0)
                        request.append(buf, n);
                } else if (const ssize_t n = ::write(master, out.constData() + sent, size_t(out.size() - sent)); n > 0) {
                    // The terminal takes a part of the 20000 bytes at a time, so the next write
                    // goes on from where this one stopped.
                    sent += n;
                }
            }
        });
        const Exchange e = transact(c, 0, QStringLiteral(" "), QStringLiteral("0080"));
        peer.join();
        QCOMPARE(request, expected);
        // Equal character for character: none of the noise may be left in front of the reply.
        QCOMPARE(e.reply, QString::fromLatin1(reply));
        QVERIFY(!c.LineLost());
    }

    // The far end going away mid-run costs one time-out at most, never a hang or a crash; the
    // port is closed and said to be lost until it opens again.
    void lineGoneAway() {
        SimProcess shortLived;
        QVERIFY(shortLived.start({"--channels", "0"}));
        Velmorcomm c;
        c.SetTimeout(kTimeout);
        c.SetPort(shortLived.ptyPath());
        c.PortOpen();
        QVERIFY(c.IsOpen());
        shortLived.stop();
        // Twice, because the loss may be noticed during one exchange and must then also hold for
        // the next, which finds the port closed.
        for (int i = 0; i < 2; ++i) {
            const Exchange e = transact(c, 0, QStringLiteral(" "), QStringLiteral("0080"));
            QCOMPARE(e.reply, QString());
            QVERIFY(e.elapsedMs < 3 * kTimeout);
        }
        QVERIFY(c.LineLost());
        QVERIFY(!c.IsOpen());
        c.PortOpen(); // the device is gone
        // A failed attempt to open must not clear the flag; the successful one further down does.
        QVERIFY(c.LineLost());

        SimProcess back;
        QVERIFY(back.start({"--channels", "0"}));
        // The new simulator has a terminal of its own, so the path has to be set again before
        // opening.
        c.SetPort(back.ptyPath());
        c.PortOpen();
        QVERIFY(!c.LineLost());
        QVERIFY(!transact(c, 0, QStringLiteral(" "), QStringLiteral("0080")).reply.isEmpty());
    }

    // PortPath maps names to paths. COM ports count from 1 and ttyS devices from 0, so COM12
    // becomes ttyS11, and the case of the letters does not matter.
    void portNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyS0";
        QTest::newRow("com8") << "com8"
                              << "/dev/ttyS7";
        QTest::newRow("COM12") << "COM12"
                               << "/dev/ttyS11";
        QTest::newRow("bare name") << "ttyUSB0"
                                   << "/dev/ttyUSB0";
        QTest::newRow("bare name below /dev") << "pts/3"
                                              << "/dev/pts/3";
        QTest::newRow("full path") << "/dev/ttyACM1"
                                   << "/dev/ttyACM1";
        // The ".." is worked out here, so what is judged later is the place the name really leads
        // to and not its "/dev/" prefix.
        QTest::newRow("climbing out") << "/dev/../etc/passwd"
                                      << "/etc/passwd";
        // Counting down from 0 would give ttyS-1, so the name is treated like any other bare name.
        QTest::newRow("COM0 is no COM port") << "COM0"
                                             << "/dev/COM0";
        QTest::newRow("empty") << ""
                               << "";
    }
    void portNames() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(Velmorcomm::PortPath(name), path);
    }

    // Refused names open nothing and say why: no such device, or not a serial device.
    void refusedPortsOpenNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("fault");
        // Passed as int so that the enumeration needs no meta-type declaration to serve as a test
        // column.
        const int none = int(velmor::PortFault::NoSuchDevice), notSerial = int(velmor::PortFault::NotSerialDevice);
        for (const char *k : {"regular file under /dev", "file outside /dev", "climbing out of /dev",
                              "link out of /dev", "link from outside /dev", "directory"})
            QTest::newRow(k) << QString::fromLatin1(k) << notSerial;
        for (const char *k : {"nonexistent device", "empty", "COM0"})
            QTest::newRow(k) << QString::fromLatin1(k) << none;
    }
    void refusedPortsOpenNothing() {
        QFETCH(QString, kind);
        QFETCH(int, fault);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("not-a-port")));
        QVERIFY(file.open(QIODevice::WriteOnly)); // held open for /dev/fd/<n>
        QString name, shmFile;
        // Set up before the file exists, so it is also removed when a later check fails and
        // returns.
        const auto removeShm = qScopeGuard([&] {
            if (!shmFile.isEmpty())
                QFile::remove(shmFile);
        });
        // "empty" has no branch of its own and leaves name as the empty string it starts with.
        if (kind == QLatin1String("regular file under /dev")) {
            // Without shared memory this row cannot be set up, so it is skipped and not counted as
            // a failure.
            if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable())
                QSKIP("no writable /dev/shm");
            name = shmFile =
                QStringLiteral("/dev/shm/zdk-not-a-port-%1").arg(QCoreApplication::applicationPid());
            QFile shm(name);
            QVERIFY(shm.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("file outside /dev"))
            name = file.fileName();
        else if (kind == QLatin1String("nonexistent device"))
            name = QStringLiteral("/dev/ttyZDK-none");
        else if (kind == QLatin1String("climbing out of /dev"))
            name = QStringLiteral("../") + file.fileName().mid(1);
        else if (kind == QLatin1String("link out of /dev"))
            name = QStringLiteral("/dev/fd/%1").arg(file.handle()); // -> /proc/self/fd/<n> -> the file
        else if (kind == QLatin1String("link from outside /dev")) {
            // The link's target is the simulator's real terminal; the name is refused because it
            // lies outside /dev, however good the target is.
            name = dir.filePath(QStringLiteral("to-pty"));
            QVERIFY(QFile::link(sim.ptyPath(), name));
        } else if (kind == QLatin1String("directory"))
            name = QStringLiteral("/dev/pts");
        else if (kind == QLatin1String("COM0"))
            name = QStringLiteral("COM0");
        // ResolvePort gives the same empty string for either reason; which one it was is told by
        // OpenFault after the attempt to open.
        QCOMPARE(Velmorcomm::ResolvePort(name), QString());
        Velmorcomm c;
        c.SetPort(name);
        c.PortOpen();
        QVERIFY(!c.IsOpen());
        QCOMPARE(int(c.OpenFault()), fault);
        QCOMPARE(transact(c, 0, QStringLiteral(" "), QStringLiteral("0080")).reply, QString());
    }

    // A port the system will not open gives the system's own reason: a character device that
    // is no serial line, a line another program holds. A later successful open clears it.
    void openFailureGivesTheSystemsReason() {
        Velmorcomm second;
        second.SetPort(sim.ptyPath()); // held by this test's own component
        second.PortOpen();
        QVERIFY(!second.IsOpen());
        QCOMPARE(second.OpenFault(), velmor::PortFault::OpenFailed);
        QVERIFY(!second.OpenFaultText().isEmpty());

        // comm was open on the simulator until here; after the failed attempt it must report
        // closed and not go on using the old line.
        comm.SetPort(QStringLiteral("/dev/null"));
        comm.PortOpen();
        QVERIFY(!comm.IsOpen());
        QCOMPARE(comm.OpenFault(), velmor::PortFault::OpenFailed);
        QVERIFY(!comm.OpenFaultText().isEmpty());
        // Clears the reason, as checked below, and gives the shared component back to the tests
        // that follow.
        openOn(sim);
        QVERIFY(comm.IsOpen());
        QCOMPARE(comm.OpenFault(), velmor::PortFault::None);
        QCOMPARE(comm.OpenFaultText(), QString());
    }

    void pseudoTerminalIsAccepted() {
        QCOMPARE(Velmorcomm::ResolvePort(sim.ptyPath()), sim.ptyPath());
        // mid(5) takes off "/dev/", so "/dev/pts/4" becomes "pts/4"; the bare name must resolve to
        // the same terminal.
        QCOMPARE(Velmorcomm::ResolvePort(sim.ptyPath().mid(5)), sim.ptyPath()); // "pts/N"
    }

    void settingsAreClamped() {
        comm.SetTimeout(5); // below the least: 100 ms
        // 60 ms lies between the 5 ms asked for and the 100 ms minimum, so a reply arrives only if
        // the time-out was raised.
        QVERIFY(sim.ok(QStringLiteral("slow 5 60")));
        QVERIFY(transact(comm, 5, QStringLiteral(" "), QStringLiteral("0080")).reply.startsWith(QChar(0x06)));
        comm.SetTimeout(kTimeout);
        comm.SetSpeed(QStringLiteral("4800")); // not offered: 9600
        comm.SetSpeed(QStringLiteral("19200"));
        // A change of speed must leave the open port usable.
        QVERIFY(transact(comm, 5, QStringLiteral(" "), QStringLiteral("0080")).reply.startsWith(QChar(0x06)));
    }
};

// Runs on QCoreApplication, so the test needs no display. Since the class with Q_OBJECT is
// declared in a .cpp file, the generated moc code has to be included below it.
QTEST_GUILESS_MAIN(TstVelmorcomm)
#include "tst_velmorcomm.moc"
