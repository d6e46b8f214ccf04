// scripts/run at the end of its session: end signals in any number and mix (Ctrl-C in the
// terminal, that is SIGINT to the whole process group, and INT, TERM and HUP to the script
// alone) while the monitor's end takes long. The script must keep waiting for the monitor,
// pass the signals on as it does for one, end with the monitor's own status, and end the
// simulator after the monitor, leaving nothing running.
//
// The script runs from a copy of the tree whose setup and build steps do nothing (so that the
// test touches neither the packages nor any build folder), with the built simulator and a
// stand-in monitor (runscript_monitor.cpp) that notes the signals it gets and ends when the
// test lets it.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>
#include <unistd.h>

namespace {

// One signal sent to the script: to its whole process group (Ctrl-C, a terminal's hang-up) or
// to the script alone.
struct Send {
    bool group = false;
    int sig = 0;
};

constexpr int kWaitMs = 60000;
constexpr int kGapMs = 300; // between two signals, as a hand gives them

// Field n of a process's stat after its name (0 state, 1 parent, 3 session); "" when it has gone.
QByteArray statField(const QString &pid, int n) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(n);
}

QStringList processes() {
    QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    pids.removeIf([](const QString &name) { return name.toInt() <= 0; });
    return pids;
}

// The processes still running (zombies are not) in these sessions, as "pid (name)".
QStringList runningIn(const QList<QByteArray> &sessions) {
    QStringList left;
    for (const QString &pid : processes()) {
        if (!sessions.contains(statField(pid, 3)) || statField(pid, 0) == "Z")
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        comm.open(QIODevice::ReadOnly);
        left << pid + QStringLiteral(" (") + QString::fromLocal8Bit(comm.readAll().trimmed()) + u')';
    }
    return left;
}

bool waitFor(const std::function<bool()> &condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < kWaitMs)
        QTest::qWait(20);
    return condition();
}

} // namespace

Q_DECLARE_METATYPE(QList<Send>)

class TestRunScript : public QObject {
    Q_OBJECT

    // A tree where scripts/run is the real one and setup and build do nothing; the built
    // simulator and the stand-in monitor in its build folder.
    static bool makeTree(const QString &root) {
        const QDir dir(root);
        if (!dir.mkpath(QStringLiteral("scripts")) || !dir.mkpath(QStringLiteral("build/bin")))
            return false;
        const QByteArray nothing = "#!/bin/sh\nexit 0\n";
        for (const char *step : {"setup", "build"}) {
            QFile stub(root + QStringLiteral("/scripts/") + QLatin1String(step));
            if (!stub.open(QIODevice::WriteOnly) || stub.write(nothing) != nothing.size() ||
                !stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner))
                return false;
        }
        return QFile::link(qEnvironmentVariable("ZDK_SOURCE_DIR") + QStringLiteral("/scripts/run"),
                           root + QStringLiteral("/scripts/run")) &&
               QFile::link(qEnvironmentVariable("ZDK_SIM"), root + QStringLiteral("/build/bin/zdk480-sim")) &&
               QFile::link(QStringLiteral(ZDK_STANDIN_MONITOR),
                           root + QStringLiteral("/build/bin/zdk480-monitor"));
    }

private slots:
    void initTestCase() {
        if (!QFileInfo(qEnvironmentVariable("ZDK_SIM")).isExecutable())
            QSKIP("the simulator is not built");
    }

    void endSignals_data() {
        QTest::addColumn<bool>("display");
        QTest::addColumn<QList<Send>>("sends");
        // What the monitor must have got before it ends: INT, TERM, HUP at least this often.
        QTest::addColumn<QList<int>>("got");
        QTest::addColumn<int>("status"); // the monitor's own exit status

        // The terminal's SIGINT reaches the monitor in the script's group itself; the script
        // passes one on when the monitor still runs 3 s after the first.
        QTest::addRow("display, Ctrl-C twice")
            << true << QList<Send>{{true, SIGINT}, {true, SIGINT}} << QList<int>{3, 0, 0} << 0;
        QTest::addRow("display, SIGINT to the script twice")
            << true << QList<Send>{{false, SIGINT}, {false, SIGINT}} << QList<int>{1, 0, 0} << 0;
        QTest::addRow("display, TERM twice, its own status")
            << true << QList<Send>{{false, SIGTERM}, {false, SIGTERM}} << QList<int>{0, 2, 0} << 3;
        QTest::addRow("display, the terminal hangs up")
            << true << QList<Send>{{true, SIGHUP}} << QList<int>{0, 0, 2} << 0;
        QTest::addRow("display, mixed")
            << true
            << QList<Send>{{true, SIGINT}, {false, SIGTERM}, {false, SIGHUP}, {true, SIGINT}, {false, SIGINT}}
            << QList<int>{3, 1, 1} << 0;
        // Under xvfb-run the monitor is in a session of its own: each signal is passed on.
        QTest::addRow("Xvfb, Ctrl-C twice and TERM")
            << false << QList<Send>{{true, SIGINT}, {true, SIGINT}, {false, SIGTERM}} << QList<int>{2, 1, 0}
            << 0;
    }

    void endSignals() {
        QFETCH(bool, display);
        QFETCH(QList<Send>, sends);
        QFETCH(QList<int>, got);
        QFETCH(int, status);
        if (!display && QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QSKIP("xvfb-run is not installed");
        QTemporaryDir tree;
        QVERIFY(tree.isValid() && makeTree(tree.path()));
        const QString home = tree.filePath(QStringLiteral("home"));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("DISPLAY"));
        if (display) // the stand-in opens no window
            env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        env.insert(QStringLiteral("ZDK_BUILD_DIR"), tree.filePath(QStringLiteral("build")));
        env.insert(QStringLiteral("ZDK_RUN_HOME"), home);
        QProcess script;
        script.setProcessEnvironment(env);
        script.setProcessChannelMode(QProcess::MergedChannels);
        // Its own session and process group, as a shell in a terminal starts it.
        script.setChildProcessModifier([] { ::setsid(); });
        script.start(tree.filePath(QStringLiteral("scripts/run")), {});
        QVERIFY(script.waitForStarted());
        const auto scriptPid = pid_t(script.processId());
        const QByteArray said = "\nthe script said:\n";

        const auto monitorLog = [&] {
            QFile log(home + QStringLiteral("/monitor.log"));
            return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        };
        // Waits for a condition while the script runs; the condition then.
        const auto whileRunning = [&](const std::function<bool()> &condition) {
            waitFor([&] { return condition() || script.state() != QProcess::Running; });
            return condition();
        };
        QVERIFY2(whileRunning([&] { return monitorLog().contains("started"); }),
                 (said + script.readAll()).constData());
        // Every process of the run: in the script's session, or in one of its children's own.
        QList<QByteArray> sessions{QByteArray::number(scriptPid)};
        for (const QString &pid : processes())
            if (statField(pid, 1) == QByteArray::number(scriptPid))
                sessions << pid.toLatin1();

        for (qsizetype i = 0; i < sends.size(); ++i) {
            if (i > 0)
                QTest::qWait(kGapMs);
            QCOMPARE(::kill(sends[i].group ? -scriptPid : scriptPid, sends[i].sig), 0);
        }
        const auto count = [&](const char *name) {
            return int(monitorLog().split('\n').count(QByteArray(name)));
        };
        const auto reached = [&] {
            return count("INT") >= got[0] && count("TERM") >= got[1] && count("HUP") >= got[2];
        };
        QVERIFY2(whileRunning(reached), (monitorLog() + said + script.readAll()).constData());
        QVERIFY2(script.state() == QProcess::Running, "the script ended before the monitor");

        QSaveFile end(home + QStringLiteral("/monitor.end"));
        QVERIFY(end.open(QIODevice::WriteOnly) && end.write(QByteArray::number(status)) > 0 && end.commit());
        QVERIFY(script.waitForFinished(kWaitMs));
        QCOMPARE(script.exitStatus(), QProcess::NormalExit);
        QCOMPARE(script.exitCode(), status);
        QVERIFY2(monitorLog().endsWith("line present\n"), monitorLog().constData());
        QVERIFY2(waitFor([&] { return runningIn(sessions).isEmpty(); }),
                 qPrintable(runningIn(sessions).join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_e2e_runscript.moc"
