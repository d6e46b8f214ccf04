// The engine against a simulated instrument line that misbehaves: a reply spoiled during the
// address search, channels that keep refusing, a re-read that falls between two channels of a
// series, and the line itself going away and coming back under another device.
#include "DevLink.h"
#include "PortNotice.h"
#include "SimRig.h"
#include "StringTable.h"

#include <QElapsedTimer>
#include <QtTest>
#include <algorithm>

using namespace zdk;
using namespace zdk::test;
using zdk::DevLink;

#define START(rig, ...) QVERIFY2((rig).start(__VA_ARGS__), qPrintable((rig).error()))
// Starts the rig's simulator behind the link under /dev and sets the port up through the link
// (the test is skipped where no link can be made there).
#define START_THROUGH(link, rig, arguments)                                                        \
    do {                                                                                           \
        QVERIFY2((rig).sim.start(arguments), qPrintable((rig).sim.errorString()));                  \
        if (!(link).pointAt((rig).sim.ptyPath()))                                                   \
            QSKIP("cannot create a link under /dev (the test needs root)");                         \
        (rig).store.set(QStringLiteral("Port"), (link).portName());                                 \
        (rig).t.Timeout_no = 1;                                                                     \
        QCOMPARE((rig).engine.Comm_setting(), QStringLiteral("ok"));                                \
    } while (false)

namespace {

const QStringList kTwoChannels = {"--channels", "0,2", "--no-drift"};

} // namespace

class TstLineFaultsSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code");
        setLanguage(Language::English);
    }

    // The only instrument answers at channel 5, its first reply spoiled on the line: the
    // search fails with Found_flag set and the dialog opens. After its OK the next search
    // probes &H20 first and then the whole range again, and finds the instrument.
    void searchAfterChecksumGlitch() {
        SimRig rig;
        QVERIFY2(rig.sim.start({"--channels", "5", "--no-drift"}), qPrintable(rig.sim.errorString()));
        rig.store.set(QStringLiteral("Port"), rig.sim.ptyPath());
        rig.t.Timeout_no = 1;
        QVERIFY(rig.sim.ok("badsum 5"));
        rig.ui.onCommDialog = [&] {
            QVERIFY(rig.sim.ok("normal 5"));
            rig.t.SearchFail_flag = 0; // the dialog's OK
        };
        rig.engine.communicate();
        QCOMPARE(rig.ui.commDialogShown, 1);
        QCOMPARE(int(rig.t.Found_flag), 1);
        QCOMPARE(int(rig.t.Comm_state), 6);
        const int mark = rig.mark();
        rig.tick(); // waiting for the port: the search after the OK
        QCOMPARE(int(rig.t.Comm_state), 0);
        QCOMPARE(rig.ui.commDialogShown, 1);
        const QStringList seen = SimRig::text(rig.since(mark));
        QCOMPARE(seen.size(), 6);
        QCOMPARE(seen.first(), QStringLiteral("0 _ 0080 - NONE"));
        QCOMPARE(seen.last(), QStringLiteral("5 _ 0080 - ACK"));
    }

    // A channel that refuses every poll for a long while gives one history entry of its kind;
    // after it has answered positively again, a new refusal gives a fresh one. The other
    // channel and the communication-error bookkeeping are untouched.
    void refusingChannel_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("kind");
        QTest::newRow("negative replies") << "nak" << "NAK";
        QTest::newRow("check-sum errors") << "checksum" << "CHKSUM";
        QTest::newRow("replies spoiled on the line") << "badsum" << "CHKSUM";
    }
    void refusingChannel() {
        QFETCH(QString, fault);
        QFETCH(QString, kind);
        SimRig rig;
        START(rig, kTwoChannels);
        rig.connectOnly({0, 2});
        const int mark = rig.mark();
        QVERIFY(rig.sim.ok(fault + " 2"));
        rig.tick(2 * 7 * 20); // 140 polls of channel 2
        int refused = 0;
        for (const SimExchange &e : rig.since(mark))
            refused += e.channel == 2 && e.fault == fault;
        QCOMPARE(refused, 140);
        QCOMPARE(rig.history.count(kind), 1);
        QCOMPARE(rig.history.count(kind, 2), 1);

        QVERIFY(rig.sim.ok("normal 2"));
        rig.tick(2 * 7);
        QCOMPARE(rig.history.count(kind), 1);
        QVERIFY(rig.sim.ok(fault + " 2"));
        rig.tick(2 * 7 * 5);
        QCOMPARE(rig.history.count(kind, 2), 2);
        QCOMPARE(rig.history.count(kind), 2);
        QCOMPARE(int(rig.t.CommErr_flag[2]), 0); // a refusal is no communication error
    }

    // A status word asking for a re-read arrives between two channels of a series: the next
    // channel is posted only after the re-read is done, so its 28 reads reach the instrument.
    void reReadBetweenSeriesChannels() {
        SimRig rig;
        START(rig, kTwoChannels);
        rig.engine.communicate(); // the main loop runs while the series waits
        rig.connectOnly({0, 2});
        auto post = [&](int ch) { return [&rig, ch] { postSeriesWrite(rig.t, 3, ch); }; };
        QCOMPARE(int(rig.engine.seriesStep(0, post(0), 5000)), int(ReqWait::Done));

        QVERIFY(rig.sim.ok("key 2 0001 0123"));
        for (int i = 0; i < 2 * 7 && rig.t.Comm_state != 5; ++i)
            rig.tick();
        QCOMPARE(int(rig.t.Comm_state), 5);
        QCOMPARE(int(rig.t.ReRead_ch), 2);
        const int mark = rig.mark();
        QCOMPARE(int(rig.engine.seriesStep(2, post(2), 5000)), int(ReqWait::Done));
        QVERIFY(rig.ui.messages.isEmpty());

        const QStringList seen = SimRig::text(rig.since(mark));
        const int trigger = seen.indexOf(QStringLiteral("2 P 0070 0001 ACK"));
        QVERIFY(trigger >= 0);
        int reads = 0, writesBefore = 0, writesAfter = 0;
        for (int i = 0; i < seen.size(); ++i) {
            if (seen[i].startsWith(QLatin1String("2 _ 00")) && i > trigger && i <= trigger + 28)
                ++reads;
            if (seen[i].startsWith(QLatin1String("2 P ")) && i != trigger)
                ++(i < trigger ? writesBefore : writesAfter);
        }
        QCOMPARE(reads, 28);
        QCOMPARE(writesBefore, 0);
        QCOMPARE(writesAfter, 28);
        QCOMPARE(int(rig.t.Req_busy), 0);
    }

    // The monitor polls through a device link; the instrument line goes away (the adapter
    // unplugged) and comes back as another device behind the same link. The port is opened
    // again at the recovery timer's pace, polling goes on by itself, and the history shows
    // each channel's communication error and its release.
    void lineGoneAndBack() {
        DevLink link;
        SimRig rig;
        START_THROUGH(link, rig, kTwoChannels);
        rig.connectOnly({0, 2});
        rig.tick(4);
        QVERIFY(rig.history.entries.isEmpty());

        rig.sim.stop();
        rig.tick(4);
        QVERIFY(rig.comm.LineLost());
        QCOMPARE(rig.history.entries.size(), 2);
        QVERIFY(rig.ui.commErrorText);
        QVERIFY(rig.engine.recoveryTimerActive());
        rig.engine.Timer5_Timer(); // the link leads nowhere yet
        QVERIFY(rig.comm.LineLost());
        QVERIFY(rig.ui.messages.isEmpty());
        QCOMPARE(rig.ui.commDialogShown, 0);

        SimProcess next;
        QVERIFY2(next.start(kTwoChannels), qPrintable(next.errorString()));
        QVERIFY(link.pointAt(next.ptyPath()));
        rig.engine.Timer5_Timer();
        QVERIFY(!rig.comm.LineLost());
        rig.tick(2 * 7);
        for (int i = 0; i < 3; ++i)
            rig.engine.Timer5_Timer();
        QStringList polls;
        for (const SimExchange &e : next.exchanges())
            polls << QStringLiteral("%1 %2").arg(e.channel).arg(e.reply);
        QCOMPARE(polls.size(), 2 * 7 + 2);
        QVERIFY(polls.count(QStringLiteral("0 ACK")) == 8 && polls.count(QStringLiteral("2 ACK")) == 8);

        QCOMPARE(rig.history.entries.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rig.history.entries[i].kind, QString());
            QCOMPARE(rig.history.entries[i].ch, i % 2 == 0 ? 0 : 2);
            QCOMPARE(rig.history.entries[i].state, i < 2 ? 0 : -1);
        }
        QCOMPARE(int(rig.t.CommErr_count), 0);
        QVERIFY(!rig.ui.commErrorText);
        QVERIFY(!rig.engine.recoveryTimerActive());
        QVERIFY(rig.ui.messages.isEmpty());
    }

    // The line goes away during the start-up read and comes back as another device behind
    // the same link. The read waits for it (the splash says so), reads the channel it was at
    // again from its probe on, and goes on: every instrument of the line is connected, none
    // is taken for absent.
    void lineLostDuringStartupRead() {
        const QStringList allChannels = {"--channels", "all", "--no-drift"};
        DevLink link;
        SimRig rig;
        START_THROUGH(link, rig, allChannels);
        rig.engine.setIntervals({2000, 1, 200, 500});
        rig.engine.setAccessCode(AccessCode::fromText(QStringLiteral("1A2B")));

        // Served while the read runs: the line goes once channel 3 is being read, and a while
        // later another one is there.
        SimProcess next;
        bool nextStarted = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            const QList<SimExchange> seen = rig.sim.exchanges();
            if (seen.isEmpty() || seen.last().channel < 3)
                return;
            watch.stop();
            rig.sim.stop();
            QTimer::singleShot(600, [&] { nextStarted = next.start(allChannels) && link.pointAt(next.ptyPath()); });
        });
        watch.start(10);
        rig.t.Comm_state = 0;
        rig.engine.Timer4_Timer(); // the start-up read, in one tick
        QVERIFY(nextStarted);

        QCOMPARE(int(rig.t.Comm_state), 1);
        QCOMPARE(int(std::count(rig.t.NotConnect_flag.begin(), rig.t.NotConnect_flag.end(), 0)), kChannels);
        const QList<SimExchange> after = next.exchanges();
        QVERIFY(!after.isEmpty());
        const int resumedAt = after.first().channel;
        QVERIFY(resumedAt >= 3);
        QCOMPARE(after.first().code, QStringLiteral("0000")); // the probe of that channel
        for (int ch = resumedAt; ch < kChannels; ++ch)
            QVERIFY2(std::count_if(after.begin(), after.end(), [ch](const SimExchange &e) { return e.channel == ch; }) >= 29,
                     qPrintable(QStringLiteral("channel %1").arg(ch)));
        QVERIFY(rig.ui.splashTexts.contains(PortNotice::lineLostAtStart(link.portName())));
        QCOMPARE(rig.ui.splashTexts.last(), QString());
        QVERIFY(rig.ui.messages.isEmpty());
        QVERIFY(!rig.comm.LineLost());
    }

    // The line goes away during the start-up read and stays away: an end of the session ends
    // the wait within about one reply time-out (100 ms here), not at the end of the wait's
    // one-second pause, and the shut-down runs once, when the tick has ended.
    void endWhileWaitingForTheLine() {
        SimRig rig;
        START(rig, {"--channels", "all", "--no-drift"});
        const QString port = rig.sim.ptyPath();
        QElapsedTimer clock;
        int ends = 0;
        qint64 askedAt = -1, endedAt = -1;
        QTimer::singleShot(50, [&] { rig.sim.stop(); });
        QTimer::singleShot(250, [&] {
            askedAt = clock.elapsed();
            rig.engine.endSession([&] {
                ++ends;
                endedAt = clock.elapsed();
                rig.engine.closePortAtExit();
            });
        });
        rig.t.Comm_state = 0;
        clock.start();
        rig.engine.Timer4_Timer();
        QCOMPARE(ends, 1);
        QVERIFY(askedAt >= 0);
        QVERIFY2(endedAt - askedAt < 500, qPrintable(QStringLiteral("%1 ms").arg(endedAt - askedAt)));
        QVERIFY(rig.ui.splashTexts.contains(PortNotice::lineLostAtStart(port)));
    }
};

QTEST_GUILESS_MAIN(TstLineFaultsSim)
#include "tst_linefaults_sim.moc"
