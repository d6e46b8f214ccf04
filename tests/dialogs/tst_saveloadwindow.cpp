/*
 * Presses the buttons of a window that copies, saves and loads one channel's settings, and checks
 * the tables, request fields and files that result. A scripted prompt stands in for message boxes
 * and file dialogs, so a test queues its answers first and presses the button last, because the
 * prompts are answered during that call. The rig owns the shared tables, the names, the store and
 * the recording screen; the window is built on them, and the tests read the outcome from the same
 * objects. Files go to a temporary data folder that is emptied before each test.
 */
#include "ChannelNames.h"
#include "DialogTestUtil.h"
#include "MessageIds.h"
#include "ScriptedPrompt.h"
#include "SettingFile.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "SpecialFiles.h"
#include "StringTable.h"
#include "SubDisp_SaveLoad.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace zdk;
using namespace zdk::test;

// Qt Test runs init() and cleanup() around each data row as well as each plain test, so a flag or
// value set for one row does not reach the next.
class TstSaveLoadWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Where the window is expected to keep its files. It lies under the redirected data home and
    // is fixed once in initTestCase().
    QString setdata;
    std::unique_ptr<DialogRig> rig;
    // These four pointers are borrowed from the rig. They are set again in init() and dangle after
    // cleanup(), so nothing may use them between tests.
    SharedTables *t = nullptr;
    RecordingUi *ui = nullptr;
    ChannelNames *names = nullptr;
    SettingsStore *store = nullptr;
    std::unique_ptr<SubDisp_SaveLoad> w;
    std::unique_ptr<ScriptedPrompt> prompt;

    // Arguments are zero-based list rows: 4 selects the fifth channel. List 0 holds the source of
    // a move and the channel that is saved or loaded; list 1 holds the target of a move.
    void choose(int a, int b) {
        w->SaveLoad_CHname(0)->setCurrentIndex(a);
        w->SaveLoad_CHname(1)->setCurrentIndex(b);
    }
    QString text(int id) const { return LoadResString(id); }
    QString path(const QString &name) const { return QDir(setdata).filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // Set before a window is built, so that the data folder resolves inside the temporary
        // directory and the tests do not write among the user's own files.
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        setdata = dir.filePath("data/zdk480-monitor/Setdata");
        // Some captions are compared as literal English text, such as "Move-->", so the language
        // has to be fixed first.
        setLanguage(Language::English);
    }
    void init() {
        rig = std::make_unique<DialogRig>(dir.filePath("store.ini"));
        t = &rig->t;
        ui = &rig->ui;
        names = &rig->names;
        store = &rig->store;
        w = std::make_unique<SubDisp_SaveLoad>(*t, *names, *ui);
        // Connected before CHname_read(), so that the names read there reach the window's lists.
        // choose() comes after both: on an empty combo box setCurrentIndex(0) leaves the index at
        // -1.
        ui->onNames = [this](const QStringList &n) { w->setChannelNames(n); };
        prompt = std::make_unique<ScriptedPrompt>();
        names->CHname_read();
        choose(0, 0);
        // Removes what an earlier test saved. save() relies on this to show that the window makes
        // the folder itself; tests that need a file there beforehand call mkpath() first.
        QDir(setdata).removeRecursively();
    }
    void cleanup() {
        // Taken down in reverse order of building: the window works on the rig's tables, names and
        // screen, so it has to go before the rig.
        prompt.reset();
        w.reset();
        rig.reset();
    }

    // The menu re-reads the names, fills both lists and chooses channel 1 in both.
    void opening() {
        // Rows other than 0, so that the later check for index 0 proves openFromMenu() chose the
        // channel and did not just find it there.
        choose(5, 6);
        w->openFromMenu();
        QCOMPARE(w->windowTitle(), text(500));
        QCOMPARE(w->Command1(SubDisp_SaveLoad::Move)->text(), QStringLiteral("Move-->"));
        // One read from init() and one from openFromMenu().
        QCOMPARE(ui->nameReads, 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(w->SaveLoad_CHname(i)->count(), kChannels);
            // Row 94 is the 95th entry, since names count from 1 and rows from 0.
            QCOMPARE(w->SaveLoad_CHname(i)->itemText(94), QStringLiteral("Ch95"));
            QCOMPARE(w->SaveLoad_CHname(i)->currentIndex(), 0);
        }
        QVERIFY(w->isVisible());

        // Names re-read while the window is open: new names, no chosen channel, and the
        // buttons do nothing until a channel is chosen again.
        store->set(ChannelNames::valueName(6), QStringLiteral("Oven A"));
        names->CHname_read();
        QCOMPARE(w->SaveLoad_CHname(1)->itemText(6), QStringLiteral("Oven A"));
        QCOMPARE(w->SaveLoad_CHname(0)->currentIndex(), -1);
        // With the index at -1 there is no row to act on. No prompt may open and Comm_state has to
        // stay at 1, its value when nothing has been asked for.
        for (int b : {0, 2, 3})
            w->Command1_Click(b);
        QVERIFY(prompt->events.isEmpty());
        QCOMPARE(int(t->Comm_state), 1);

        // Exit re-reads the names and hides the window.
        w->Command1_Click(SubDisp_SaveLoad::Exit);
        // Reads so far: init(), the menu, the direct call above and Exit.
        QCOMPARE(ui->nameReads, 4);
        QVERIFY(!w->isVisible());
    }

    // Move: refusals, and the copy posted as a 28-item write of the target.
    void move_data() {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("message"); // text ID; 0 none; -1 the busy refusal
        QTest::newRow("copy") << 2 << 7 << "" << 0;
        // A second press before the first request is served must leave the same single request and
        // the same copied values.
        QTest::newRow("copied twice before the write") << 2 << 7 << "twice" << 0;
        // Copying a channel onto itself is not refused; the write is still posted, for channel 3.
        QTest::newRow("same channel") << 3 << 3 << "" << 0;
        QTest::newRow("source not connected") << 2 << 7 << "a off" << 501;
        QTest::newRow("target not connected") << 2 << 7 << "b off" << 502;
        QTest::newRow("target auto-tuning") << 2 << 7 << "b AT" << 503;
        // Only the target's auto-tuning blocks a move. The source is merely read, so the same flag
        // there gives message 0.
        QTest::newRow("source auto-tuning") << 2 << 7 << "a AT" << 0;
        QTest::newRow("series running") << 2 << 7 << "busy" << -1;
    }
    void move() {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QString, setup);
        QFETCH(int, message);
        if (setup == "a off")
            t->NotConnect_flag[a] = 1;
        if (setup == "b off")
            t->NotConnect_flag[b] = 1;
        if (setup == "b AT")
            t->Para_data[b][ItemAT] = 1;
        if (setup == "a AT")
            t->Para_data[a][ItemAT] = 1;
        if (setup == "busy")
            t->Req_busy = -1;
        // Both copies are taken after the setup flags are in place, so that a later difference can
        // only come from the button.
        const auto before = t->Para_data;
        const auto confirmedBefore = t->Para_confirmed;
        choose(a, b);
        w->Command1_Click(SubDisp_SaveLoad::Move);
        if (setup == "twice")
            w->Command1_Click(SubDisp_SaveLoad::Move);
        // Each refusal has to stop before any change: one message with an OK button, the tables
        // equal to the copy, Comm_state still 1 and the status panel empty.
        if (message != 0) {
            QCOMPARE(prompt->messages.size(), 1);
            // The busy refusal is marked -1 and has no number in this table, so for it only the
            // count, the button and the title are checked.
            if (message > 0)
                QCOMPARE(prompt->messages[0].text, text(message));
            QCOMPARE(prompt->messages[0].buttons, MsgButtons::Ok);
            QCOMPARE(prompt->messages[0].title, QStringLiteral("QRA-ZDK07T_R100"));
            QVERIFY(t->Para_data == before);
            QCOMPARE(int(t->Comm_state), 1);
            QVERIFY(ui->panel[4].isEmpty());
            return;
        }
        QVERIFY(prompt->events.isEmpty());
        QCOMPARE(int(t->Comm_state), 3);
        QCOMPARE(int(t->Req_ch), b);
        QCOMPARE(int(t->Req_busy), 0); // a single channel posts without the handshake
        QCOMPARE(ui->panel[4], text(453));
        // Compared with the source row as it was before the press. Together with the next check
        // this shows that values went from a to b and that a itself was not altered. Both ends of
        // the item range are included.
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
            QCOMPARE(t->Para_data[b][item], before[a][item]);
        QCOMPARE(t->Para_data[a], before[a]);
        // Only asked for: nothing the controller has not confirmed is taken for confirmed.
        QVERIFY(t->Para_confirmed == confirmedBefore);
    }

    // Save: the file dialog's settings, and one block of list 0's channel byte for byte.
    void save() {
        // A negative value, so that the byte comparison below also covers how a minus sign is
        // written.
        t->Para_data[4][ItemSV] = -5;
        t->Para_data[4][ItemATBias] = 1370;
        choose(4, 9);
        const QString file = path("ch05.dat");
        prompt->fileAnswers << file;
        w->Command1_Click(SubDisp_SaveLoad::Save);
        QCOMPARE(prompt->files.size(), 1);
        const FileQuery &q = prompt->files[0];
        QCOMPARE(q.mode, FileQuery::Mode::Save);
        QCOMPARE(q.directory, setdata);
        QVERIFY(QDir(q.directory).isAbsolute());
        QVERIFY(QDir(setdata).exists()); // made when missing
        QCOMPARE(q.defaultSuffix, QStringLiteral("dat"));
        QCOMPARE(q.filter, QStringLiteral("*.dat(data file) (*.dat)"));
        QVERIFY(prompt->messages.isEmpty());
        // The expected bytes are built from row 4, the row of list 0, in item order. Taking the
        // row of list 1 or another order would show up in the comparison.
        QList<int> values;
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
            values << t->Para_data[4][item];
        QCOMPARE(readAll(file), channelFileBytes(values));
        QCOMPARE(int(t->Comm_state), 1); // saving sends nothing
    }

    void saveRefused_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("message");
        // Both lists must hold a connected channel even though only list 0 is saved. Unlike in a
        // move, list 1 gives the same text 501 as list 0.
        QTest::newRow("list 1 not connected") << "b off" << 501;
        QTest::newRow("list 0 not connected") << "a off" << 501;
        QTest::newRow("auto-tuning") << "a AT" << 506;
    }
    void saveRefused() {
        QFETCH(QString, setup);
        QFETCH(int, message);
        choose(1, 2);
        if (setup == "a off")
            t->NotConnect_flag[1] = 1;
        if (setup == "b off")
            t->NotConnect_flag[2] = 1;
        if (setup == "a AT")
            t->Para_data[1][ItemAT] = 1;
        // Queued although it should stay unused: if the refusal failed, the dialog would take this
        // answer and the file check below would find x.dat.
        prompt->fileAnswers << path("x.dat");
        w->Command1_Click(SubDisp_SaveLoad::Save);
        QCOMPARE(prompt->messageTexts(), QStringList{text(message)});
        QVERIFY(prompt->files.isEmpty());
        QVERIFY(!QFile::exists(path("x.dat")));
    }

    // An existing file: overwritten after Yes; after No, "Designate a new file name." and the
    // file is unchanged. A cancelled dialog does nothing.
    void overwrite_data() {
        // Holds a MsgResult as a number, or -1 for a file dialog that is cancelled. The test tells
        // them apart by sign alone.
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MsgResult::Yes);
        QTest::newRow("no") << int(MsgResult::No);
        QTest::newRow("cancelled dialog") << -1;
    }
    void overwrite() {
        QFETCH(int, answer);
        QDir().mkpath(setdata);
        const QString file = path("old.dat");
        QVERIFY(writeAll(file, "old contents"));
        choose(0, 0);
        // An empty file name is how the scripted prompt reports a cancelled dialog. No message
        // answer is queued then, because the overwrite question must not come up.
        prompt->fileAnswers << (answer < 0 ? QString() : file);
        if (answer >= 0)
            prompt->messageAnswers << MsgResult(answer);
        w->Command1_Click(SubDisp_SaveLoad::Save);
        if (answer < 0) {
            QVERIFY(prompt->messages.isEmpty());
            QCOMPARE(readAll(file), QByteArray("old contents"));
            return;
        }
        QCOMPARE(prompt->messages[0].text, text(507));
        QCOMPARE(prompt->messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(prompt->messages[0].icon, MsgIcon::Question);
        // Yes ends with the question as the only message and row 0 encoded in the file. No brings
        // a second message, 508, and leaves the old bytes in place.
        if (MsgResult(answer) == MsgResult::Yes) {
            QCOMPARE(prompt->messages.size(), 1);
            QCOMPARE(readAll(file), SettingFile::encode({SettingBlock::fromRow(t->Para_data[0])}));
        } else {
            QCOMPARE(prompt->messageTexts().mid(1), QStringList{text(508)});
            QCOMPARE(readAll(file), QByteArray("old contents"));
        }
    }

    // A file that cannot be written is told, not passed over.
    void saveFails() {
        // The parent folders do not exist, so opening the file fails with ENOENT. The message is
        // expected in three parts separated by line breaks: the text, the full path and the
        // system's reason.
        choose(0, 0);
        prompt->fileAnswers << dir.filePath("no/such/folder/x.dat");
        w->Command1_Click(SubDisp_SaveLoad::Save);
        QCOMPARE(prompt->messages.size(), 1);
        QCOMPARE(prompt->messages[0].text, text(MsgId::FileNotWritten) + "\n" +
                                               dir.filePath("no/such/folder/x.dat") + "\n" +
                                               qt_error_string(ENOENT));
    }

    // Load: the question, the file, then the values in list 0's row and a 28-item write. The
    // values go as they are (the controller's replies are the check): a file saved from a
    // channel that was never read holds zeros and loads like any other.
    void load_data() {
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("values as saved") << QList<int>{555, 0, 10, 200, 50, 30, 0, 0, 0, 2, 1370, 0, 0, 0,
                                                       100, 0, 10, 0,   10, 0,  0, 0, 0, 0, 0,    0, 0, 20};
        QTest::newRow("all zero: the 95-byte file") << QList<int>(28, 0);
        // Eleven values only; load() fills the rest with zeros. 2500 must arrive unchanged in the
        // first item, because loading applies no range check.
        QTest::newRow("SV beyond the high limit") << QList<int>{2500, 0, 10, 200, 50, 30, 0, 0, 0, 2, 1370};
    }
    void load() {
        QFETCH(QList<int>, values);
        // Short rows are extended to 28 items with zeros, so the loop below can compare every
        // item.
        values.resize(28);
        QDir().mkpath(setdata);
        const QString file = path("in.dat");
        // The second argument is text that save() does not expect in its files; the load has to
        // accept it all the same.
        QVERIFY(writeAll(file, channelFileBytes(values, "SOMETHING ELSE")));
        choose(6, 8);
        t->Para_data[6][ItemAT] = 1; // loading is not refused while auto-tuning runs
        const auto confirmedBefore = t->Para_confirmed;
        prompt->fileAnswers << file;
        w->Command1_Click(SubDisp_SaveLoad::Load);
        // Joining the texts proves that the question was the only message, and a failure prints
        // any others that appeared.
        QCOMPARE(prompt->messageTexts().join("#"), text(509));
        QCOMPARE(prompt->messages[0].text, text(509));
        QCOMPARE(prompt->messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(prompt->messages[0].icon, MsgIcon::Warning);
        QCOMPARE(prompt->files[0].mode, FileQuery::Mode::Open);
        QCOMPARE(prompt->files[0].directory, setdata);
        // Value i of the file belongs to item kFirstSetItem + i of row 6, the channel of list 0;
        // row 8 of list 1 is not the destination.
        for (int i = 0; i < 28; ++i)
            QCOMPARE(int(t->Para_data[6][kFirstSetItem + i]), values[i]);
        QVERIFY(t->Para_confirmed == confirmedBefore); // only asked for
        QCOMPARE(int(t->Comm_state), 3);
        QCOMPARE(int(t->Req_ch), 6);
        QCOMPARE(ui->panel[4], text(453));
    }

    // Nothing changes and nothing is sent when the load ends early or the file is refused.
    void loadRefused_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // start of the only message after the question; "" none
        const QByteArray good =
            channelFileBytes({100, 0, 10, 200, 50, 30, 0, 0, 0, 0, 1370, 0, 0, 0, 100, 0, 10, 0, 10});
        QTest::newRow("answered No") << "no" << good << "";
        QTest::newRow("good file, busy after the dialog") << "busy later" << good << text(MsgId::SeriesBusy);
        QTest::newRow("cancelled dialog") << "cancel" << good << "";
        QTest::newRow("all-channel file") << "" << QByteArray(good).repeated(3) << text(510);
        QTest::newRow("301 bytes") << "" << good + QByteArray(301 - good.size(), ' ') << text(510);
        QTest::newRow("short file") << "" << good.left(60) << text(510) + "\n\nline 15: the file ends early";
        QTest::newRow("corrupt value") << "" << QByteArray(good).replace("\r\n200\r\n", "\r\n2x0\r\n")
                                       << text(510) + "\n\n" + text(MsgId::NotWholeNumber).arg("5", "2x0");
        // 70000 is a whole number but exceeds 32767, the largest signed 16-bit value, so it must
        // be refused and not wrapped.
        QTest::newRow("16-bit overflow")
            << "" << QByteArray(good).replace("\r\n200\r\n", "\r\n70000\r\n") << text(510) + "\n\nline 5";
        // Special files typed into the dialog: refused at once (no wait, no endless read).
        const QString notRegular = text(MsgId::NotRegularFile);
        QTest::newRow("FIFO") << "fifo" << good
                              << text(MsgId::FileCannotBeRead).arg(path("fifo.dat"), notRegular);
        // Here the setup text is also the path handed to the dialog; loadRefused() recognises it
        // by the leading slash.
        QTest::newRow("/dev/zero") << "/dev/zero" << good
                                   << text(MsgId::FileCannotBeRead).arg("/dev/zero", notRegular);
        QTest::newRow("folder") << "folder" << good << text(MsgId::FileCannotBeRead).arg(setdata, notRegular);
        QTest::newRow("empty file") << "" << QByteArray() << text(510);
        QTest::newRow("list 1 not connected") << "b off" << good << text(501);
        QTest::newRow("series running") << "busy" << good << text(MsgId::SeriesBusy);
    }
    void loadRefused() {
        QFETCH(QString, setup);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QDir().mkpath(setdata);
        const QString file = path("bad.dat");
        QVERIFY(writeAll(file, bytes));
        choose(3, 4);
        if (setup == "b off")
            t->NotConnect_flag[4] = 1;
        if (setup == "busy")
            t->Req_busy = -1;
        if (setup == "no")
            prompt->messageAnswers << MsgResult::No;
        prompt->fileAnswers << (setup == "cancel" ? QString() : file);
        if (setup == "fifo") {
            // The special cases assign the answer list and do not append to it, since an ordinary
            // file is already queued and would be taken first.
            QVERIFY(makeSpecialFile(path("fifo.dat"), "fifo"));
            prompt->fileAnswers = {path("fifo.dat")};
        }
        if (setup == "folder")
            prompt->fileAnswers = {setdata};
        if (setup.startsWith('/'))
            prompt->fileAnswers = {setup};
        // Another window starts a series while the question is open.
        if (setup == "busy later")
            prompt->onMessage = [this](const MessageQuery &) { t->Req_busy = -1; };
        const auto before = t->Para_data;
        w->Command1_Click(SubDisp_SaveLoad::Load);
        QVERIFY(t->Para_data == before);
        QCOMPARE(int(t->Comm_state), 1);
        QVERIFY(ui->panel[4].isEmpty());
        QStringList texts = prompt->messageTexts();
        // Some rows are refused before the question is asked and others after it, so the question
        // is dropped if present and only what follows is compared.
        if (!texts.isEmpty() && texts.first() == text(509))
            texts.removeFirst();
        if (message.isEmpty()) {
            QVERIFY(texts.isEmpty());
        } else {
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts[0].startsWith(message), qPrintable(texts[0]));
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(TstSaveLoadWindow)
#include "tst_saveloadwindow.moc"
