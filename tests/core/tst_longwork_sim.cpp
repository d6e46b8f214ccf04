// Long work inside one tick against the simulated line (reply time-out 100 ms): the start-up
// read of slow channels, the address search over silent addresses, a 28-item write of a series
// and a re-read to a channel that has just fallen silent. While each runs, timers and other
// events keep being served; no other tick starts in between; and an end of the session asked
// for in the middle stops the job at its next exchange and runs the shut-down once the tick
// has ended. (Own program: the jobs wait for the simulator's replies and time-outs.)
#include "EngineRig.h"
#include "LineWait.h"
#include "SimRig.h"
#include "StringTable.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {

enum class Job { StartupRead, AddressSearch, SeriesWrite, ReRead };

// The end is asked for this long after the start; every job lasts several seconds.
constexpr int kEndAfterMs = 600;
// Generous bounds for a loaded machine: events are served every 75 ms or so, and the end
// comes after at most one more exchange (100 ms time-out).
constexpr qint64 kServedGapBoundMs = 1000;
constexpr qint64 kEndBoundMs = 5000;

} // namespace

class TstLongWorkSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code");
        setLanguage(Language::English);
    }

    void endDuringLongWork_data() {
        QTest::addColumn<Job>("job");
        QTest::addColumn<QStringList>("simArguments");
        QTest::addRow("start-up read, replies 30 ms late")
            << Job::StartupRead << QStringList{"--channels", "all", "--no-drift", "--delay", "30"};
        QTest::addRow("address search, one instrument at the last address")
            << Job::AddressSearch << QStringList{"--channels", "94", "--no-drift"};
        QTest::addRow("28-item write of a series to a silent channel")
            << Job::SeriesWrite << QStringList{"--channels", "0-1", "--no-drift"};
        QTest::addRow("re-read of a channel that has fallen silent")
            << Job::ReRead << QStringList{"--channels", "0-1", "--no-drift"};
    }

    void endDuringLongWork() {
        QFETCH(Job, job);
        QFETCH(QStringList, simArguments);
        SimRig rig;
        QVERIFY2(rig.sim.start(simArguments), qPrintable(rig.sim.errorString()));
        rig.store.set(QStringLiteral("Port"), rig.sim.ptyPath());
        rig.t.Timeout_no = 1;
        rig.engine.setAccessCode(AccessCode::fromText(QStringLiteral("1A2B")));
        if (job == Job::SeriesWrite || job == Job::ReRead)
            QVERIFY(rig.sim.ok(QStringLiteral("silent 1")));

        QElapsedTimer clock;
        // A zero-time timer: its gaps are the stretches in which no event was served.
        qint64 lastPulse = 0, widestGap = 0;
        int pulses = 0;
        QTimer pulse;
        pulse.setInterval(0);
        connect(&pulse, &QTimer::timeout, [&] {
            widestGap = std::max(widestGap, clock.elapsed() - lastPulse);
            lastPulse = clock.elapsed();
            ++pulses;
        });
        // The end of the session in the middle of the job; the shut-down closes the port.
        int ends = 0, exchangesAtEnd = 0;
        qint64 askedAt = -1, endedAt = -1;
        bool endedWhileServing = false;
        int markAtAsk = 0;
        QTimer::singleShot(kEndAfterMs, [&] {
            pulse.stop();
            askedAt = clock.elapsed();
            markAtAsk = rig.mark();
            rig.engine.endSession([&] {
                ++ends;
                endedAt = clock.elapsed();
                endedWhileServing = LineWait::serving();
                exchangesAtEnd = rig.mark();
                rig.engine.closePortAtExit();
            });
        });

        const int mark = rig.mark();
        clock.start();
        pulse.start();
        rig.engine.communicate(); // the search (the whole job in the search case), then the main loop
        ReqWait seriesResult = ReqWait::Done;
        switch (job) {
        case Job::StartupRead: // the first tick reads every channel
        case Job::AddressSearch:
            break;
        case Job::SeriesWrite:
            rig.connectOnly({0, 1});
            postSeriesWrite(rig.t, 3, 1);
            seriesResult = rig.engine.waitReqIdle();
            break;
        case Job::ReRead:
            rig.connectOnly({0, 1});
            rig.t.ReRead_ch = 1;
            rig.t.Comm_state = 5;
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(ends > 0, 30000);

        // Events were served all along the job, until the end was asked for.
        QVERIFY2(askedAt >= kEndAfterMs, "the job ended before the end was asked for");
        QVERIFY2(pulses >= 3, qPrintable(QString::number(pulses)));
        QVERIFY2(widestGap < kServedGapBoundMs,
                 qPrintable(QStringLiteral("no event for %1 ms").arg(widestGap)));
        // The end: once, after the tick, at the next exchange boundary.
        QCOMPARE(ends, 1);
        QVERIFY(!endedWhileServing);
        QVERIFY2(endedAt - askedAt < kEndBoundMs, qPrintable(QString::number(endedAt - askedAt)));
        QVERIFY2(exchangesAtEnd - markAtAsk <= 1, qPrintable(QString::number(exchangesAtEnd - markAtAsk)));
        QVERIFY(!rig.engine.mainLoopRunning());
        QCOMPARE(rig.mark(), exchangesAtEnd);
        // No tick came in between: the job's exchanges go through the channels in order (a
        // poll step would read channel 0 again).
        int last = -1;
        for (const SimExchange &e : rig.since(mark)) {
            QVERIFY2(e.channel >= last, qPrintable(SimRig::text(rig.since(mark)).join(QLatin1Char('\n'))));
            last = e.channel;
        }

        switch (job) {
        case Job::StartupRead:
            QCOMPARE(rig.ui.calls.count(QStringLiteral("showMain")), 0); // the read did not go on
            break;
        case Job::AddressSearch:
            QCOMPARE(rig.ui.commDialogShown, 0);
            QCOMPARE(int(rig.t.Found_flag), 0);
            break;
        case Job::SeriesWrite:
            // The series ends without a message; nothing waits for the channel any more.
            QCOMPARE(seriesResult, ReqWait::Ended);
            QCOMPARE(int(rig.t.Req_busy), 0);
            QCOMPARE(rig.ui.messages, QStringList());
            break;
        case Job::ReRead:
            break;
        }
    }

    // A request taken while a wait serves events waits for the running job; a second one,
    // outside that wait (the job stuck in a step that is not a wait on the line), ends the
    // program at once, and the first is not run as well when the job's tick ends.
    void repeatedEndRequest() {
        EngineRig rig;
        rig.connectOnly({0});
        int first = 0, second = 0;
        QTimer::singleShot(0, [&] { rig.engine.endSession([&] { ++first; }); });
        LineWait::pause(60);
        QCOMPARE(first, 0);
        rig.engine.endSession([&] { ++second; });
        QCOMPARE(second, 1);
        rig.tick(); // stops at its exchange
        QCOMPARE(first, 0);
        QVERIFY(rig.line.calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstLongWorkSim)
#include "tst_longwork_sim.moc"
