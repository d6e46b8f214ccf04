// Start-up and shut-down of the core: folders, this run's history file, the order of the
// start-up steps, the exit question, the single running copy.
#include "CoreWorld.h"
#include "MessageIds.h"
#include "Startup.h"
#include "StringTable.h"

#include <QtTest>

#include <cerrno>

using namespace zdk;

class TestStartup : public QObject {
    Q_OBJECT

    struct World : CoreWorld {
        std::unique_ptr<Startup> startup;
        QStringList hooks;

        World() {
            clock = QDateTime(QDate(2024, 1, 1), QTime(0, 5, 0));
            startup = std::make_unique<Startup>(t, ui, *hist, *prefs);
            startup->setClock([this] { return clock; });
            startup->setHooks({[this] {
                                   hooks << QStringLiteral("communicate");
                                   ui.calls << QStringLiteral("communicate");
                               },
                               [this] { hooks << QStringLiteral("closePort"); },
                               [this](int code) { hooks << QStringLiteral("quit %1").arg(code); }});
        }
        QString program() const { return dir.filePath(QStringLiteral("program")); }
    };

    QString savedCwd;

private slots:
    void initTestCase() {
        setLanguage(Language::English);
        savedCwd = QDir::currentPath();
    }
    void cleanup() { QDir::setCurrent(savedCwd); }

    // Folders made in a fresh program folder, then left alone when present; a new month
    // gets its folder inside the year folder, a new year its own.
    void folders() {
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(Startup::makeFolders(root, QDate(2024, 12, 31)));
        for (const char *f : {"Logging/2024/12", "History", "Setdata"})
            QVERIFY2(QFileInfo(QDir(root).filePath(f)).isDir(), f);
        QFile marker(QDir(root).filePath("History/keep.txt"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QVERIFY(Startup::makeFolders(root, QDate(2024, 12, 1)));
        QVERIFY(marker.exists());
        QVERIFY(Startup::makeFolders(root, QDate(2025, 1, 1)));
        QVERIFY(QFileInfo(QDir(root).filePath("Logging/2025/01")).isDir());
        QVERIFY(QFileInfo(QDir(root).filePath("Logging/2024/12")).isDir());
    }

    // A file where a folder should be is not replaced; the other folders are still made.
    void folderBlockedByFile() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("History"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!Startup::makeFolders(dir.path(), QDate(2024, 5, 6)));
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
        QVERIFY(QFileInfo(dir.filePath("Logging/2024/05")).isDir());
        QVERIFY(QFileInfo(dir.filePath("Setdata")).isDir());
    }

    // The start-up in order: history file, splash, preferences, chart settings, then the
    // communication last; the program folder is the current folder afterwards.
    void mainInOrder() {
        World w;
        QVERIFY(QDir().mkpath(w.program()));
        w.t.Hist_row = 50;
        w.t.SearchFail_flag = -1;
        Startup::beforeMainWindow(w.t);
        Startup::formLoad(w.t);
        w.startup->Main(w.program());
        QCOMPARE(w.t.Set_item, int16_t(10));
        QCOMPARE(w.t.Para_code[0], QStringLiteral("0080"));
        QCOMPARE(w.t.Para_code[37], QStringLiteral("0047"));
        QCOMPARE(w.t.Para_code[38], QStringLiteral("0070"));
        QCOMPARE(w.t.Hist_row, int16_t(1));
        QCOMPARE(w.t.SearchFail_flag, int16_t(0));
        QCOMPARE(QDir::currentPath(), QDir(w.program()).canonicalPath());
        QCOMPARE(w.hist->Hist_file(), QDir(w.program()).filePath("History/His_2024_1_1_0_5.txt"));
        QVERIFY(QFileInfo(w.program() + "/Logging/2024/01").isDir());
        QVERIFY(QFileInfo(w.program() + "/Setdata").isDir());
        QFile f(w.hist->Hist_file());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("\"ZDK-480 Alarm history\",\"    Data  : \",\"2024/1/1\"\r\n"));

        const QStringList c = w.ui.calls;
        QCOMPARE(c.first(), QStringLiteral("splashShow"));
        QVERIFY(c.indexOf("port|COM1") > c.indexOf("splashShow"));
        QVERIFY(c.indexOf("chartLoadSettings") > c.indexOf("tab3name|0"));
        QCOMPARE(c.last(), QStringLiteral("communicate"));
        QCOMPARE(c.indexOf("chartLoadSettings"), c.size() - 2);
    }

    // A start whose history file cannot be made goes on to the communication.
    void mainWithoutHistoryFolder() {
        World w;
        QVERIFY(QDir().mkpath(w.program()));
        QFile blocker(w.program() + "/History");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        w.startup->Main(w.program());
        QCOMPARE(w.hooks, QStringList{"communicate"});
        w.hist->History_Write(QStringLiteral("NAK"), 0, 0);
        QCOMPARE(w.ui.posted.size(), 1);
    }

    void exitQuestion_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("answered No") << false;
        QTest::newRow("answered Yes") << true;
    }
    // Preferences saved before the question; the question and its beep; Yes closes the
    // port and ends, No leaves everything running.
    void exitQuestion() {
        QFETCH(bool, yes);
        World w;
        w.ui.answer = yes ? MsgResult::Yes : MsgResult::No;
        w.ui.logInterval = 12;
        QCOMPARE(w.startup->Form_Unload(), yes);
        QCOMPARE(w.store->get("Logtim"), QStringLiteral("12"));
        const QStringList expected = {
            "setStatusPanel|1|",
            QStringLiteral("messageBox|Do you want to close the program?|ZDK-480 Monitoring software|%1|%2")
                .arg(int(MsgButtons::YesNo))
                .arg(int(MsgIcon::Warning)),
            "beep"};
        QCOMPARE(w.ui.calls, expected);
        QCOMPARE(w.hooks, yes ? QStringList({"closePort", "quit 0"}) : QStringList());

        // No, then a change, then Yes: the second save holds the change.
        if (!yes) {
            w.ui.continueBox = false;
            w.ui.answer = MsgResult::Yes;
            QVERIFY(w.startup->Form_Unload());
            QCOMPARE(w.store->get("Check1"), QStringLiteral("0"));
        }
    }

    // Preferences that cannot be written are told once per run, before the question; a
    // session that ends is not held up by a box.
    void unsavedPreferencesToldOnce() {
        World w;
        w.ui.answer = MsgResult::No;
        QVERIFY(QFile::remove(w.iniPath()) || !QFile::exists(w.iniPath()));
        QVERIFY(QDir().mkdir(w.iniPath())); // the store's file replaced by a folder
        QVERIFY(!w.startup->Form_Unload());
        QVERIFY(!w.startup->Form_Unload());
        const QString told =
            QStringLiteral("messageBox|%1||%2|%3")
                .arg(LoadResString(MsgId::PreferencesNotSaved).arg(w.iniPath(), qt_error_string(EISDIR)))
                .arg(int(MsgButtons::Ok))
                .arg(int(MsgIcon::Warning));
        QCOMPARE(w.ui.calls.count(told), 1);
        QCOMPARE(w.ui.calls.indexOf(told), 0);
        w.ui.calls.clear();
        w.startup->shutDownQuietly();
        QVERIFY(!w.ui.calls.join('\n').contains("messageBox"));
    }

    void quietShutDown() {
        World w;
        w.t.Timeout_no = 7;
        w.startup->shutDownQuietly();
        QCOMPARE(w.store->get("Time_Count"), QStringLiteral("7"));
        QCOMPARE(w.hooks, QStringList({"closePort", "quit 0"}));
        QVERIFY(!w.ui.calls.join('\n').contains("messageBox"));
    }

    // One running copy: a second lock on the same file is refused while the first is held
    // and granted after it was released.
    void singleInstance() {
        QTemporaryDir dir;
        const QString lock = dir.filePath("monitor.lock");
        auto first = std::make_unique<SingleInstance>(lock);
        QVERIFY(first->acquire());
        SingleInstance second(lock);
        QVERIFY(!second.acquire());
        first.reset();
        QVERIFY(second.acquire());
    }

    void secondCopyBox() {
        RecordingUi ui;
        refuseSecondCopy(ui);
        QCOMPARE(ui.calls, QStringList({QStringLiteral("messageBox|This software has already been started.|QRA-ZDK07T|%1|%2")
                                            .arg(int(MsgButtons::Ok))
                                            .arg(int(MsgIcon::Critical)),
                                        "beep"}));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
