// Files that are no regular files where the built monitor reads at start: ZDKCHART1.DAT and
// the access-code file are FIFOs (opened to read, either would hold the start-up for good).
// The monitor must start, say which files it could not read, poll, end at the end of the
// session and leave both FIFOs as they were.
#include "SettingsStore.h"
#include "SimProcess.h"
#include "SpecialFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <algorithm>

#include "MonitorHome.h"

using namespace zdk;

class TestSpecialFiles : public QObject {
    Q_OBJECT

    MonitorHome home;
    SimProcess sim;

    QString chartFile() const { return home.programFolder() + QStringLiteral("/ZDKCHART1.DAT"); }
    QString accessFile() const { return home.configDir() + QStringLiteral("/zdk480/access-code"); }

private slots:
    void initTestCase() {
        if (!MonitorHome::programsBuilt())
            QSKIP("the simulator or the monitor is not built");
        QVERIFY(home.isValid() && home.makeFolders());
        QVERIFY(QDir().mkpath(home.programFolder()));
        QVERIFY(test::makeSpecialFile(chartFile(), QStringLiteral("fifo")));
        QVERIFY(test::makeSpecialFile(accessFile(), QStringLiteral("link-fifo")));
        QVERIFY2(sim.start({"--channels", "0", "--no-drift"}), qPrintable(sim.errorString()));
        SettingsStore store(home.iniPath());
        store.set(QStringLiteral("Port"), sim.ptyPath());
        store.set(QStringLiteral("Time_Count"), QStringLiteral("1"));
    }

    void startsTellsAndPolls() {
        QProcess monitor;
        monitor.setProcessEnvironment(home.environment());
        monitor.start(qEnvironmentVariable("ZDK_MONITOR"), {});
        QVERIFY(monitor.waitForStarted());

        // Polling after the start-up read: the status word of channel 1 is asked for.
        const auto polled = [this] {
            const QList<SimExchange> log = sim.exchanges();
            return std::count_if(log.cbegin(), log.cend(), [](const SimExchange &e) {
                       return e.channel == 0 && e.command == QLatin1Char(' ') &&
                              e.code == QLatin1String("0085");
                   }) >= 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(polled(), 60000);
        QByteArray told;
        QTRY_VERIFY_WITH_TIMEOUT(
            (told += monitor.readAllStandardError(),
             told.contains(QFile::encodeName(chartFile())) && told.contains(QFile::encodeName(accessFile()))),
            30000);
        QVERIFY2(told.contains("cannot be read: it is not a regular file"), told.constData());

        monitor.terminate();
        QVERIFY(monitor.waitForFinished(30000));
        QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitor.exitCode(), 0);

        // Both left as they were.
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(chartFile()).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        QVERIFY(QFileInfo(accessFile()).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestSpecialFiles)
#include "tst_e2e_specialfiles.moc"
