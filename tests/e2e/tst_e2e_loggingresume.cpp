// Logging that ran when the monitor last ended resumes at the next start: the built monitor,
// headless, with data, settings and runtime folders of its own, against the simulated line
// with channels 1..3 answering. The settings store says logging was on, every second, into a
// file that already holds an earlier run; the monitor must append a new header block and a
// record a second, show a silent channel as an empty field, and keep logging on for the next
// start when the session ends.
#include "SettingsStore.h"
#include "SimProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "MonitorHome.h"

using zdk::SettingsStore;
using zdk::SimProcess;

namespace {

constexpr int kWaitMs = 60000;

// What the earlier run left in the file; it must stay as it is, byte for byte.
const QByteArray kEarlierRun = "\"Process variable data\"\r\n"
                               "\"Date  : \",\"Time  :\",\"Ch01\",\r\n"
                               "\"1/2/24\",\"10:00:00 AM\",\"55\",\r\n";

// A record: date, time, then channel 1..3; channel 2 may be empty (communication error).
const QRegularExpression
    kRecord(QStringLiteral("^\"[^\",]+\",\"[^\",]+\",\"(-?\\d+)\",\"(-?\\d*)\",\"(-?\\d+)\",$"));

} // namespace

class TestLoggingResume : public QObject {
    Q_OBJECT

    zdk::MonitorHome home;
    SimProcess sim;

    QString logFile() const { return home.dataDir() + QStringLiteral("/runs/oven line.csv"); }

    QByteArray logBytes() const {
        QFile f(logFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The lines the monitor added after the earlier run (each without its CR LF).
    QStringList newLines() const {
        const QByteArray bytes = logBytes();
        if (!bytes.startsWith(kEarlierRun))
            return {};
        QStringList lines = QString::fromUtf8(bytes.mid(kEarlierRun.size())).split(QStringLiteral("\r\n"));
        lines.removeLast(); // after the last CR LF, or a line still being written
        return lines;
    }
    QStringList records() const { return newLines().mid(2).filter(kRecord); }
    int recordsWithSilentChannel2() const {
        int n = 0;
        for (const QString &r : records()) {
            const auto m = kRecord.match(r);
            n += m.captured(2).isEmpty() ? 1 : 0;
        }
        return n;
    }

private slots:
    void initTestCase() {
        if (!QFileInfo(SimProcess::executable()).isExecutable() ||
            !QFileInfo(qEnvironmentVariable("ZDK_MONITOR")).isExecutable())
            QSKIP("the simulator or the monitor is not built");
        QVERIFY(home.isValid());
        for (const char *d : {"data/runs", "config/zdk480", "runtime"})
            QVERIFY(QDir(home.path()).mkpath(QLatin1String(d)));
        QVERIFY(QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner |
                                                                    QFileDevice::WriteOwner |
                                                                    QFileDevice::ExeOwner));
        QFile code(home.configDir() + QStringLiteral("/zdk480/access-code"));
        QVERIFY(code.open(QIODevice::WriteOnly));
        code.write("5A3C\n");
        code.close();
        QFile earlier(logFile());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(kEarlierRun);
        earlier.close();

        // Channels 1..3 with PVs of their own; nothing moves by itself.
        QVERIFY2(sim.start({"--channels", "0,1,2", "--access-code", "5A3C", "--no-drift", "--set",
                            "0:0080=0064", "--set", "1:0080=00FA", "--set", "2:0080=FFF6"}),
                 qPrintable(sim.errorString()));

        // Logging was on at the last exit: every second, continued into the earlier file,
        // channel 1..3 ticked (channel 4 too, but it does not answer).
        SettingsStore store(home.iniPath());
        store.set(QStringLiteral("Port"), sim.ptyPath());
        // A time-out of 500 ms: a reply slowed by a loaded machine is not taken for silence.
        store.set(QStringLiteral("Time_Count"), QStringLiteral("5"));
        store.set(QStringLiteral("log_start"), QStringLiteral("1"));
        store.set(QStringLiteral("Log_Filename"), logFile());
        store.set(QStringLiteral("Logtim"), QStringLiteral("0"));
        store.set(QStringLiteral("Check1"), QStringLiteral("1"));
        for (int ch = 0; ch < 4; ++ch)
            store.set(QStringLiteral("LogName %1").arg(ch), QStringLiteral("1"));
        store.set(QStringLiteral("Chname02"), QStringLiteral("Zone \"B\""));
    }

    void resumesAndRecordsUntilTheEnd() {
        QProcess monitor;
        monitor.setProcessEnvironment(home.environment());
        monitor.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        monitor.start(qEnvironmentVariable("ZDK_MONITOR"), {});
        QVERIFY(monitor.waitForStarted());

        // The start-up state resumes logging: a header block, then a record a second.
        QTRY_VERIFY_WITH_TIMEOUT(records().size() >= 3, kWaitMs);
        QCOMPARE(recordsWithSilentChannel2(), 0);

        // Channel 2 (index 1) falls silent: its column goes empty while the others go on.
        QVERIFY(sim.ok(QStringLiteral("silent 1")));
        QTRY_VERIFY_WITH_TIMEOUT(recordsWithSilentChannel2() >= 1, kWaitMs);
        QCOMPARE(monitor.state(), QProcess::Running);

        // The end of the session: the shut-down path without the question.
        monitor.terminate();
        QVERIFY(monitor.waitForFinished(30000));
        QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitor.exitCode(), 0);

        // The file: the earlier run untouched, then one header block and the records, every
        // line ended by CR LF and nothing after the last one.
        const QByteArray bytes = logBytes();
        QVERIFY(bytes.startsWith(kEarlierRun));
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        const QStringList lines = newLines();
        QVERIFY(lines.size() >= 2 + 4);
        QCOMPARE(lines[0], QStringLiteral("\"Process variable data\""));
        QCOMPARE(lines[1], QStringLiteral("\"Date  : \",\"Time  :\",\"Ch01\",\"Zone \"\"B\"\"\",\"Ch03\","));
        const QStringList recordLines = lines.mid(2);
        QCOMPARE(recordLines.filter(kRecord), recordLines); // nothing but records after the header

        // Numbers as the displays show them; the silent channel empty, the others go on.
        QStringList channel2;
        for (const QString &r : recordLines) {
            const auto m = kRecord.match(r);
            channel2 << m.captured(2);
            QCOMPARE(m.captured(1), QStringLiteral("100"));
            QCOMPARE(m.captured(3), QStringLiteral("-10"));
        }
        // Channel 2 answered until it fell silent, and stayed empty from then on.
        const qsizetype firstEmpty = channel2.indexOf(QString());
        QVERIFY(firstEmpty >= 3);
        for (qsizetype i = 0; i < channel2.size(); ++i)
            QCOMPARE(channel2[i], i < firstEmpty ? QStringLiteral("250") : QString());

        // Logging stays on for the next start; the run's set-up is saved as it was.
        SettingsStore store(home.iniPath());
        QCOMPARE(store.get("log_start"), QStringLiteral("1"));
        QCOMPARE(store.get("Log_Filename"), logFile());
        QCOMPARE(store.get("Logtim"), QStringLiteral("0"));
        QCOMPARE(store.get("Check1"), QStringLiteral("1"));
        for (int ch = 0; ch < 3; ++ch)
            QCOMPARE(store.get(QStringLiteral("LogName %1").arg(ch)), QStringLiteral("1"));
        QCOMPARE(store.get("LogName 3"), QStringLiteral("0")); // not answering: unticked at start
    }
};

QTEST_GUILESS_MAIN(TestLoggingResume)
#include "tst_e2e_loggingresume.moc"
