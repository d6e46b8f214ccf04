/*
 * Checks saving all channels to one file and loading them back into the controllers. For Load, the
 * window confirms, reads the chosen file, then hands over one channel at a time through a wait
 * function given to it when it is built. Most tests put a fake engine there, which runs the
 * window's post step, notes what tables and window show at that moment, releases the busy flag and
 * answers. The last test uses the real engine on a scripted line instead. The expected values come
 * from the blocks kept when the file was made, so these have to be filled before a load.
 */
#include "ChannelNames.h"
#include "DialogTestUtil.h"
#include "EngineRig.h"
#include "MessageIds.h"
#include "ScriptedPrompt.h"
#include "SettingFile.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "SpecialFiles.h"
#include "StringTable.h"
#include "SubDisp_AllSaveLoad.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace zdk;
using namespace zdk::test;

// Each test gets a new rig, window and prompt. The window refers to tables, names and window side
// of the rig, so it is built after the rig and destroyed before it.
class TstAllSaveLoad : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The directory the window is expected to offer in its file dialog. It lies inside the
    // temporary directory and is removed before each test.
    QString setdata;
    std::unique_ptr<DialogRig> rig;
    // This pointer and the two below belong to the rig and are renewed with it in init().
    SharedTables *t = nullptr;
    RecordingUi *ui = nullptr;
    ChannelNames *names = nullptr;
    std::unique_ptr<SubDisp_AllSaveLoad> w;
    std::unique_ptr<ScriptedPrompt> prompt;

    // What the window showed and posted each time it waited for the engine.
    struct Handover {
        // The request state and the busy flag as the engine would find them, read from the tables
        // after the window posted.
        int ch, state, busy;
        QString panel4, label2;
        bool buttonsEnabled, loadingShown, nextRowStored;
    };
    // One entry for each channel handed over, in the order of the requests, so its size tells how
    // far a series came.
    QVector<Handover> handovers;
    // Called while the request is still marked busy, which lets a test act on the window in the
    // middle of a series.
    std::function<ReqWait(int ch)> engineAnswer; // default: written

    // The fake engine looks up the following channel here at each handover, so a test that changes
    // the file has to change these blocks too.
    QVector<SettingBlock> fileBlocks; // the blocks of the file offered to Load

    // The engine's side of the handshake: it writes the channel and releases the series.
    ReqWait fakeEngine(const std::function<void()> &post) {
        // The window's step has to run first: it makes the request, and everything noted below is
        // its result.
        post();
        const int ch = t->Req_ch;
        // Tells whether the following row already holds the file's values. For the last channel
        // there is no following row, and the bound check makes this false instead of reading past
        // the end.
        const bool nextStored = ch + 1 < kChannels && SettingBlock::fromRow(t->Para_data[ch + 1]).values ==
                                                          fileBlocks[ch + 1].values;
        // Noted before the release below, since that clears the busy flag, the state and the panel
        // text that the tests want to see.
        handovers.append(
            {ch, t->Comm_state, t->Req_busy, ui->panel[4], w->Label2()->text(),
             w->Command1(0)->isEnabled() || w->Command1(1)->isEnabled() || w->Command1(2)->isEnabled(),
             w->Label1(1)->isVisibleTo(w.get()), nextStored});
        const ReqWait answer = engineAnswer ? engineAnswer(ch) : ReqWait::Done;
        // The release happens for every answer, also for a replaced or stalled request: not busy,
        // polling again, panel 4 empty.
        t->Req_busy = 0;
        t->Comm_state = 1;
        ui->setStatusPanel(4, {});
        return answer;
    }

    QString text(int id) const { return LoadResString(id); }
    QString fifoPath() const { return dir.filePath("fifo.dat"); }
    // Writes the file and queues its path as the next answer of the file dialog. The directory is
    // made here because init() removed it.
    QString offerFile(const QByteArray &bytes) {
        QDir().mkpath(setdata);
        const QString path = QDir(setdata).filePath("all.dat");
        writeAll(path, bytes);
        prompt->fileAnswers << path;
        return path;
    }
    // A valid all-channel file whose SV of channel c is 200 + c.
    QByteArray validFile() {
        // Built in tables of its own, so the rows of the test keep SV = 100 + channel and differ
        // from the file until a load changes them.
        auto scratch = std::make_unique<SharedTables>();
        SettingTransfer::fillDemoValues(*scratch);
        // The list is started afresh, as a second call would otherwise append another 95 blocks to
        // it.
        fileBlocks.clear();
        for (int ch = 0; ch < kChannels; ++ch) {
            scratch->Para_data[ch][ItemSV] = static_cast<int16_t>(200 + ch);
            fileBlocks.append(SettingBlock::fromRow(scratch->Para_data[ch]));
        }
        return SettingFile::encode(fileBlocks);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // Set before the first window is built, so that the data directory is looked up inside the
        // temporary directory and not in the user's own.
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        setdata = dir.filePath("data/zdk480-monitor/Setdata");
        setLanguage(Language::English);
    }
    void init() {
        rig = std::make_unique<DialogRig>(dir.filePath("store.ini"));
        t = &rig->t;
        ui = &rig->ui;
        names = &rig->names;
        // Stored before the names are read, so channel 2 carries a name of its own and the label
        // can be told from a default one.
        rig->store.set(ChannelNames::valueName(2), QStringLiteral("Oven A"));
        names->CHname_read();
        // The channel number passed in is ignored; the fake engine takes it from the request in
        // the tables, so a wrong request would show.
        w = std::make_unique<SubDisp_AllSaveLoad>(*t, *names, *ui,
                                                  [this](int, auto &post) { return fakeEngine(post); });
        prompt = std::make_unique<ScriptedPrompt>();
        handovers.clear();
        engineAnswer = nullptr;
        fileBlocks.clear();
        // Files saved or offered by an earlier test must not be found by the next.
        QDir(setdata).removeRecursively();
    }
    void cleanup() {
        prompt.reset();
        w.reset();
        rig.reset();
    }

    void captions() {
        QCOMPARE(w->windowTitle(), text(530));
        QCOMPARE(w->Label1(0)->text(), text(531));
        QCOMPARE(w->Label1(1)->text(), QStringLiteral("Loading..."));
        QVERIFY(!w->Label1(1)->isVisibleTo(w.get()));
        QCOMPARE(w->Command1(SubDisp_AllSaveLoad::Save)->text(), text(781));
        QCOMPARE(w->Command1(SubDisp_AllSaveLoad::Load)->text(), text(782));
        QCOMPARE(w->Command1(SubDisp_AllSaveLoad::Exit)->text(), text(767));
    }

    // Save writes 95 blocks in channel order, connected or not.
    void save() {
        // An off-line channel with an empty row must still get its block, otherwise every channel
        // after 40 would move up by one in the file.
        t->NotConnect_flag[40] = 1;
        t->Para_data[40].fill(0);
        QDir().mkpath(setdata);
        const QString path = QDir(setdata).filePath("save.dat");
        prompt->fileAnswers << path;
        w->Command1_Click(SubDisp_AllSaveLoad::Save);
        QVERIFY(prompt->messages.isEmpty());
        QCOMPARE(prompt->files[0].directory, setdata);
        QCOMPARE(prompt->files[0].mode, FileQuery::Mode::Save);
        // The file is compared with the blocks encoded one by one and joined, so it holds nothing
        // before, between or after them.
        QByteArray expected;
        for (int ch = 0; ch < kChannels; ++ch)
            expected += SettingFile::encode({SettingBlock::fromRow(t->Para_data[ch])});
        QCOMPARE(readAll(path), expected);
        QVERIFY(expected.contains("\"ZDK-480\"\r\n0\r\n0\r\n"));
        QCOMPARE(int(t->Comm_state), 1);
    }

    void saveRefused() {
        // Tuning is set in the last channel, so the refusal depends on a check that goes through
        // all rows. It comes before the file dialog, and the queued path stays unused.
        t->Para_data[94][ItemAT] = 1;
        prompt->fileAnswers << QDir(setdata).filePath("x.dat");
        w->Command1_Click(SubDisp_AllSaveLoad::Save);
        QCOMPARE(prompt->messageTexts(), QStringList{text(506)});
        QVERIFY(prompt->files.isEmpty());
    }

    // Load: every channel handed over in order, one at a time, with the busy handshake.
    void load() {
        offerFile(validFile());
        // A copy to show that a load leaves the confirmed values alone, although it changes every
        // row of Para_data.
        const auto confirmedBefore = t->Para_confirmed;
        w->Command1_Click(SubDisp_AllSaveLoad::Load);
        QCOMPARE(prompt->messageTexts(), QStringList{text(534)});
        QCOMPARE(prompt->messages[0].icon, MsgIcon::Warning);
        QCOMPARE(handovers.size(), kChannels);
        for (int ch = 0; ch < kChannels; ++ch) {
            // Each note is from the moment of its own handover: request state 3, busy flag -1, all
            // three buttons off and the channel's name in the label.
            const Handover &h = handovers[ch];
            QCOMPARE(h.ch, ch);
            QCOMPARE(h.state, 3);
            QCOMPARE(h.busy, -1);
            QCOMPARE(h.panel4, text(453));
            QCOMPARE(h.label2, names->name(ch));
            QVERIFY(!h.buttonsEnabled);
            QVERIFY(h.loadingShown);
            QVERIFY(!h.nextRowStored); // a row takes the file's values when its channel is handed over
        }
        QCOMPARE(handovers[2].label2, QStringLiteral("Oven A"));
        for (int ch = 0; ch < kChannels; ++ch)
            QCOMPARE(SettingBlock::fromRow(t->Para_data[ch]).values, fileBlocks[ch].values);
        QVERIFY(t->Para_confirmed == confirmedBefore); // only asked for
        // After the last channel the window has to be back at rest, with label and loading text
        // gone and the buttons usable.
        QVERIFY(w->Label2()->text().isEmpty());
        QVERIFY(!w->Label1(1)->isVisibleTo(w.get()));
        QVERIFY(w->Command1(0)->isEnabled() && w->Command1(1)->isEnabled() && w->Command1(2)->isEnabled());
        QVERIFY(!w->loading());
    }

    // A channel whose request was replaced (or an engine that stopped) ends the series: no
    // further channel is handed over and their rows keep their values.
    void seriesStops_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("replaced") << int(ReqWait::Replaced);
        QTest::newRow("engine stalled") << int(ReqWait::Stalled);
    }
    void seriesStops() {
        QFETCH(int, answer);
        // Holds the demonstration rows, whose SV differs from the file's in every channel, so an
        // overwritten row would be noticed.
        const auto before = t->Para_data;
        offerFile(validFile());
        // Channel 10 is the eleventh handover, so exactly 11 are noted. Its own row was filled
        // before the answer came, which is why the comparison below starts with channel 11.
        engineAnswer = [answer](int ch) { return ch == 10 ? ReqWait(answer) : ReqWait::Done; };
        w->Command1_Click(SubDisp_AllSaveLoad::Load);
        QCOMPARE(handovers.size(), 11);
        for (int ch = 11; ch < kChannels; ++ch)
            QCOMPARE(t->Para_data[ch], before[ch]);
        QVERIFY(w->Command1(1)->isEnabled());
        QVERIFY(!w->Label1(1)->isVisibleTo(w.get()));
        QCOMPARE(int(t->Req_busy), 0);
    }

    // While channels are handed over the window stays: no close, no second command.
    void busyWindow() {
        w->show();
        offerFile(validFile());
        // Runs inside the first load's click, between the post of channel 5 and its release. All
        // four attempts to close or restart meet a window that is loading.
        engineAnswer = [this](int ch) {
            if (ch == 5) {
                w->close();
                w->Command1_Click(SubDisp_AllSaveLoad::Load);
                w->Command1_Click(SubDisp_AllSaveLoad::Exit);
                QTest::keyClick(w.get(), Qt::Key_Escape);
                // The check macros return without a value when they fail, which this lambda cannot
                // do as it returns an answer; the small inner lambdas make that possible.
                [&] { QVERIFY(w->isVisible()); }();
                [&] { QVERIFY(w->loading()); }();
            }
            return ReqWait::Done;
        };
        w->Command1_Click(SubDisp_AllSaveLoad::Load);
        // The nested load neither started a second series nor cut the first one short.
        QCOMPARE(handovers.size(), kChannels);
        QCOMPARE(prompt->messages.size(), 1); // the one question of the first load
        // The one read is that of init(); Exit would have added another.
        QCOMPARE(ui->nameReads, 1);           // Exit did not run
        w->close();
        QVERIFY(!w->isVisible());
    }

    // Refusals change nothing, send nothing and leave the buttons enabled.
    void loadRefused_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("messages"); // the start of each message
        // Each block takes 29 lines, a header and 28 values, so the whole file has 2755. The line
        // numbers in the messages below follow from this.
        const QByteArray good = validFile();
        QTest::newRow("auto-tuning") << "AT" << good << QStringList{text(533)};
        QTest::newRow("answered No") << "no" << good << QStringList{text(534)};
        QTest::newRow("cancelled dialog") << "cancel" << good << QStringList{text(534)};
        QTest::newRow("channel file") << "" << channelFileBytes({100}) << QStringList{text(534), text(532)};
        QTest::newRow("300 bytes") << "" << QByteArray(300, '1') << QStringList{text(534), text(532)};
        QTest::newRow("94 blocks") << "" << good.left(good.size() - 100)
                                   << QStringList{text(534),
                                                  text(532) + "\n\nline 2728: the file ends early"};
        QTest::newRow("corrupt block 51")
            << "" << QByteArray(good).replace("\r\n250\r\n", "\r\n25O\r\n")
            << QStringList{text(534), text(532) + "\n\n" + text(MsgId::NotWholeNumber).arg("1452", "25O")};
        QTest::newRow("96 blocks") << "" << good + channelFileBytes({1})
                                   << QStringList{text(534),
                                                  text(532) + "\n\n" +
                                                      text(MsgId::MoreThanBlocks).arg(2756).arg(95)};
        // Special files typed into the dialog: refused at once, naming the file.
        const QString notRegular = text(MsgId::NotRegularFile);
        // Reading a FIFO without a writer would wait and reading /dev/zero would not end, so both
        // have to be recognised by their kind and not by their contents.
        QTest::newRow("FIFO") << "fifo" << QByteArray()
                              << QStringList{text(534),
                                             text(MsgId::FileCannotBeRead).arg(fifoPath(), notRegular)};
        QTest::newRow("/dev/zero") << "/dev/zero" << QByteArray()
                                   << QStringList{text(534),
                                                  text(MsgId::FileCannotBeRead).arg("/dev/zero", notRegular)};
        // Here the refusal is the only message: a running series is noticed before the question is
        // asked.
        QTest::newRow("series running") << "busy" << good << QStringList{text(MsgId::SeriesBusy)};
        // The All-channels transmission between two of its channels: the busy flag is clear.
        QTest::newRow("transmission running") << "other series" << good << QStringList{text(MsgId::SeriesBusy)};
    }
    void loadRefused() {
        QFETCH(QString, setup);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, messages);
        if (setup == "AT")
            t->Para_data[60][ItemAT] = 1;
        if (setup == "no")
            prompt->messageAnswers << MsgResult::No;
        if (setup == "busy")
            t->Req_busy = -1;
        // Stands for a series of another window, which the busy flag alone would not reveal at
        // this moment.
        if (setup == "other series")
            w->setSeriesRunning([] { return true; });
        offerFile(bytes);
        // Assigned, not appended, because the offered file is already queued and would be used
        // first. An empty path means that the dialog was cancelled.
        if (setup == "cancel")
            prompt->fileAnswers = {QString()};
        // The path is cleared first so that the special file can be created there, then it takes
        // the place of the offered one.
        if (setup == "fifo") {
            QFile::remove(fifoPath());
            QVERIFY(makeSpecialFile(fifoPath(), "fifo"));
            prompt->fileAnswers = {fifoPath()};
        }
        if (setup.startsWith('/'))
            prompt->fileAnswers = {setup};
        // Copied after the setup, since the tuning case itself changes a row.
        const auto before = t->Para_data;
        w->Command1_Click(SubDisp_AllSaveLoad::Load);
        QVERIFY(t->Para_data == before);
        QVERIFY(handovers.isEmpty());
        QCOMPARE(int(t->Comm_state), 1);
        const QStringList texts = prompt->messageTexts();
        // The counts are compared first, which keeps the index in the loop valid. Only the start
        // of each text is compared, so a message may go on with further detail.
        QCOMPARE(texts.size(), messages.size());
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY2(texts[i].startsWith(messages[i]), qPrintable(texts[i]));
        QVERIFY(w->Command1(0)->isEnabled() && w->Command1(1)->isEnabled() && w->Command1(2)->isEnabled());
        QVERIFY(!w->Label1(1)->isVisibleTo(w.get()));
        QVERIFY(w->Label2()->text().isEmpty());
    }

    // A block saved while its channel was off-line holds zeros: the file loads whole and
    // every channel, that one too, is handed over with the file's values (the controllers'
    // replies are the check).
    void zeroBlockLoads_data() {
        QTest::addColumn<bool>("connected");
        QTest::newRow("channel back on-line") << true;
        QTest::newRow("channel still off-line") << false;
    }
    void zeroBlockLoads() {
        QFETCH(bool, connected);
        t->NotConnect_flag[50] = connected ? 0 : 1;
        // Called for the blocks it leaves behind; its bytes are not used, because the file is
        // encoded again after block 50 is emptied.
        validFile();
        fileBlocks[50] = SettingBlock();
        offerFile(SettingFile::encode(fileBlocks));
        w->Command1_Click(SubDisp_AllSaveLoad::Load);
        QCOMPARE(prompt->messageTexts(), QStringList{text(534)});
        QCOMPARE(handovers.size(), kChannels);
        QCOMPARE(SettingBlock::fromRow(t->Para_data[50]).values, SettingBlock().values);
        // The channel after the empty block has its own SV, 200 + 51, so the zeros shifted
        // nothing.
        QCOMPARE(int(t->Para_data[51][ItemSV]), 251);
    }

    // Against the real engine on a scripted line: every channel is handed over and only the
    // connected ones receive their 28 values; the rows of the others keep what they held,
    // since their controllers got nothing.
    void realEngine() {
        // Has tables, store and window side of its own. From the fixture this test takes the
        // prompt and the file only, and the fake engine is not involved.
        EngineRig engineRig;
        SettingTransfer::fillDemoValues(engineRig.t);
        // Taken before the load, to compare the row of a channel that is not connected.
        const auto before = engineRig.t.Para_data;
        engineRig.connectOnly({0, 3});
        engineRig.engine.communicate(); // starts the main loop; channel 0 answers the search
        engineRig.t.Comm_state = 1;
        ChannelNames rigNames(engineRig.store, engineRig.ui);
        // The window gets the engine's own series step as its wait function, so posting and
        // release follow the real handshake.
        SubDisp_AllSaveLoad window(engineRig.t, rigNames, engineRig.ui, [&engineRig](int ch, auto &post) {
            return engineRig.engine.seriesStep(ch, post, 2000);
        });
        offerFile(validFile());
        // Calls made while the engine searched for channels come before this mark and are left out
        // of the count.
        const int mark = engineRig.line.calls.size();
        window.Command1_Click(SubDisp_AllSaveLoad::Load);
        QVERIFY(engineRig.ui.messages.isEmpty());
        QCOMPARE(int(engineRig.t.Req_busy), 0);
        // Counts the P commands by channel. The map keeps its keys sorted, so they can be compared
        // with a fixed list, and a channel without a write has no key at all.
        QMap<int, int> writes;
        for (const FakeLine::Call &c : engineRig.since(mark))
            if (c.command == QLatin1Char('P'))
                ++writes[c.ch];
        QCOMPARE(writes.keys(), QList<int>({0, 3}));
        QCOMPARE(writes[0], 28);
        QCOMPARE(writes[3], 28);
        // For channel 3 both the controller's values and the row must equal the file. Channel 94
        // was handed over too, but its row is as before, whereas under the fake engine in load()
        // it keeps the file's values.
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item) {
            QCOMPARE(engineRig.line.get(3, item), fileBlocks[3].value(item));
            QCOMPARE(engineRig.t.Para_data[3][item], fileBlocks[3].value(item));
            QCOMPARE(engineRig.t.Para_data[94][item], before[94][item]);
        }
        QVERIFY(engineRig.ui.panel[4].isEmpty()); // the engine emptied it after the last write
    }
};

// Runs the test functions in the order of their declaration, each with its own init() and
// cleanup().
QTEST_MAIN(TstAllSaveLoad)
#include "tst_allsaveload.moc"
