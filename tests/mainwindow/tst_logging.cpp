// The logging tab against real files in a temporary program folder: the logging file byte
// for byte, the point limits, the file choice and its questions, files that cannot be written,
// Stop, Browse and the continue-to-save box. Questions and file dialogs are answered through
// the prompt seam; the clock is a fake one.
#include "FullDisk.h"
#include "LogFile.h"
#include "LoggingTab.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>
#include <memory>
#include <unistd.h>

using namespace zdk;
using zdk::test::readAll;
using zdk::test::writeAll;

namespace {

// Exactly one line with one CR LF; the line counts in fileChoice build on that.
const QByteArray kOld = "old line\r\n";

// A complete logging tab with its own folder, settings, tables and clock, built anew in each test
// so that no run sees the files of another. The tab refers to the tables and the store, so they
// are declared before it and outlive it.
struct World {
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    SharedTables t;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<LoggingTab> tab;
    // The single source of time for the tab. The expected file name 2024_3_5_9_7_3.csv and the
    // first record time 9:07:03 AM both come from this value.
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 250), QTimeZone::utc());
    QStringList panel; // texts handed to the status bar

    World() {
        store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
        tab = std::make_unique<LoggingTab>(t, *store);
        QDir().mkpath(program());
        tab->setProgramFolder(program());
        // The lambda captures this World, so moving the time forward is a plain assignment to now,
        // and the tab sees it at its next reading.
        tab->setClock([this] { return now; });
        tab->restoreLoggingInterval(9); // the stored interval's default, 10 s
        QObject::connect(tab.get(), &LoggingTab::statusTextChanged, [this](const QString &s) { panel << s; });
        // The start-up state: every channel connected, ticked and enabled; tests untick.
        for (int ch = 0; ch < kChannels; ++ch)
            tab->setLogCheck(ch, true, true);
    }
    // A subfolder of the temporary folder, so files a test names itself through path() lie outside
    // the program folder and its Logging tree.
    QString program() const { return dir.filePath(QStringLiteral("prog")); }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Ticks only the first n channels.
    void logFirst(int n) {
        // The first flag enables the box and the second ticks it; boxes from n on are unticked,
        // not disabled. With n = 0 no channel is left, and a test can then tick single ones.
        for (int ch = 0; ch < kChannels; ++ch)
            tab->setLogCheck(ch, true, ch < n);
    }
    // Runs the logging clock every 200 ms up to `until`.
    void tickUntil(const QDateTime &until) {
        // Time moves before the tick, so the instant on entry is not ticked again. Ten seconds are
        // 50 ticks, and from 9:07:03.250 the record due in second 13 falls on the tick at 13.050.
        // Calls follow on from one another because now keeps its value.
        while (now < until) {
            now = now.addMSecs(200);
            tab->Timer1_Timer();
        }
    }
    // The fallback text keeps a setting that was never stored apart from a stored "0".
    QString logStart() const { return store->get(QStringLiteral("log_start"), QStringLiteral("(none)")); }
};



// The string-table texts of the messages (a message's first line; the lines under it name the
// file and the reason).
QList<int> ids(const QStringList &texts) {
    // Compares only the first line, in the language now set, since the file name and reason below
    // it vary. A text that matches none of the candidates becomes -1, so an unexpected message
    // makes the comparison fail instead of vanishing. A test that expects another message has to
    // add its number to the list.
    QList<int> out;
    for (const QString &text : texts) {
        int id = -1;
        for (int candidate : {508, 516, 555, 590, 591, 592, 593, 594, 595, 596, 597, 598, 621})
            if (LoadResString(candidate) == text.section(QLatin1Char('\n'), 0, 0))
                id = candidate;
        out << id;
    }
    return out;
}

} // namespace

class TestLogging : public QObject {
    Q_OBJECT

    QTemporaryDir home;

private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        // Qt takes the user's data and configuration folders from these variables on Linux;
        // pointing them into a temporary folder keeps the tests away from the real ones.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        // Dates and times in the logging file follow the default locale. The expected bytes such
        // as "3/5/24" and "9:07:03 AM" need US English whatever the machine is set to.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Runs before each test row, so the Japanese row of fileBytes does not leak its language into
    // the tests after it.
    void init() { setLanguage(Language::English); }

    void captionsAndStandby() {
        World w;
        // Indexes 0 to 16. The tests rely on this order: 0 is 1 s, 8 is 9 s, 9 is 10 s and 16 is 1
        // h.
        QCOMPARE(w.tab->Logging_time()->count(), 17);
        QCOMPARE(w.tab->Logging_time()->itemText(16), QStringLiteral("1 h"));
        QCOMPARE(w.tab->Command1(LoggingTab::Start)->text(), QStringLiteral("Start"));
        QCOMPARE(w.tab->Command1(LoggingTab::Browse)->text(), QStringLiteral("Browse.."));
        // The blank at the end belongs to the caption text and is compared too.
        QCOMPARE(w.tab->Check1()->text(), QStringLiteral("Continue to save data "));
        QVERIFY(w.tab->Check1()->isChecked());
        QCOMPARE(w.tab->statusText(), QStringLiteral("Logging standby"));
        QVERIFY(!w.tab->isLogging());
    }

    // Header block and records byte for byte: a quote in a name, a name cut to 12 characters,
    // a name in Japanese, a channel that did not answer at start, a channel in communication
    // error and PVs over and under the scale; a second start appends its own block.
    void fileBytes_data() {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QByteArray>("headings"); // title line and the two first headings
        QTest::newRow("English") << int(Language::English)
                                 << QByteArray("\"Process variable data\"\r\n\"Date  : \",\"Time  :\",");
        QTest::newRow("Japanese")
            << int(Language::Japanese)
            << QString::fromUtf8("\"制御入力値(PV)データ\"\r\n\"日付  : \",\"時間  :\",").toUtf8();
    }
    void fileBytes() {
        QFETCH(int, lang);
        QFETCH(QByteArray, headings);
        // Has to come before the World is built, so that the tab is created in the language of the
        // row.
        setLanguage(Language(lang));
        World w;
        w.store->set(QStringLiteral("Chname01"), QStringLiteral("Boiler \"A\""));
        w.store->set(QStringLiteral("Chname03"), QStringLiteral("ABCDEFGHIJKLMNOP"));
        w.store->set(QStringLiteral("Chname06"), QString::fromUtf8("炉温度"));
        w.logFirst(0);
        // Channel index 3 stays unticked and index 1 is ticked but marked as not connected below.
        // The file therefore has four columns, for the indexes 0, 2, 4 and 5.
        for (int ch : {0, 1, 2, 4, 5})
            w.tab->restoreLogCheck(ch, true);
        w.t.NotConnect_flag[1] = 1;
        // The table holds whole numbers and the input type sets the decimals: 253 with type 5 is
        // written as "25.3", and -200 with type 14 as "-20.0".
        w.t.PV_data[0] = 253;
        w.t.Para_data[0][ItemInput] = 5; // tenths
        // A communication error blanks the cell but keeps the column, so the first record has ""
        // here. Once the flag is cleared the next record shows "123". Overscale and underscale, by
        // contrast, still write their number.
        w.t.CommErr_flag[2] = 1;
        w.t.PV_data[2] = 123;
        w.t.Stat_data[4] = StatOverscale;
        w.t.PV_data[4] = 1372;
        w.t.Stat_data[5] = StatUnderscale;
        w.t.PV_data[5] = -200;
        w.t.Para_data[5][ItemInput] = 14;

        w.tab->Command1_Click(LoggingTab::Start);
        QVERIFY(w.tab->isLogging());
        QVERIFY(w.prompt.messages.isEmpty());
        // The month folder is padded to two digits, while the parts of the file name are not.
        const QString file = w.program() + QStringLiteral("/Logging/2024/03/2024_3_5_9_7_3.csv");
        QCOMPARE(w.tab->savenameText(), file);

        // Changed after Start has written its first record, so the second one must show 25.4 and
        // prove that values are read anew for each record.
        w.t.PV_data[0] = 254;
        w.t.CommErr_flag[2] = 0;
        w.tickUntil(w.now.addSecs(10));

        w.tab->Command1_Click(LoggingTab::Stop);
        // The columns are fixed at Start. Unticking channel index 5 between two runs makes the
        // second block one heading and one value shorter. The continue-to-save box is ticked by
        // default, so that block is appended to the same file without a question.
        w.tab->restoreLogCheck(5, false);
        w.tab->Command1_Click(LoggingTab::Start);

        // A quote inside a name is doubled as CSV requires, the long name stops after 12
        // characters, and the channel without a stored name gets Ch05, its index plus one.
        const QByteArray names =
            QString::fromUtf8("\"Boiler \"\"A\"\"\",\"ABCDEFGHIJKL\",\"Ch05\",").toUtf8();
        const QByteArray expected = headings + names + QString::fromUtf8("\"炉温度\",\r\n").toUtf8() +
                                    "\"3/5/24\",\"9:07:03 AM\",\"25.3\",\"\",\"1372\",\"-20.0\",\r\n"
                                    "\"3/5/24\",\"9:07:13 AM\",\"25.4\",\"123\",\"1372\",\"-20.0\",\r\n" +
                                    headings + names +
                                    "\r\n"
                                    "\"3/5/24\",\"9:07:13 AM\",\"25.4\",\"123\",\"1372\",\r\n";
        // The second run starts in the same second as the last record of the first, so 9:07:13
        // appears twice, once in each block. Cells end in a comma, the last one of a line
        // included.
        QCOMPARE(readAll(file), expected);
    }

    void pointLimits_data() {
        QTest::addColumn<int>("listIndex"); // -1: text typed into the box
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("refusal"); // message, 0 for none
        // The rows follow ten points per second of interval: 1 s takes 10 and refuses 11, 2 s
        // refuses 21, 9 s takes 90 and refuses 91. From 10 s on, 95 channels start. The refusal
        // number is 590 plus the list index, so 9 s at index 8 gives 598; typed text counts as 1
        // s.
        QTest::newRow("1 s, 10") << 0 << 10 << 0;
        QTest::newRow("1 s, 11") << 0 << 11 << 590;
        QTest::newRow("typed text, 10") << -1 << 10 << 0;
        QTest::newRow("typed text, 11") << -1 << 11 << 590;
        QTest::newRow("2 s, 21") << 1 << 21 << 591;
        QTest::newRow("9 s, 90") << 8 << 90 << 0;
        QTest::newRow("9 s, 91") << 8 << 91 << 598;
        QTest::newRow("10 s, 95") << 9 << 95 << 0;
        QTest::newRow("1 h, 95") << 16 << 95 << 0;
    }
    void pointLimits() {
        QFETCH(int, listIndex);
        QFETCH(int, channels);
        QFETCH(int, refusal);
        World w;
        // Set beforehand so that a refusal can be seen to leave it alone: it must still read "1"
        // after a refused start as well as after one that runs.
        w.store->set(QStringLiteral("log_start"), QStringLiteral("1")); // a resumed start
        w.logFirst(channels);
        // Typed text matches no entry, so the box reports index -1, which is checked below before
        // Start is pressed.
        if (listIndex < 0)
            w.tab->Logging_time()->setEditText(QStringLiteral("every now and then"));
        else
            w.tab->restoreLoggingInterval(listIndex);
        QCOMPARE(w.tab->loggingInterval(), listIndex);

        w.tab->Command1_Click(LoggingTab::Start);
        QCOMPARE(w.tab->isLogging(), refusal == 0);
        QCOMPARE(ids(w.prompt.messageTexts()), refusal ? QList<int>{refusal} : QList<int>{});
        QCOMPARE(w.logStart(), QStringLiteral("1"));
        // A refusal comes before anything else has changed: no status text is sent and no file
        // name is filled in.
        if (refusal) {
            QVERIFY(w.panel.isEmpty());
            QVERIFY(w.tab->savenameText().isEmpty());
            return;
        }
        QCOMPARE(w.tab->columns().size(), channels);
        // Exactly one status text per start. While the run is on, the settings frame and Start are
        // locked and Stop is the way out.
        QCOMPARE(w.panel, QStringList{QStringLiteral("Logging")});
        QVERIFY(!w.tab->Command1(LoggingTab::Start)->isEnabled());
        QVERIFY(!w.tab->Frame_logging()->isEnabled());
        QVERIFY(w.tab->Command1(LoggingTab::Stop)->isEnabled());
        if (listIndex < 0) { // logs every second and shows the first entry
            QCOMPARE(w.tab->loggingInterval(), 0);
            QCOMPARE(w.tab->Logging_time()->currentText(), QStringLiteral("1 sec"));
            QCOMPARE(w.tab->logClock().Log_interval(), int16_t(1));
        }
    }

    void noChannel() {
        World w;
        w.store->set(QStringLiteral("log_start"), QStringLiteral("1"));
        w.logFirst(3);
        for (int ch = 0; ch < 3; ++ch)
            w.t.NotConnect_flag[ch] = 1; // ticked in the stored preferences, but silent
        w.tab->Command1_Click(LoggingTab::Start);
        QCOMPARE(ids(w.prompt.messageTexts()), QList<int>{621});
        QVERIFY(!w.tab->isLogging());
        QCOMPARE(w.logStart(), QStringLiteral("1"));
        // No file may be left behind by the refused start; the check holds whether or not the
        // month folder itself has been made.
        QVERIFY(QDir(w.program() + QStringLiteral("/Logging/2024/03")).isEmpty());
    }

    // Which file Start uses, by the shown name and the continue-to-save box.
    void fileChoice_data() {
        QTest::addColumn<bool>("named");         // a file name is shown (an existing file)
        QTest::addColumn<bool>("continued");     // Check1
        QTest::addColumn<QList<int>>("answers"); // message answers (MsgResult)
        QTest::addColumn<QStringList>("dialog"); // file dialog answers: "new" or "" (cancel)
        QTest::addColumn<QList<int>>("asked");   // messages asked
        QTest::addColumn<QString>("result");     // file shown after: "", "old", "new", "default"
        QTest::addColumn<bool>("keepsOld");      // the old content stays before the run
        QTest::addColumn<bool>("logging");
        const int yes = int(MsgResult::Yes), no = int(MsgResult::No);
        // The rows cover both states of the name field with both states of the box. Without
        // "continue", an empty field brings notice 508 and then the file dialog; a shown name
        // brings question 516, and a No leads on to 508 and the dialog. With "continue" nothing is
        // asked: the shown file is appended to, or a default name is made.
        QTest::newRow("empty, new file") << false << false << QList<int>{} << QStringList{"new"}
                                         << QList<int>{508} << "new" << false << true;
        QTest::newRow("empty, dialog cancelled")
            << false << false << QList<int>{} << QStringList{""} << QList<int>{508} << "" << false << false;
        QTest::newRow("empty, continue")
            << false << true << QList<int>{} << QStringList{} << QList<int>{} << "default" << false << true;
        QTest::newRow("named, overwrite yes")
            << true << false << QList<int>{yes} << QStringList{} << QList<int>{516} << "old" << false << true;
        QTest::newRow("named, overwrite no, new file")
            << true << false << QList<int>{no} << QStringList{"new"} << QList<int>{516, 508} << "new" << false
            << true;
        // Declining and then cancelling keeps the shown name and the old content, but logging does
        // not start.
        QTest::newRow("named, overwrite no, cancelled") << true << false << QList<int>{no} << QStringList{""}
                                                        << QList<int>{516, 508} << "old" << true << false;
        QTest::newRow("named, continue")
            << true << true << QList<int>{} << QStringList{} << QList<int>{} << "old" << true << true;
    }
    void fileChoice() {
        QFETCH(bool, named);
        QFETCH(bool, continued);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, dialog);
        QFETCH(QList<int>, asked);
        QFETCH(QString, result);
        QFETCH(bool, keepsOld);
        QFETCH(bool, logging);
        World w;
        w.logFirst(2);
        const QString oldFile = w.path(QStringLiteral("old.csv"));
        const QString newFile = w.path(QStringLiteral("new.csv"));
        // Written in each row, also where no name is shown, so the test can check at the end that
        // a file not chosen stays untouched.
        QVERIFY(writeAll(oldFile, kOld));
        if (named)
            w.tab->setSavenameText(oldFile);
        w.tab->restoreContinueSave(continued);
        // Only the Yes/No question needs a scripted answer; notice 508 has just an OK button, so
        // rows that expect it list no answer for it.
        for (int a : answers)
            w.prompt.messageAnswers << MsgResult(a);
        // A null string stands for a cancelled dialog.
        for (const QString &d : dialog)
            w.prompt.fileAnswers << (d.isEmpty() ? QString() : newFile);

        w.tab->Command1_Click(LoggingTab::Start);

        QCOMPARE(ids(w.prompt.messageTexts()), asked);
        for (const MessageQuery &m : w.prompt.messages) {
            const bool question = m.text == LoadResString(516);
            QCOMPARE(m.buttons, question ? MsgButtons::YesNo : MsgButtons::Ok);
            QCOMPARE(m.icon, question ? MsgIcon::Question : MsgIcon::None);
        }
        // As many dialogs as scripted answers, so none was opened unexpectedly and no answer was
        // left over.
        QCOMPARE(w.prompt.files.size(), dialog.size());
        QCOMPARE(w.tab->isLogging(), logging);
        // The setting was absent before, so the "0" was written by the cancelled start itself.
        // This differs from a start refused for its channels, which leaves the setting alone.
        QCOMPARE(w.logStart(), logging ? QStringLiteral("1") : QStringLiteral("0"));

        const QString defaultFile = w.program() + QStringLiteral("/Logging/2024/03/2024_3_5_9_7_3.csv");
        const QString shown = result == "old"       ? oldFile
                              : result == "new"     ? newFile
                              : result == "default" ? defaultFile
                                                    : QString();
        QCOMPARE(w.tab->savenameText(), shown);
        if (!logging) {
            QCOMPARE(w.tab->statusText(), QStringLiteral("Logging standby"));
            QCOMPARE(readAll(oldFile), kOld);
            return;
        }
        const QByteArray written = readAll(shown);
        const QByteArray before = keepsOld ? kOld : QByteArray();
        QVERIFY2(written.startsWith(before + "\"Process variable data\"\r\n"), written.constData());
        // Start writes the first record at once, so a new block has three lines. For the appended
        // file that makes 1 + 3 = 4, for an overwritten one 3.
        QCOMPARE(written.count("\r\n"), before.count("\r\n") + 3); // title, columns, first record
        if (shown != oldFile)
            QCOMPARE(readAll(oldFile), kOld);
    }

    // A file that cannot be written at Start: the error, and logging stays stopped.
    void unwritableAtStart_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("continued");
        QTest::newRow("folder in its place") << "folder" << true;
        QTest::newRow("folder of the file missing") << "missing" << true;
        QTest::newRow("read-only file, continue") << "readonly" << true;
        QTest::newRow("read-only file, overwrite") << "readonly" << false;
        QTest::newRow("disk full, new file") << "full" << true;
        QTest::newRow("disk full, overwrite") << "full" << false;
    }
    void unwritableAtStart() {
        QFETCH(QString, kind);
        QFETCH(bool, continued);
        // The superuser can write to a read-only file, so the error this row waits for would not
        // come.
        if (kind == "readonly" && geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        World w;
        w.logFirst(1);
        QString file = w.path(QStringLiteral("locked.csv"));
        // Each kind blocks writing in its own way: a folder under the file's name, a parent folder
        // that does not exist, or a file without write permission. The last branch is reached only
        // for the full disk and leaves an old file there when it is to be overwritten.
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(file));
        } else if (kind == "missing") {
            file = w.path(QStringLiteral("nowhere/locked.csv"));
        } else if (kind == "readonly") {
            QVERIFY(writeAll(file, kOld));
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
        } else if (!continued) {
            QVERIFY(writeAll(file, kOld));
        }
        w.tab->setSavenameText(file);
        w.tab->restoreContinueSave(continued);
        // Starts as "1" so that the "0" expected below proves the failed start stored it.
        w.store->set(QStringLiteral("log_start"), QStringLiteral("1"));

        {
            // The inner block limits the full disk to the click on Start; the checks after it run
            // without the limit. Other kinds get the largest possible room, which means no limit.
            test::FullDisk disk(kind == "full" ? 0 : std::numeric_limits<qint64>::max());
            w.tab->Command1_Click(LoggingTab::Start);
        }

        // Only the last message is compared, because the overwrite rows can ask their question
        // before the error appears.
        QCOMPARE(ids(w.prompt.messageTexts()).last(), 555);
        QCOMPARE(w.prompt.messageTexts().last().section('\n', 1, 1), file); // the file under the text
        // From the third line on the message gives the system's reason. A new file must not remain
        // as an empty remnant, and a file to be overwritten must still hold its old content, so
        // the old bytes may not be lost before the new ones are written.
        if (kind == "full") {
            QCOMPARE(w.prompt.messageTexts().last().section('\n', 2), test::FullDisk::reason());
            QCOMPARE(QFile::exists(file), !continued);
            if (!continued)
                QCOMPARE(readAll(file), kOld);
        }
        // After the error the tab is back in standby: Start and the settings are usable again, and
        // "Logging" was never sent to the status bar.
        QVERIFY(!w.tab->isLogging());
        QVERIFY(!w.panel.contains(QStringLiteral("Logging")));
        QCOMPARE(w.tab->statusText(), QStringLiteral("Logging standby"));
        QCOMPARE(w.logStart(), QStringLiteral("0"));
        QVERIFY(w.tab->Command1(LoggingTab::Start)->isEnabled());
        QVERIFY(w.tab->Frame_logging()->isEnabled());
        if (kind == "readonly")
            QCOMPARE(readAll(file), kOld);
    }

    // A file that becomes unwritable during a run: one message, logging goes on, nothing
    // already written is lost, and the records go on once the file can be written again.
    void unwritableDuringRun() {
        World w;
        w.logFirst(1);
        const QString file = w.path(QStringLiteral("run.csv"));
        const QString aside = w.path(QStringLiteral("aside.csv"));
        w.tab->setSavenameText(file);
        w.tab->Command1_Click(LoggingTab::Start);
        w.tickUntil(w.now.addSecs(10));
        const QByteArray twoRecords = readAll(file);
        // Title, column line, the record at Start and the one 10 s later.
        QCOMPARE(twoRecords.count("\r\n"), 4);

        // A folder in place of the file makes opening it fail. A file kept open between records
        // would still be written under its new name, so this also requires each record to open the
        // path anew.
        QVERIFY(QFile::rename(file, aside));
        QVERIFY(QDir().mkpath(file));
        // One record fails here and two more in the 20 s below. The message waits for the event
        // loop, since a dialog opened inside the tick would hold up the logging clock; three
        // failures then give a single message.
        w.tickUntil(w.now.addSecs(10));
        QVERIFY(w.prompt.messages.isEmpty()); // never inside the tick
        w.tickUntil(w.now.addSecs(20));
        QCoreApplication::processEvents();
        QCOMPARE(ids(w.prompt.messageTexts()), QList<int>{555});
        QVERIFY(w.tab->isLogging());

        QVERIFY(QDir().rmdir(file));
        QVERIFY(QFile::rename(aside, file));
        w.tickUntil(w.now.addSecs(10));
        const QByteArray after = readAll(file);
        QVERIFY(after.startsWith(twoRecords));
        // Four lines plus the one record written after the file came back; the three that failed
        // are not made up later.
        QCOMPARE(after.count("\r\n"), 5);

        // Unwritable again after a record went through: one more message.
        QVERIFY(QFile::rename(file, aside));
        QVERIFY(QDir().mkpath(file));
        // Three more failures give only one more message. The successful record in between is what
        // allows a new message.
        w.tickUntil(w.now.addSecs(30));
        QCoreApplication::processEvents();
        QCOMPARE(ids(w.prompt.messageTexts()), (QList<int>{555, 555}));
        QVERIFY(w.tab->isLogging());
    }

    // A full disk during a run: a record that does not fit leaves the file as it was, one
    // message names the file and the system's reason, and logging goes on; once there is room
    // again the file holds whole records only.
    void fullDisk_data() { test::FullDisk::addRows(); }
    void fullDisk() {
        QFETCH(int, room);
        World w;
        w.logFirst(2);
        const QString file = w.path(QStringLiteral("run.csv"));
        w.tab->setSavenameText(file);
        w.tab->Command1_Click(LoggingTab::Start);
        w.tickUntil(w.now.addSecs(10));
        const QByteArray before = readAll(file);
        // Length of the last record with its line end. The search starts before the final CR LF
        // and finds the end of the line before it: for "ab\r\ncd\r\n", 8 bytes long, it finds
        // index 2, and 8 - (2 + 2) = 4 is the length of "cd\r\n".
        const qsizetype lastRecord = before.size() - (before.lastIndexOf("\r\n", before.size() - 3) + 2);
        {
            // The record length is passed along so that the room can be measured against the size
            // of one record, such as too little for a whole one.
            test::FullDisk disk(test::FullDisk::roomFor(room, lastRecord));
            w.tickUntil(w.now.addSecs(20));
            // Compared while the disk is still full: two records have failed by now, and no part
            // of either may remain in the file.
            QCOMPARE(readAll(file), before);
        }
        QCoreApplication::processEvents();
        // The full text is compared: message, file and reason on separate lines, and one message
        // for both failed records.
        QCOMPARE(w.prompt.messageTexts(),
                 QStringList{LoadResString(555) + '\n' + file + '\n' + test::FullDisk::reason()});
        QVERIFY(w.tab->isLogging());

        w.tickUntil(w.now.addSecs(10));
        const QByteArray after = readAll(file);
        QVERIFY(after.startsWith(before));
        const QList<QByteArray> lines = after.split('\n');
        // The text ends in a line feed, so split gives an empty sixth element; anything else there
        // would be a broken record. The three records are those at Start, after 10 s and after the
        // disk had room again.
        QCOMPARE(lines.size(), 2 + 3 + 1); // title, column line, three records, nothing after
        // Four quoted cells, for date, time and two channels, each followed by a comma, then the
        // carriage return that splitting at the line feed leaves. The column line has the same
        // shape, so it is checked along with the three records, while the title is skipped.
        const QRegularExpression record(QStringLiteral("^\"[^\"]*\",\"[^\"]*\",\"[^\"]*\",\"[^\"]*\",\r$"));
        for (const QByteArray &line : lines.mid(1, 4))
            QVERIFY2(record.match(QString::fromUtf8(line)).hasMatch(), line.constData());
    }

    void stop() {
        World w;
        w.store->set(QStringLiteral("log_start"), QStringLiteral("1"));
        // Emptied first, so the month folder found below must have been made by the Stop that
        // follows.
        QVERIFY(QDir(w.program()).removeRecursively());
        QVERIFY(QDir().mkpath(w.program()));

        // Not running: only the folders are made.
        w.tab->Command1_Click(LoggingTab::Stop);
        QVERIFY(QFileInfo(w.program() + QStringLiteral("/Logging/2024/03")).isDir());
        QCOMPARE(w.logStart(), QStringLiteral("1"));
        QVERIFY(w.panel.isEmpty());
        QVERIFY(w.prompt.events.isEmpty());

        w.logFirst(1);
        w.tab->Command1_Click(LoggingTab::Start);
        w.tickUntil(w.now.addSecs(10));
        QVERIFY(w.tab->timer2().isActive());
        // A second Start while the run is on asks nothing and changes nothing.
        const QString runFile = w.tab->savenameText();
        // With the box unticked, a start that went through would ask whether to overwrite the
        // shown file. No prompt at all therefore proves that the second click was ignored before
        // the file choice.
        w.tab->restoreContinueSave(false);
        w.tab->Command1_Click(LoggingTab::Start);
        QVERIFY(w.prompt.events.isEmpty());
        QCOMPARE(w.tab->savenameText(), runFile);
        QCOMPARE(readAll(runFile).count("\r\n"), 4);

        w.tab->Command1_Click(LoggingTab::Stop);
        QVERIFY(!w.tab->isLogging());
        QVERIFY(!w.tab->timer2().isActive());
        QCOMPARE(w.logStart(), QStringLiteral("0"));
        // Two texts for the whole test: neither the Stop without a run nor the ignored second
        // Start sent one.
        QCOMPARE(w.panel, (QStringList{"Logging", "Logging standby"}));
        QVERIFY(w.tab->Command1(LoggingTab::Start)->isEnabled());
        QVERIFY(w.tab->Frame_logging()->isEnabled());
        const QByteArray written = readAll(w.tab->savenameText());
        // The clock timer is still called by hand after Stop, for three intervals, and must not
        // add a record.
        w.tickUntil(w.now.addSecs(30));
        QCOMPARE(readAll(w.tab->savenameText()), written);
    }

    void browse() {
        World w;
        w.store->set(QStringLiteral("log_start"), QStringLiteral("1"));
        w.tab->setSavenameText(QStringLiteral("/somewhere/kept.csv"));

        // No file answer is scripted, so the dialog counts as cancelled.
        w.tab->Command1_Click(LoggingTab::Browse); // cancelled
        QCOMPARE(w.prompt.files.size(), 1);
        const FileQuery &q = w.prompt.files.first();
        // The dialog opens in the month folder and proposes the name Start would make by itself,
        // given as a full path.
        QCOMPARE(q.directory, w.program() + QStringLiteral("/Logging/2024/03/"));
        QCOMPARE(q.fileName, w.program() + QStringLiteral("/Logging/2024/03/2024_3_5_9_7_3.csv"));
        QCOMPARE(q.filter, QStringLiteral("*.csv"));
        QCOMPARE(q.defaultSuffix, QStringLiteral("csv"));
        // Cancelling keeps the shown name, yet it stores "0" and sends the standby text.
        QCOMPARE(w.tab->savenameText(), QStringLiteral("/somewhere/kept.csv"));
        QCOMPARE(w.logStart(), QStringLiteral("0"));
        QCOMPARE(w.panel, QStringList{QStringLiteral("Logging standby")});
        QVERIFY(w.prompt.messages.isEmpty());

        // Put back to "1" because the cancelled Browse changed it; otherwise the check after the
        // second Browse could not tell whether anything was stored.
        w.store->set(QStringLiteral("log_start"), QStringLiteral("1"));
        w.prompt.fileAnswers << w.path(QStringLiteral("chosen.csv"));
        w.tab->Command1_Click(LoggingTab::Browse);
        QCOMPARE(w.tab->savenameText(), w.path(QStringLiteral("chosen.csv")));
        QCOMPARE(w.logStart(), QStringLiteral("1")); // Browse stores nothing
        // Choosing a name does not create the file.
        QVERIFY(!QFile::exists(w.path(QStringLiteral("chosen.csv"))));
    }

    void continueBox() {
        World w;
        w.tab->setSavenameText(QStringLiteral("/data/run.csv"));
        // Unticking stores the state of the box but not the file name; the name is stored when the
        // box is ticked, as the click below does.
        w.tab->restoreContinueSave(false);
        QCOMPARE(w.store->get(QStringLiteral("Check1")), QStringLiteral("0"));
        QVERIFY(!w.store->contains(QStringLiteral("Log_Filename")));
        w.tab->Check1()->click();
        QCOMPARE(w.store->get(QStringLiteral("Check1")), QStringLiteral("1"));
        QCOMPARE(w.store->get(QStringLiteral("Log_Filename")), QStringLiteral("/data/run.csv"));
    }
};

QTEST_MAIN(TestLogging)
#include "tst_logging.moc"
