// Preferences in the settings store (restore at start, save block at exit) and the
// channel names.
#include "CoreWorld.h"
#include "MessageIds.h"
#include "SmallDisk.h"
#include "SpecialFiles.h"
#include "StringTable.h"
#include "TestFiles.h"

#include <QSettings>
#include <QtTest>
#include <optional>

#include <unistd.h>

using namespace zdk;

class TestPreferences : public QObject {
    Q_OBJECT

private slots:
    // First start: every value takes its default; nothing is written by the restore.
    void emptyStore() {
        CoreWorld w;
        w.t.Timeout_no = 0;
        w.t.Alm1_color = w.t.Alm2_color = 0;
        w.t.Batch_data.fill(7);
        w.ui.logBoxes.fill(false);
        w.ui.optionBoxes.fill(true);
        w.t.Option_Check_value.fill(1);
        w.prefs->regRead();
        QCOMPARE(w.ui.calls, QStringList({"port|COM1", "speed|9600", "SSTab1|0", "SSTab2|0", "Logtim|9",
                                          "Check1|1", "alarmSample|0|255", "alarmSample|1|255",
                                          "channelNamesChanged", "tab3name|0"}));
        QCOMPARE(w.t.Timeout_no, int16_t(2));
        QCOMPARE(w.t.Alm1_color, 255);
        QCOMPARE(w.t.Alm2_color, 255);
        for (int ch = 0; ch < kChannels; ++ch)
            QVERIFY(w.ui.logBoxes[ch]);
        for (int i : pref::LogSettingIndexes) {
            QVERIFY(!w.ui.optionBoxes[i]);
            QCOMPARE(w.t.Option_Check_value[i], int16_t(0));
            QCOMPARE(w.t.Batch_data[i + 10], int16_t(0));
        }
        QCOMPARE(w.t.Batch_data[11], int16_t(7)); // no box for AT and input type
        QCOMPARE(w.t.Batch_data[34], int16_t(7));
        QCOMPARE(w.ui.names.size(), kChannels);
        QCOMPARE(w.ui.names.first(), QStringLiteral("Ch01"));
        QCOMPARE(w.ui.names.last(), QStringLiteral("Ch95"));
        QVERIFY(w.store->names().isEmpty());
    }

    // Everything the save block writes comes back at the next start.
    void saveAndRestore() {
        CoreWorld w;
        w.ui.logInterval = 16;
        w.ui.oneChannel = 1;
        w.ui.mainTabNo = 5;
        w.ui.savename = QStringLiteral("/data/Logging/2024/03/a.csv");
        w.ui.continueBox = false;
        w.ui.logBoxes.fill(false);
        w.ui.logBoxes[94] = true;
        for (int i : pref::LogSettingIndexes) {
            w.t.Option_Check_value[i] = (i % 2) == 0;
            w.t.Batch_data[i + 10] = int16_t(-1000 + i * 37);
        }
        w.ui.samples = {0xFF00, 0xFF0000};
        w.t.Timeout_no = 14;
        w.prefs->save();

        const QByteArray ini = w.ini();
        QVERIFY(ini.contains("Logtim=16"));
        QVERIFY(ini.contains("Alm1color=65280"));
        QVERIFY(ini.contains("Time_Count=14"));

        CoreWorld next;
        next.open(w.iniPath());
        next.ui.logBoxes.fill(true);
        next.prefs->regRead();
        QCOMPARE(next.ui.logInterval, 16);
        QCOMPARE(next.ui.oneChannel, 1);
        QCOMPARE(next.ui.mainTabNo, 5);
        QCOMPARE(next.ui.continueBox, false);
        QCOMPARE(next.ui.logBoxes, w.ui.logBoxes);
        QCOMPARE(next.t.Option_Check_value, w.t.Option_Check_value);
        for (int i : pref::LogSettingIndexes)
            QCOMPARE(next.ui.optionBoxes[i], (i % 2) == 0);
        QCOMPARE(next.t.Batch_data, w.t.Batch_data);
        QCOMPARE(next.t.Alm1_color, 0xFF00);
        QCOMPARE(next.t.Alm2_color, 0xFF0000);
        QCOMPARE(next.t.Timeout_no, int16_t(14));
        QCOMPARE(next.store->get("Log_Filename"), w.ui.savename);
    }

    // A session that ends before the engine's start-up state has filled the logging file
    // label (during the port set-up or the start-up read) keeps the stored file name, which
    // the next start resumes logging into; afterwards the label is saved, empty or not.
    void logFileNameBeforeStartupState_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("saved");
        QTest::newRow("start-up read") << 0 << "/runs/oven.csv";
        QTest::newRow("waiting for the port") << 6 << "/runs/oven.csv";
        QTest::newRow("polling") << 1 << "";
    }
    void logFileNameBeforeStartupState() {
        QFETCH(int, state);
        QFETCH(QString, saved);
        CoreWorld w;
        w.store->set(QStringLiteral("Log_Filename"), QStringLiteral("/runs/oven.csv"));
        w.prefs->regRead();
        w.t.Comm_state = int16_t(state);
        w.ui.savename.clear();
        w.prefs->save();
        QCOMPARE(w.store->get(QStringLiteral("Log_Filename")), saved);
    }

    // Without the alarm-colour window the applied colours are saved.
    void saveWithoutColourWindow() {
        CoreWorld w;
        w.ui.hasColorWindow = false;
        w.t.Alm1_color = 0x123456;
        w.t.Alm2_color = -1;
        w.prefs->save();
        QCOMPARE(w.store->get("Alm1color"), QString::number(0x123456));
        QCOMPARE(w.store->get("Alm2color"), QStringLiteral("-1"));
    }

    // Names that differ in case are one value: read and written under the stored spelling.
    void namesWithoutCase() {
        CoreWorld w;
        w.store->set(QStringLiteral("LOGTIM"), QStringLiteral("3"));
        w.store->set(QStringLiteral("logname 7"), QStringLiteral("0"));
        w.store->set(QStringLiteral("log_filename"), QStringLiteral("old.csv"));
        w.store->set(QStringLiteral("CHNAME07"), QStringLiteral("Oven A"));
        w.prefs->regRead();
        QCOMPARE(w.ui.logInterval, 3);
        QVERIFY(!w.ui.logBoxes[7]);
        QCOMPARE(w.ui.names.at(6), QStringLiteral("Oven A"));
        QCOMPARE(w.names->name(6), QStringLiteral("Oven A"));
        w.ui.savename = QStringLiteral("new.csv");
        w.prefs->save();
        const QByteArray ini = w.ini();
        QCOMPARE(ini.count("LOGTIM=3"), 1);
        QVERIFY(!ini.contains("Logtim="));
        QCOMPARE(ini.toLower().count("log_filename="), 1);
        QCOMPARE(w.store->get(QStringLiteral("Log_Filename")), QStringLiteral("new.csv"));
    }

    void badValue_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("interval out of range") << "Logtim" << "20";
        QTest::newRow("interval not a number") << "Logtim" << "ten";
        QTest::newRow("main tab out of range") << "SSTab2" << "6";
        QTest::newRow("inner tab negative") << "SSTab1" << "-1";
        QTest::newRow("box neither 0 nor 1") << "Check1" << "2";
        QTest::newRow("log box garbage") << "LogName 5" << "x";
        QTest::newRow("batch value beyond 16 bits") << "LogSetting_data 0" << "40000";
        QTest::newRow("colour not a number") << "Alm1color" << "red";
        QTest::newRow("time-out 0") << "Time_Count" << "0";
        QTest::newRow("time-out 15") << "Time_Count" << "15";
        QTest::newRow("channel list out of range") << "tab3name" << "95";
    }
    // One bad value takes its default; every other value is still restored, so the save
    // block at exit writes back what was stored.
    void badValue() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        CoreWorld w;
        const QMap<QString, QString> good = {
            {"Logtim", "4"},        {"SSTab2", "3"},          {"SSTab1", "1"},
            {"Check1", "0"},        {"LogName 5", "0"},       {"LogSetting_data 0", "-5"},
            {"Alm1color", "65280"}, {"Time_Count", "10"},     {"tab3name", "94"},
            {"Alm2color", "16711680"}, {"LogSetting 27", "1"}, {"LogSetting_data 27", "33"},
        };
        for (auto it = good.begin(); it != good.end(); ++it)
            w.store->set(it.key(), it.key() == name ? value : it.value());
        w.prefs->regRead();

        QCOMPARE(w.ui.logInterval, name == "Logtim" ? 9 : 4);
        QCOMPARE(w.ui.mainTabNo, name == "SSTab2" ? 0 : 3);
        QCOMPARE(w.ui.oneChannel, name == "SSTab1" ? 0 : 1);
        QCOMPARE(w.ui.continueBox, name == "Check1");
        QCOMPARE(w.ui.logBoxes[5], name == "LogName 5");
        QCOMPARE(w.t.Batch_data[10], int16_t(name == "LogSetting_data 0" ? 0 : -5));
        QCOMPARE(w.t.Alm1_color, name == "Alm1color" ? 255 : 65280);
        QCOMPARE(w.t.Timeout_no, int16_t(name == "Time_Count" ? 2 : 10));
        QCOMPARE(w.ui.tab3, name == "tab3name" ? 0 : 94);
        QCOMPARE(w.t.Alm2_color, 16711680);
        QVERIFY(w.ui.optionBoxes[27]);
        QCOMPARE(w.t.Batch_data[37], int16_t(33));
        QCOMPARE(w.ui.names.at(94), QStringLiteral("Ch95"));

        // The save block keeps every good value.
        w.prefs->save();
        for (auto it = good.begin(); it != good.end(); ++it)
            if (it.key() != name && it.key() != "tab3name")
                QCOMPARE(w.store->get(it.key()), it.value());
    }

    void numberParsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -999: refused
        QTest::newRow("plain") << "12" << 12;
        QTest::newRow("blanks") << " 12 " << 12;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("plus sign") << "+3" << 3;
        QTest::newRow("decimal point") << "1.5" << -999;
        QTest::newRow("empty") << "" << -999;
        QTest::newRow("hex") << "0x10" << -999;
        QTest::newRow("too big") << "100" << -999;
    }
    void numberParsing() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(pref::parseNumber(text, -10, 99).value_or(-999), expected);
    }

    // Names are read into a cache by CHname_read and handed to the windows in full, long
    // ones included; an empty stored name stays empty.
    void channelNames() {
        CoreWorld w;
        QCOMPARE(ChannelNames::valueName(0), QStringLiteral("Chname01"));
        QCOMPARE(ChannelNames::valueName(94), QStringLiteral("Chname95"));
        QCOMPARE(ChannelNames::defaultName(8), QStringLiteral("Ch09"));
        QCOMPARE(w.names->name(11), QStringLiteral("Ch12"));
        QCOMPARE(w.names->name(95), QString());

        w.store->set(QStringLiteral("Chname12"), QStringLiteral("A very long channel name"));
        w.store->set(QStringLiteral("Chname13"), QString());
        QCOMPARE(w.names->name(11), QStringLiteral("Ch12")); // not read yet
        w.names->CHname_read();
        QCOMPARE(w.names->name(11), QStringLiteral("A very long channel name"));
        QCOMPARE(w.names->name(12), QString());
        QCOMPARE(w.ui.names, w.names->names());
        QCOMPARE(w.ui.calls.count("channelNamesChanged"), 1);
    }

    // A stored file that exists but cannot be read (it is never opened unless it is a
    // regular file: a FIFO would hold the start-up for good) is told once at the restore; the
    // defaults are restored and the file is left as it is, never replaced by defaults.
    void unreadableStoreFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: read as usual
        const QString notRegular = LoadResString(MsgId::NotRegularFile);
        QTest::newRow("missing") << "missing"
                                 << "";
        QTest::newRow("regular") << "regular"
                                 << "";
        QTest::newRow("folder") << "folder" << notRegular;
        QTest::newRow("FIFO") << "fifo" << notRegular;
        QTest::newRow("link to a FIFO") << "link-fifo" << notRegular;
        QTest::newRow("link to /dev/zero") << "/dev/zero" << notRegular;
    }
    void unreadableStoreFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        CoreWorld w;
        w.store.reset();
        const QString path = w.iniPath();
        QFile::remove(path);
        if (kind == "regular")
            QVERIFY(test::writeAll(path, "[ZDK-480%20Monitor]\nLogtim=3\n"));
        else if (kind != "missing")
            QVERIFY(test::makeSpecialFile(path, kind));
        w.open();
        QCOMPARE(w.store->readProblem(), reason);
        w.prefs->regRead();
        QCOMPARE(w.ui.logInterval, kind == "regular" ? 3 : 9);
        if (reason.isEmpty()) {
            QVERIFY(w.ui.posted.isEmpty());
        } else {
            QCOMPARE(w.ui.posted, QStringList{LoadResString(MsgId::PreferencesNotRead).arg(path, reason)});
            w.ui.logInterval = 12;
            QCOMPARE(w.prefs->save(), QString()); // nothing written, and nothing more to tell
            QCOMPARE(w.store->get("Logtim"), QStringLiteral("12"));
            QCOMPARE(QFileInfo(path).isDir(), kind == "folder");
            QCOMPARE(QFileInfo(path).isSymLink(), kind == "link-fifo" || kind.startsWith('/'));
        }
    }

    // A save block that cannot write the file says so with the file and the reason: the
    // reason of the failure that happened.
    void unwritableStoreFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: any
        QTest::newRow("file replaced by a folder") << "folder" << qt_error_string(EISDIR);
        QTest::newRow("its folder replaced by a file") << "not a folder" << QString();
        QTest::newRow("read-only folder") << "read-only" << qt_error_string(EACCES);
        QTest::newRow("full disk") << "full" << qt_error_string(ENOSPC);
    }
    void unwritableStoreFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (kind == "read-only" && ::geteuid() == 0)
            QSKIP("the superuser writes into a read-only folder");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("config"));
        const QString path = folder + QStringLiteral("/settings.ini");
        QVERIFY(QDir().mkpath(folder));
        // A disk of 64 KiB of its own, filled once the store has read its file.
        std::optional<test::SmallDisk> disk;
        if (kind == "full" && !disk.emplace(folder, 64 * 1024).mounted())
            QSKIP("no small disk of its own could be mounted (it needs the superuser)");
        QVERIFY(test::writeAll(path, "[ZDK-480%20Monitor]\nLogtim=3\n"));
        CoreWorld w;
        w.store = std::make_unique<SettingsStore>(path);
        Preferences prefs(*w.store, w.t, w.ui, *w.names);
        if (kind == "folder")
            QVERIFY(QFile::remove(path) && QDir().mkdir(path));
        if (kind == "not a folder")
            QVERIFY(QDir(folder).removeRecursively() && test::writeAll(folder, "x"));
        if (kind == "read-only")
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (kind == "full")
            QVERIFY(disk->fill());
        const QString problem = prefs.save();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(problem.startsWith(LoadResString(MsgId::PreferencesNotSaved).arg(path, QString())),
                 qPrintable(problem));
        QVERIFY2(problem.size() > LoadResString(MsgId::PreferencesNotSaved).arg(path, QString()).size(),
                 "no reason given");
        if (!reason.isEmpty())
            QCOMPARE(problem, LoadResString(MsgId::PreferencesNotSaved).arg(path, reason));
    }

    // A text with commas written into the file by hand is the text it is, not a missing
    // value; it stays so when the store has been written again.
    void textWithCommas_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("one comma") << QByteArray("Line,x") << "Line,x";
        QTest::newRow("two commas") << QByteArray("a,b,c") << "a,b,c";
        QTest::newRow("empty part") << QByteArray("a,,b") << "a,,b";
        QTest::newRow("comma at the end") << QByteArray("Oven,") << "Oven,";
        QTest::newRow("comma first") << QByteArray(",Oven") << ",Oven";
        QTest::newRow("quoted by the store") << QByteArray("\"Line,x\"") << "Line,x";
    }
    void textWithCommas() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, name);
        CoreWorld w;
        w.store.reset();
        QVERIFY(test::writeAll(w.iniPath(), "[ZDK-480%20Monitor]\nChname03=" + stored + "\n"));
        w.open();
        w.names->CHname_read();
        QCOMPARE(w.names->name(2), name);
        w.prefs->save(); // the file is written again, this value as the store writes a list
        CoreWorld next;
        next.open(w.iniPath());
        next.names->CHname_read();
        QCOMPARE(next.names->name(2), name);
    }

    // The user's store is the file the settings code itself would use.
    void userStoreFile() {
        QTemporaryDir dir;
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        const QString expected = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                           QString::fromLatin1(SettingsStore::kApplication))
                                     .fileName();
        QCOMPARE(SettingsStore::userFile(), expected);
        QCOMPARE(SettingsStore().fileName(), expected);
        qputenv("XDG_CONFIG_HOME", saved);
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
