// The end of the session in the middle of the start-up read: the built monitor, headless,
// against the simulated line whose 95 channels answer 25 ms late, so that the start-up read
// would last well over a minute. SIGTERM a few seconds into it must end the monitor through
// its shut-down path within about one exchange: the preferences saved and the alarm history
// whole.
#include "SettingsStore.h"
#include "SimProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include "MonitorHome.h"

using zdk::SettingsStore;
using zdk::SimProcess;

namespace {
// Generous for a loaded machine: the reply time-out is 300 ms, a reply comes after 25 ms.
constexpr int kEndBoundMs = 10000;
} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT

    zdk::MonitorHome home;
    SimProcess sim;

    QByteArray historyBytes() const {
        const QDir folder(home.programFolder() + QStringLiteral("/History"));
        const QStringList files = folder.entryList({QStringLiteral("*.txt")}, QDir::Files);
        QFile f(files.size() == 1 ? folder.filePath(files.first()) : QString());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() {
        if (!zdk::MonitorHome::programsBuilt())
            QSKIP("the simulator or the monitor is not built");
        QVERIFY(home.isValid() && home.makeFolders());
        QVERIFY2(sim.start({"--channels", "all", "--no-drift", "--delay", "25"}),
                 qPrintable(sim.errorString()));
        SettingsStore store(home.iniPath());
        store.set(QStringLiteral("Port"), sim.ptyPath());
        store.set(QStringLiteral("Time_Count"), QStringLiteral("3"));
        store.set(QStringLiteral("SSTAB2"), QStringLiteral("4"));
    }

    void sigtermDuringTheStartupRead() {
        QProcess monitor;
        monitor.setProcessEnvironment(home.environment());
        monitor.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        monitor.start(qEnvironmentVariable("ZDK_MONITOR"), {});
        QVERIFY(monitor.waitForStarted());

        // Well into the start-up read (it makes 95 x 41 exchanges).
        QTRY_VERIFY_WITH_TIMEOUT(sim.exchanges().size() >= 100, 60000);
        QCOMPARE(monitor.state(), QProcess::Running);
        const int seenBeforeEnd = sim.exchanges().size();
        QVERIFY2(seenBeforeEnd < 95 * 41, "the start-up read ended before the end was asked for");

        QElapsedTimer clock;
        clock.start();
        monitor.terminate();
        QVERIFY2(monitor.waitForFinished(kEndBoundMs), "the monitor did not end during its start-up read");
        const qint64 endMs = clock.elapsed();
        QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitor.exitCode(), 0);
        qInfo("ended %lld ms after SIGTERM", endMs);

        // The preferences were saved: the restored ones back, the defaults of the rest written.
        SettingsStore store(home.iniPath());
        QCOMPARE(store.get("Port"), sim.ptyPath());
        QCOMPARE(store.get("Time_Count"), QStringLiteral("3"));
        QCOMPARE(store.get("SSTAB2"), QStringLiteral("4"));
        QCOMPARE(store.get("Check1"), QStringLiteral("1"));

        // The alarm history of the run: its header, whole.
        const QByteArray history = historyBytes();
        QVERIFY(history.startsWith("\"ZDK-480 Alarm history\""));
        QVERIFY(history.endsWith("\r\n"));
        QCOMPARE(history.count('\n'), history.count("\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_e2e_sessionend.moc"
