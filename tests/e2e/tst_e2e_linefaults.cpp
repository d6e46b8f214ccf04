// The built monitor, headless, on a line that misbehaves: a channel that keeps refusing for
// seconds, and the whole line going away (the adapter unplugged) and coming back as another
// device behind the same device link. What counts is the alarm-history file of the run.
#include "DevLink.h"
#include "SettingsStore.h"
#include "SimProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include "MonitorHome.h"

using zdk::DevLink;
using zdk::SettingsStore;
using zdk::SimExchange;
using zdk::SimProcess;

namespace {

constexpr int kWaitMs = 60000;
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
    // Polls of channel ch answered positively since the log's line mark.
    static int answeredPolls(const SimProcess &sim, int ch, int mark = 0) {
        int n = 0;
        for (const SimExchange &e : sim.exchanges().mid(mark))
            n += e.channel == ch && e.command == QLatin1Char(' ') && e.reply == QLatin1String("ACK");
        return n;
    }

private slots:
    void initTestCase() {
        if (!QFileInfo(SimProcess::executable()).isExecutable() ||
            !QFileInfo(qEnvironmentVariable("ZDK_MONITOR")).isExecutable())
            QSKIP("the simulator or the monitor is not built");
        QVERIFY(home.prepare("5A3C"));
        SettingsStore store(home.iniPath());
        store.set(QStringLiteral("Port"), link.portName());
        store.set(QStringLiteral("Time_Count"), QStringLiteral("1")); // 100 ms reply time-out
    }

    void refusalsAndLostLine() {
        SimProcess sim;
        QVERIFY2(sim.start(kSimArguments), qPrintable(sim.errorString()));
        if (!link.pointAt(sim.ptyPath()))
            QSKIP("cannot create a link under /dev (the test needs root)");
        QProcess monitor;
        monitor.setProcessEnvironment(home.environment());
        monitor.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        monitor.start(qEnvironmentVariable("ZDK_MONITOR"), {});
        QVERIFY(monitor.waitForStarted());
        // Polling: channel 2's PV read more often than the start-up read does.
        QTRY_VERIFY_WITH_TIMEOUT(answeredPolls(sim, 2) > 40, kWaitMs);

        // Negative replies for seconds, then check-sum errors: one line of each kind.
        QVERIFY(sim.ok("nak 2"));
        QTest::qWait(2500);
        QVERIFY(sim.ok("checksum 2"));
        QTest::qWait(2500);
        QCOMPARE(historyLines(QStringLiteral("Negative acknowledgement")).size(), 1);
        QCOMPARE(historyLines(QStringLiteral("Checksum error")).size(), 1);
        // Answered again, then refusing again: a fresh line.
        int mark = sim.exchanges().size();
        QVERIFY(sim.ok("normal 2"));
        QTRY_VERIFY_WITH_TIMEOUT(answeredPolls(sim, 2, mark) > 0, kWaitMs);
        QVERIFY(sim.ok("nak 2"));
        QTest::qWait(1500);
        QVERIFY(sim.ok("normal 2"));
        QCOMPARE(historyLines(QStringLiteral("Negative acknowledgement")).size(), 2);
        QCOMPARE(historyLines(QStringLiteral("Checksum error")).size(), 1);
        QVERIFY(historyLines(QStringLiteral("Communication error")).isEmpty());

        // The line goes away: each channel's communication error, once.
        sim.stop();
        QTRY_COMPARE_WITH_TIMEOUT(historyLines(QStringLiteral("Communication error has occurred.")).size(), 2,
                                  kWaitMs);
        QTest::qWait(2000); // the port is tried again meanwhile, with no new line
        QCOMPARE(historyLines(QStringLiteral("Communication error has occurred.")).size(), 2);

        // It comes back as another device behind the same link: polling resumes by itself.
        SimProcess next;
        QVERIFY2(next.start(kSimArguments), qPrintable(next.errorString()));
        QVERIFY(link.pointAt(next.ptyPath()));
        QTRY_COMPARE_WITH_TIMEOUT(historyLines(QStringLiteral("Communication error has been released.")).size(), 2,
                                  kWaitMs);
        QVERIFY(answeredPolls(next, 0) > 0 && answeredPolls(next, 2) > 0);
        QCOMPARE(monitor.state(), QProcess::Running);

        monitor.terminate();
        QVERIFY(monitor.waitForFinished(30000));
        QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitor.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLineFaults)
#include "tst_e2e_linefaults.moc"
