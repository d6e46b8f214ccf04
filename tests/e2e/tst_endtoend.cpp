// The built monitor against the instrument-line simulator, headless, with data, settings
// and runtime folders of its own: start-up read, polling, a silenced channel, a second copy
// refused (in English and on a Japanese desktop), the end of the session through the shut-down
// path, and what is left on disk.
#include "SettingsStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "MonitorHome.h"

using zdk::SettingsStore;

class TestEndToEnd : public QObject {
    Q_OBJECT

    zdk::MonitorHome home;
    QProcess sim;
    QString device;


    QStringList historyFiles() const {
        return QDir(home.programFolder() + QStringLiteral("/History")).entryList({QStringLiteral("*.txt")}, QDir::Files);
    }
    QString historyText() const {
        const QStringList files = historyFiles();
        if (files.size() != 1)
            return {};
        QFile f(home.programFolder() + QStringLiteral("/History/") + files.first());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QStringList listing(const QString &root) {
        QStringList l;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            l << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()) + QLatin1Char(' ') +
                     QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
        }
        l.sort();
        return l;
    }

private slots:
    void initTestCase() {
        if (!zdk::MonitorHome::programsBuilt())
            QSKIP("the simulator or the monitor is not built");
        QVERIFY(home.isValid() && home.makeFolders());
        QFile code(home.configDir() + QStringLiteral("/zdk480/access-code"));
        QVERIFY(code.open(QIODevice::WriteOnly));
        code.write("5A3C\n");
        code.close();

        // Every channel answers (so the start-up read needs no time-outs); channel index 2
        // has alarm 1 on from the start.
        sim.setProgram(qEnvironmentVariable("ZDK_SIM"));
        sim.setArguments({"--channels", "all", "--access-code", "5A3C", "--no-drift", "--set", "2:0085=0004",
                          "--die-with-parent"});
        sim.start();
        QVERIFY(sim.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 10000);
        const QString first = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY2(first.startsWith(QLatin1String("PTY ")), qPrintable(first));
        device = first.mid(4);

        SettingsStore store(home.iniPath());
        store.set(QStringLiteral("Port"), device);
        // A time-out of 500 ms: a reply slowed by a loaded machine is not taken for silence.
        store.set(QStringLiteral("Time_Count"), QStringLiteral("5"));
        store.set(QStringLiteral("SSTAB2"), QStringLiteral("2"));
        store.set(QStringLiteral("Chname02"), QStringLiteral("Oven \"B\""));
        store.set(QStringLiteral("LogSetting_data 0"), QStringLiteral("-5"));
        store.set(QStringLiteral("LogSetting 0"), QStringLiteral("1"));
    }

    void cleanupTestCase() {
        if (sim.state() != QProcess::NotRunning) {
            sim.write("quit\n");
            if (!sim.waitForFinished(3000))
                sim.kill();
        }
    }

    void runStopAndLook() {
        QProcess monitor;
        monitor.setProcessEnvironment(home.environment());
        monitor.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        monitor.start(qEnvironmentVariable("ZDK_MONITOR"), {});
        QVERIFY(monitor.waitForStarted());

        // The start-up read enters the alarm that is already on.
        QTRY_VERIFY_WITH_TIMEOUT(historyText().contains(QLatin1String("\"Alarm 1 was turned on.\"")), 60000);

        // A channel that falls silent while polled.
        sim.write("silent 1\n");
        QTRY_VERIFY_WITH_TIMEOUT(historyText().contains(QLatin1String("Communication error has occurred.")), 30000);

        // A second copy is refused while this one runs and touches no file.
        const QStringList dataBefore = listing(home.path());
        QProcess second;
        second.setProcessEnvironment(home.environment());
        second.start(qEnvironmentVariable("ZDK_MONITOR"), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(second.readAllStandardError().contains("This software has already been started."),
                 "the second copy did not say why it ended");
        // On a Japanese desktop the copy speaks Japanese and Qt's own texts come from Qt's
        // Japanese catalogue, read at start.
        QProcessEnvironment japanese = home.environment();
        for (const char *var : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
            japanese.remove(QLatin1String(var));
        japanese.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
        second.setProcessEnvironment(japanese);
        second.start(qEnvironmentVariable("ZDK_MONITOR"), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
        const QString told = QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(told.contains(QStringLiteral("このソフトウェアは既に起動しています。")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("Qt's own texts from %1/qtbase_ja.qm")
                                   .arg(QLibraryInfo::path(QLibraryInfo::TranslationsPath))),
                 qPrintable(told));
        QStringList dataAfter = listing(home.path());
        // The first copy may have added history lines meanwhile; nothing else may change.
        const auto withoutHistory = [](QStringList l) {
            l.removeIf([](const QString &s) { return s.contains(QLatin1String("/History/His_")); });
            return l;
        };
        QCOMPARE(withoutHistory(dataAfter), withoutHistory(dataBefore));
        QCOMPARE(historyFiles().size(), 1);
        QCOMPARE(monitor.state(), QProcess::Running);

        // The end of the session: the shut-down path without the question.
        monitor.terminate();
        QVERIFY(monitor.waitForFinished(30000));
        QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitor.exitCode(), 0);

        // The alarm history of the run, line by line.
        const QStringList lines = historyText().split(QStringLiteral("\r\n"));
        QVERIFY(lines.size() >= 5);
        QVERIFY(lines.last().isEmpty()); // every line ends with CR LF
        const QRegularExpression head(QStringLiteral("^\"ZDK-480 Alarm history\",\"    Data  : \",\"\\d{4}/\\d{1,2}/\\d{1,2}\"$"));
        QVERIFY2(head.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("\"Time\",\"Channel\",\"Contain\""));
        const QString time = QStringLiteral("\"\\d{1,2}:\\d{1,2}:\\d{1,2} [AP]M\"");
        QVERIFY2(QRegularExpression(QStringLiteral("^%1,\"Ch03\",\"Alarm 1 was turned on.\"$").arg(time))
                     .match(lines[2])
                     .hasMatch(),
                 qPrintable(lines[2]));
        const QRegularExpression silent(
            QStringLiteral("^%1,\"Oven \"\"B\"\"\",\"Communication error has occurred.\"$").arg(time));
        QVERIFY2(lines.indexOf(silent) > 2, qPrintable(lines.join(QLatin1Char('\n'))));
        // Nothing ran after the end: no poll on the closed port, so no other channel fell
        // into a communication error.
        QCOMPARE(lines.filter(QStringLiteral("Communication error has occurred.")).size(), 1);
        const QString fileName = historyFiles().first();
        QVERIFY2(QRegularExpression(QStringLiteral("^His_\\d{4}_\\d{1,2}_\\d{1,2}_\\d{1,2}_\\d{1,2}\\.txt$"))
                     .match(fileName)
                     .hasMatch(),
                 qPrintable(fileName));
        for (const char *folder : {"Logging", "Setdata"})
            QVERIFY(QFileInfo(home.programFolder() + QLatin1Char('/') + QLatin1String(folder)).isDir());

        // The preferences saved at the end: restored values back, defaults written.
        SettingsStore store(home.iniPath());
        QCOMPARE(store.get("Port"), device);
        QCOMPARE(store.get("SSTab2"), QStringLiteral("2"));
        QCOMPARE(store.get("Time_Count"), QStringLiteral("5"));
        QCOMPARE(store.get("Check1"), QStringLiteral("1"));
        QCOMPARE(store.get("Alm1color"), QStringLiteral("255"));
        QCOMPARE(store.get("LogSetting 0"), QStringLiteral("1"));
        QCOMPARE(store.get("LogSetting_data 0"), QStringLiteral("-5"));
        QCOMPARE(store.get("LogSetting 2"), QStringLiteral("0"));
        QCOMPARE(store.get("LogName 0"), QStringLiteral("1"));
        QCOMPARE(store.get("LogName 94"), QStringLiteral("1"));
        QVERIFY(store.contains("Log_Filename"));
        const QStringList keys = store.names();
        QCOMPARE(keys.count(QStringLiteral("SSTAB2")), 1);
        QVERIFY(!keys.contains(QStringLiteral("SSTab2")));
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
