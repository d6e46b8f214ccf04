// The built monitor, headless, on a line that misbehaves: a channel that keeps refusing for
// seconds, a channel whose recovery probe meets a spoiled reply, and the whole line going away
// (the adapter unplugged) and coming back as another device behind the same device link. What
// counts is the alarm-history file of the run.
#include "DevLink.h"
#include "SettingsStore.h"
#include "SimProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include "MonitorHome.h"

using zdk::DevLink;
using zdk::SettingsStore;
using zdk::SimExchange;
using zdk::SimProcess;

namespace {

constexpr int kWaitMs = 60000;
const QString kOccurred = QStringLiteral("Communication error has occurred.");
const QString kReleased = QStringLiteral("Communication error has been released.");
const QStringList kSimArguments = {"--channels", "0,2", "--access-code", "5A3C", "--no-drift"};

} // namespace

class TestLineFaults : public QObject {
    Q_OBJECT

    zdk::MonitorHome home;
    DevLink link;

    // The lines of this run's history file that hold text.
    QStringList historyLines(const QString &text) const {
        const QStringList files = QDir(home.programFolder() + QStringLiteral("/History"))
                                      .entryList({QStringLiteral("*.txt")}, QDir::Files);
        if (files.size() != 1)
            return {};
        QFile f(home.programFolder() + QStringLiteral("/History/") + files.first());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")).filter(text);
    }
    // Polls of channel ch since the log's line mark: answered positively, or met by the fault.
    static int polls(const SimProcess &sim, int ch, const QString &fault = {}, int mark = 0) {
        int n = 0;
        for (const SimExchange &e : sim.exchanges().mid(mark))
            n += e.channel == ch && e.command == QLatin1Char(' ') &&
                 (fault.isEmpty() ? e.reply == QLatin1String("ACK") : e.fault == fault);
        return n;
    }
    bool startMonitor(QProcess &monitor) const {
        monitor.setProcessEnvironment(home.environment());
        monitor.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        monitor.start(qEnvironmentVariable("ZDK_MONITOR"), {});
        return monitor.waitForStarted();
    }
    // Channel 2 refuses for a few seconds and at least `times` polls.
    static void refuseFor(SimProcess &sim, const QString &fault, int times) {
        const int mark = sim.exchanges().size();
        QVERIFY(sim.ok(fault + QStringLiteral(" 2")));
        QTest::qWait(2000);
        QTRY_VERIFY_WITH_TIMEOUT(polls(sim, 2, fault, mark) >= times, kWaitMs);
    }

private slots:
    void initTestCase() {
        if (!QFileInfo(SimProcess::executable()).isExecutable() ||
            !QFileInfo(qEnvironmentVariable("ZDK_MONITOR")).isExecutable())
            QSKIP("the simulator or the monitor is not built");
        QVERIFY(home.prepare("5A3C"));
        SettingsStore store(home.iniPath());
        store.set(QStringLiteral("Port"), link.portName());
        store.set(QStringLiteral("Time_Count"), QStringLiteral("5")); // 500 ms: a loaded machine is no silent line
    }

    // Each run writes a history file of its own (two runs within a minute share its name).
    void init() {
        QDir history(home.programFolder() + QStringLiteral("/History"));
        for (const QString &name : history.entryList(QDir::Files))
            QVERIFY(history.remove(name));
    }

    // Channel 3 falls silent for a while and answers again; its first recovery probe meets
    // check-sum errors. It is probed again once its polls have been answered for three more
    // recovery ticks, and its communication error is released soon after the line is healthy.
    void recoveryAfterSpoiledProbe() {
        SimProcess sim;
        QVERIFY2(sim.start({"--channels", "0-7", "--access-code", "5A3C", "--no-drift"}), qPrintable(sim.errorString()));
        if (!link.pointAt(sim.ptyPath()))
            QSKIP("cannot create a link under /dev (the test needs root)");
        QProcess monitor;
        QVERIFY(startMonitor(monitor));
        QTRY_VERIFY_WITH_TIMEOUT(polls(sim, 2) > 40, kWaitMs);

        QVERIFY(sim.ok("silent 2"));
        QTRY_VERIFY_WITH_TIMEOUT(!historyLines(kOccurred).filter("\"Ch03\"").isEmpty(), kWaitMs);
        QTest::qWait(2000);
        QVERIFY(sim.ok("normal 2"));
        QTest::qWait(1500);
        QVERIFY(sim.ok("checksum 2"));
        QTest::qWait(3500);
        QVERIFY(historyLines(kReleased).filter("\"Ch03\"").isEmpty()); // every probe so far was spoiled
        QVERIFY(sim.ok("normal 2"));
        QElapsedTimer healthy;
        healthy.start();
        QTRY_VERIFY_WITH_TIMEOUT(!historyLines(kReleased).filter("\"Ch03\"").isEmpty(), 10000);
        qInfo("released %lld ms after the line was healthy", healthy.elapsed());
        QVERIFY2(healthy.elapsed() < 6000, qPrintable(QString::number(healthy.elapsed())));
        QCOMPARE(historyLines(kOccurred).size(), historyLines(kReleased).size());

        monitor.terminate();
        QVERIFY(monitor.waitForFinished(30000));
        QCOMPARE(monitor.exitCode(), 0);
    }

    // Channels silent beside one that answers again: each poll of a silent channel waits out
    // the 200 ms time-out, so nearly every recovery tick falls due while a poll waits. The
    // ticks keep coming all the same, and the channel's error is released three ticks after
    // its polls are answered again.
    void recoveryBesideSilentChannels_data() {
        QTest::addColumn<QList<int>>("silent");   // channel indexes silent to the end
        QTest::addColumn<int>("recovering");      // silent until its error entry, then answering
        QTest::addRow("seven silent, one answers again") << QList<int>{2, 3, 4, 5, 6, 7} << 1;
        QTest::addRow("one other silent") << QList<int>{5} << 2;
    }

    void recoveryBesideSilentChannels() {
        QFETCH(QList<int>, silent);
        QFETCH(int, recovering);
        SettingsStore(home.iniPath()).set(QStringLiteral("Time_Count"), QStringLiteral("2"));
        const auto restore = qScopeGuard(
            [this] { SettingsStore(home.iniPath()).set(QStringLiteral("Time_Count"), QStringLiteral("5")); });
        SimProcess sim;
        QVERIFY2(sim.start({"--channels", "0-7", "--access-code", "5A3C", "--no-drift"}), qPrintable(sim.errorString()));
        if (!link.pointAt(sim.ptyPath()))
            QSKIP("cannot create a link under /dev (the test needs root)");
        QProcess monitor;
        QVERIFY(startMonitor(monitor));
        QTRY_VERIFY_WITH_TIMEOUT(polls(sim, 7) > 7, kWaitMs);

        const auto name = [](int ch) { return QStringLiteral("\"Ch%1\"").arg(ch + 1, 2, 10, QLatin1Char('0')); };
        for (int ch : silent + QList<int>{recovering})
            QVERIFY(sim.ok(QStringLiteral("silent %1").arg(ch)));
        for (int ch : silent + QList<int>{recovering})
            QTRY_VERIFY_WITH_TIMEOUT(!historyLines(kOccurred).filter(name(ch)).isEmpty(), kWaitMs);
        QTest::qWait(2000);
        const int mark = sim.exchanges().size();
        QVERIFY(sim.ok(QStringLiteral("normal %1").arg(recovering)));
        QElapsedTimer answering;
        answering.start();
        QTRY_VERIFY_WITH_TIMEOUT(!historyLines(kReleased).filter(name(recovering)).isEmpty(), 20000);
        qInfo("released %lld ms after the channel answered again", answering.elapsed());
        QVERIFY2(answering.elapsed() < 6000, qPrintable(QString::number(answering.elapsed())));
        QVERIFY(polls(sim, recovering, {}, mark) > 0);
        QVERIFY(polls(sim, 0, {}, mark) > 0); // the answering channels are polled meanwhile
        QCOMPARE(historyLines(kReleased).size(), 1); // the silent channels stay in error

        monitor.terminate();
        QVERIFY(monitor.waitForFinished(30000));
        QCOMPARE(monitor.exitCode(), 0);
    }

    void refusalsAndLostLine() {
        SimProcess sim;
        QVERIFY2(sim.start(kSimArguments), qPrintable(sim.errorString()));
        if (!link.pointAt(sim.ptyPath()))
            QSKIP("cannot create a link under /dev (the test needs root)");
        QProcess monitor;
        QVERIFY(startMonitor(monitor));
        // Polling: channel 2's PV read more often than the start-up read does.
        QTRY_VERIFY_WITH_TIMEOUT(polls(sim, 2) > 40, kWaitMs);

        // Negative replies for seconds, then check-sum errors: one line of each kind.
        refuseFor(sim, QStringLiteral("nak"), 20);
        refuseFor(sim, QStringLiteral("checksum"), 20);
        QCOMPARE(historyLines(QStringLiteral("Negative acknowledgement")).size(), 1);
        QCOMPARE(historyLines(QStringLiteral("Checksum error")).size(), 1);
        // Answered again, then refusing again: a fresh line.
        const int mark = sim.exchanges().size();
        QVERIFY(sim.ok("normal 2"));
        QTRY_VERIFY_WITH_TIMEOUT(polls(sim, 2, {}, mark) > 0, kWaitMs);
        refuseFor(sim, QStringLiteral("nak"), 5);
        QVERIFY(sim.ok("normal 2"));
        QCOMPARE(historyLines(QStringLiteral("Negative acknowledgement")).size(), 2);
        QCOMPARE(historyLines(QStringLiteral("Checksum error")).size(), 1);

        // The line goes away: each channel's communication error, once. (A reply late on a
        // busy machine may have cost a channel a short error before; it was released.)
        const int before = historyLines(kOccurred).size();
        sim.stop();
        QTRY_COMPARE_WITH_TIMEOUT(historyLines(kOccurred).size(), before + 2, kWaitMs);
        QTest::qWait(2000); // the port is tried again meanwhile, with no new line
        QCOMPARE(historyLines(kOccurred).size(), before + 2);
        for (const char *name : {"\"Ch01\"", "\"Ch03\""})
            QVERIFY(!historyLines(kOccurred).filter(QLatin1String(name)).isEmpty());

        // It comes back as another device behind the same link: polling resumes by itself and
        // every error is released.
        SimProcess next;
        QVERIFY2(next.start(kSimArguments), qPrintable(next.errorString()));
        QVERIFY(link.pointAt(next.ptyPath()));
        QTRY_COMPARE_WITH_TIMEOUT(historyLines(kReleased).size(), historyLines(kOccurred).size(), kWaitMs);
        QVERIFY(polls(next, 0) > 0 && polls(next, 2) > 0);
        QCOMPARE(monitor.state(), QProcess::Running);

        monitor.terminate();
        QVERIFY(monitor.waitForFinished(30000));
        QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitor.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLineFaults)
#include "tst_e2e_linefaults.moc"
