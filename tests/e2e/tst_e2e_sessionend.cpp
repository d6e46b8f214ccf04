// The end of the session at the moments where the monitor waits on the line or is about to
// ask the operator something: the built monitor, headless, against the simulated line. SIGTERM
// must end it through its shut-down path within one reply time-out and a second (a bound
// kept generous for a loaded machine where the start-up read is long): the preferences saved,
// the alarm history whole, and no dialog or question opened on the way. A second signal
// during the end (Ctrl-C in a terminal, then SIGTERM from the script that started it) must
// not cut the end short: the monitor still ends with status 0.
#include "DevLink.h"
#include "SettingsStore.h"
#include "SimProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <functional>
#include <thread>

#include "MonitorHome.h"

using zdk::DevLink;
using zdk::SettingsStore;
using zdk::SimExchange;
using zdk::SimProcess;

namespace {

enum class Moment {
    StartupRead,     // in the middle of the start-up read
    LastSearchProbe, // the last address of a search that finds nothing
    LoggingResume,   // the start-up read's last probe, with a logging run to resume
    LostLineWait,    // the start-up read waiting for a line that went away
    ResumeQuestion,  // the logging resume's question open, unanswered
    Polling,         // the poll running after the start-up read
};

constexpr int kWaitMs = 90000;
const QByteArray kOpened = "zdk480-monitor: message:";

// What an earlier logging run left in the file that the resume would ask to overwrite.
const QByteArray kEarlierRun = "\"Process variable data\"\r\n"
                               "\"Date  : \",\"Time  :\",\"Ch06\",\r\n"
                               "\"1/2/24\",\"10:00:00 AM\",\"55\",\r\n";

bool isProbeOf(const SimExchange &e, int ch, const char *code) {
    return e.channel == ch && e.command == QLatin1Char(' ') && e.code == QLatin1String(code);
}

} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT

    QByteArray historyBytes(const zdk::MonitorHome &home) const {
        const QDir folder(home.programFolder() + QStringLiteral("/History"));
        const QStringList files = folder.entryList({QStringLiteral("*.txt")}, QDir::Files);
        QFile f(files.size() == 1 ? folder.filePath(files.first()) : QString());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() {
        if (!zdk::MonitorHome::programsBuilt())
            QSKIP("the simulator or the monitor is not built");
    }

    void endAtEachMoment_data() {
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<QStringList>("simArguments");
        QTest::addColumn<int>("timeCount"); // the reply time-out: 100 ms a step
        QTest::addColumn<int>("firstSignal");
        QTest::addColumn<int>("termAfterMs"); // a SIGTERM this long after the first signal; -1 none
        // 95 channels answering 25 ms late: the read would last well over a minute.
        QTest::addRow("start-up read")
            << Moment::StartupRead << QStringList{"--channels", "all", "--no-drift", "--delay", "25"} << 3
            << SIGTERM << -1;
        // One instrument on the simulated line, taken off it: all 95 addresses stay silent.
        QTest::addRow("last probe of a search that finds nothing")
            << Moment::LastSearchProbe << QStringList{"--channels", "0", "--no-drift"} << 5 << SIGTERM << -1;
        // Channel 1 absent, so the poll step after the read makes no exchange; channel 95
        // absent, so the read ends with its probe.
        QTest::addRow("last probe of the read, logging to resume")
            << Moment::LoggingResume << QStringList{"--channels", "5-93", "--no-drift"} << 5 << SIGTERM << -1;
        QTest::addRow("start-up read waiting for the lost line")
            << Moment::LostLineWait << QStringList{"--channels", "all", "--no-drift"} << 5 << SIGTERM << -1;
        QTest::addRow("the resume's question waiting for an answer")
            << Moment::ResumeQuestion << QStringList{"--channels", "0-7", "--no-drift"} << 5 << SIGTERM << -1;
        // Ctrl-C, then SIGTERM a moment later: the end is quick while the poll runs, so the
        // second signal comes while it saves, closes the port or tears the program down.
        for (int ms : {5, 10, 15, 20, 30})
            QTest::addRow("polling, SIGINT then SIGTERM %d ms later", ms)
                << Moment::Polling << QStringList{"--channels", "all", "--no-drift"} << 5 << SIGINT << ms;
    }

    void endAtEachMoment() {
        QFETCH(Moment, moment);
        QFETCH(QStringList, simArguments);
        QFETCH(int, timeCount);
        QFETCH(int, firstSignal);
        QFETCH(int, termAfterMs);
        zdk::MonitorHome home;
        QVERIFY(home.isValid() && home.makeFolders());
        SimProcess sim;
        QVERIFY2(sim.start(simArguments), qPrintable(sim.errorString()));
        DevLink link;
        QString port = sim.ptyPath();
        if (moment == Moment::LastSearchProbe)
            QVERIFY(sim.ok(QStringLiteral("absent all")));
        if (moment == Moment::LostLineWait) {
            if (!link.pointAt(sim.ptyPath()))
                QSKIP("cannot create a link under /dev (the test needs root)");
            port = link.portName();
        }

        const QString logFile = home.dataDir() + QStringLiteral("/earlier.csv");
        {
            SettingsStore store(home.iniPath());
            store.set(QStringLiteral("Port"), port);
            store.set(QStringLiteral("Time_Count"), QString::number(timeCount));
            store.set(QStringLiteral("SSTAB2"), QStringLiteral("4"));
            if (moment == Moment::LoggingResume || moment == Moment::ResumeQuestion) {
                // Logging was on at the last exit, into a new file each start: the resume
                // would ask whether to overwrite the file named.
                QFile earlier(logFile);
                QVERIFY(earlier.open(QIODevice::WriteOnly) &&
                        earlier.write(kEarlierRun) == kEarlierRun.size());
                store.set(QStringLiteral("log_start"), QStringLiteral("1"));
                store.set(QStringLiteral("Check1"), QStringLiteral("0"));
                store.set(QStringLiteral("Log_Filename"), logFile);
            }
        }

        QByteArray told; // the monitor's standard error
        QProcess monitor;
        QProcessEnvironment environment = home.environment();
        // Questions stay open, as the operator leaves them, and each is told as it opens.
        if (moment == Moment::ResumeQuestion)
            environment.insert(QStringLiteral("ZDK_AUTO_ANSWER"), QStringLiteral("wait"));
        monitor.setProcessEnvironment(environment);
        monitor.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        monitor.start(qEnvironmentVariable("ZDK_MONITOR"), {});
        QVERIFY(monitor.waitForStarted());

        // The moment: watched closely on the simulator's log (a probe lasts one time-out).
        const auto seen = [&](const std::function<bool(const SimExchange &)> &what) {
            const QList<SimExchange> log = sim.exchanges();
            return !log.isEmpty() && what(log.last());
        };
        const auto waitFor = [&](const std::function<bool()> &condition) {
            QElapsedTimer waited;
            waited.start();
            while (!condition() && waited.elapsed() < kWaitMs && monitor.state() == QProcess::Running)
                QTest::qWait(5);
            return condition();
        };
        switch (moment) {
        case Moment::StartupRead:
            QVERIFY(waitFor([&] { return sim.exchanges().size() >= 100; }));
            QVERIFY2(sim.exchanges().size() < 95 * 41,
                     "the start-up read ended before the end was asked for");
            break;
        case Moment::LastSearchProbe:
            QVERIFY(
                waitFor([&] { return seen([](const SimExchange &e) { return isProbeOf(e, 94, "0080"); }); }));
            break;
        case Moment::LoggingResume:
            QVERIFY(
                waitFor([&] { return seen([](const SimExchange &e) { return isProbeOf(e, 94, "0000"); }); }));
            break;
        case Moment::LostLineWait:
            QVERIFY(waitFor([&] { return seen([](const SimExchange &e) { return e.channel >= 3; }); }));
            sim.stop();
            QTest::qWait(1500); // the read has found the line gone and waits for it
            break;
        case Moment::ResumeQuestion:
            QVERIFY(waitFor([&] { return (told += monitor.readAllStandardError()).contains(kOpened); }));
            QTest::qWait(300);
            told += monitor.readAllStandardError();
            QCOMPARE(told.count(kOpened), 1); // the overwrite question, and nothing after it yet
            break;
        case Moment::Polling: // channel 1's PV read again after the search and the start-up read
            QVERIFY(waitFor([&] {
                const QList<SimExchange> log = sim.exchanges();
                return std::count_if(log.cbegin(), log.cend(),
                                     [](const SimExchange &e) { return isProbeOf(e, 0, "0080"); }) >= 4;
            }));
            break;
        }
        QCOMPARE(monitor.state(), QProcess::Running);

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::kill(pid_t(monitor.processId()), firstSignal), 0);
        if (termAfterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(termAfterMs));
            ::kill(pid_t(monitor.processId()), SIGTERM); // it may have ended already
        }
        const qint64 boundMs = timeCount * 100 + 1000;
        QVERIFY2(monitor.waitForFinished(30000), "the monitor did not end");
        const qint64 endMs = clock.elapsed();
        if (moment == Moment::ResumeQuestion) { // nothing opened after the end was asked for
            const QByteArray toldAfter = monitor.readAllStandardError();
            QVERIFY2(!toldAfter.contains(kOpened) && !toldAfter.contains("zdk480-monitor: file:"),
                     toldAfter.constData());
        }
        qInfo("ended %lld ms after the first signal", endMs);
        QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitor.exitCode(), 0);
        if (moment != Moment::StartupRead) // there a reply can be late on a loaded machine
            QVERIFY2(endMs < boundMs,
                     qPrintable(QStringLiteral("%1 ms, bound %2 ms").arg(endMs).arg(boundMs)));

        // The preferences were saved: the restored ones back, the defaults of the rest written.
        SettingsStore store(home.iniPath());
        QCOMPARE(store.get("Port"), port);
        QCOMPARE(store.get("Time_Count"), QString::number(timeCount));
        QCOMPARE(store.get("SSTAB2"), QStringLiteral("4"));
        QCOMPARE(store.get("Alm1color", QStringLiteral("none")), QStringLiteral("255"));
        if (moment == Moment::LoggingResume || moment == Moment::ResumeQuestion) {
            // No question was asked, or it was left unanswered: the earlier file is as it was,
            // and the resume is kept for the next start, which asks again.
            QFile earlier(logFile);
            QVERIFY(earlier.open(QIODevice::ReadOnly));
            QCOMPARE(earlier.readAll(), kEarlierRun);
            QCOMPARE(store.get("log_start"), QStringLiteral("1"));
            QCOMPARE(store.get("Log_Filename"), logFile);
            QCOMPARE(store.get("Check1"), QStringLiteral("0"));
        }

        // The alarm history of the run: its header, whole.
        const QByteArray history = historyBytes(home);
        QVERIFY(history.startsWith("\"ZDK-480 Alarm history\""));
        QVERIFY(history.endsWith("\r\n"));
        QCOMPARE(history.count('\n'), history.count("\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_e2e_sessionend.moc"
