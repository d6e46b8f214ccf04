// The All-channels tab on tables of the test's own: the rows and their ticks, the refresh,
// the value dialogs on the batch buffer, Save / Load of the channel setting file and the
// transmission, first with a timer that plays the engine, then against the real engine.
#include "AllChannelsTab.h"
#include "ChannelNames.h"
#include "CoreUi.h"
#include "DialogTestUtil.h"
#include "EngineRig.h"
#include "MessageIds.h"
#include "ScriptedPrompt.h"
#include "Select2_Disp.h"
#include "Setting2_Disp.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "SpecialFiles.h"
#include "StringTable.h"
#include "ValueText.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace zdk;

namespace {

// The main window's side: the status-bar panels and the range labels of the numeric entries.
class RecordingUi : public test::RecordingUi {
public:
    QString range, current;
    void entrySetCurrentValue(const QString &text) override { current = text; }
    void entrySetRange(const QString &text) override { range = text; }
};

// One channel handed to the engine, as the engine found it.
struct Post {
    int ch, state, busy;
    QString panel4;
    std::array<int16_t, kParaColumns> row;
};

// The bytes of a channel setting file with these values of items 10..37.
QByteArray fileBytes(const std::array<int, 28> &values) {
    return test::channelFileBytes(QList<int>(values.begin(), values.end()));
}

constexpr std::array<int, 28> kSample = {1234, 0,  80,  240, 40,   20, 15, 8,  2,   4000, -100, -5, 3,  90,
                                         5,    15, 27,  12,  30, 100, 200, 1,  1,   0,    1,    0,  1,  -32768};

} // namespace

class TstAllChannels : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<SharedTables> t;
    std::unique_ptr<RecordingUi> ui;
    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<AllChannelsTab> tab;

    // The engine played by a timer: it takes a posted ticked write, records it and releases
    // the series, as the engine's state-4 tick does.
    QTimer engineTick;
    QVector<Post> posts;
    std::function<void(int ch)> onWrite;
    QString labelAtRefusal; // Label2 while the auto-tuning refusal (503) was shown

    QString text(int id) const { return LoadResString(id); }
    QString setdata() const { return QDir(dir.path()).filePath(QStringLiteral("data/zdk480-monitor/Setdata")); }

    void playEngine() {
        if (t->Comm_state != 4)
            return;
        const int ch = t->Req_ch;
        posts.append({ch, t->Comm_state, t->Req_busy, ui->panel[4], t->Para_data[ch]});
        if (onWrite)
            onWrite(ch);
        ui->setStatusPanel(4, {});
        t->Req_busy = 0;
        t->Comm_state = 1;
    }

    // The series wait of the test: lets events run until the engine has released the series.
    ReqWait waitForEngine(const std::function<void()> &post) {
        post();
        const QDeadlineTimer deadline(5000);
        while (t->Req_busy != 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return t->Req_busy == 0 ? ReqWait::Done : ReqWait::Stalled;
    }

    QList<int> postedChannels() const {
        QList<int> l;
        for (const Post &p : posts)
            l << p.ch;
        return l;
    }

    void tick(int index, bool on) { tab->Option_Check(index)->setChecked(on); }

    // Channels 0..9 connected, the rest not; every row holds distinct values.
    void connectTen() {
        for (int ch = 0; ch < kChannels; ++ch) {
            t->NotConnect_flag[ch] = ch < 10 ? 0 : 1;
            for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
                t->Para_data[ch][item] = int16_t(ch * 100 + item);
            t->Para_data[ch][ItemAT] = 0;
        }
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
            t->Batch_data[item] = int16_t(-item);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("XDG_DATA_HOME", QDir(dir.path()).filePath(QStringLiteral("data")).toLocal8Bit());
        setLanguage(Language::English);
        engineTick.setInterval(1);
        connect(&engineTick, &QTimer::timeout, this, [this] { playEngine(); });
    }

    void init() {
        store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
        t = std::make_unique<SharedTables>();
        t->Comm_state = 1;
        ui = std::make_unique<RecordingUi>();
        prompt = std::make_unique<ScriptedPrompt>();
        tab = std::make_unique<AllChannelsTab>(*t, *ui, *store);
        tab->setSeriesWait([this](int, auto &post) { return waitForEngine(post); });
        posts.clear();
        onWrite = nullptr;
        labelAtRefusal.clear();
        prompt->onMessage = [this](const MessageQuery &q) {
            if (q.text == text(503))
                labelAtRefusal = tab->Label2()->text();
        };
        engineTick.start();
    }

    void cleanup() {
        engineTick.stop();
        tab.reset();
        prompt.reset();
        store.reset();
        QFile::remove(dir.filePath(QStringLiteral("settings.ini")));
    }

    // 26 rows (none for auto-tuning and input type) with the item names; the three buttons
    // Transmit, Save, Load from left to right; every row starts unticked and disabled.
    void rowsAndCaptions() {
        int rowCount = 0;
        for (int i = -1; i <= 28; ++i) {
            const bool row = i >= 0 && i <= 27 && i != 1 && i != 24;
            QCOMPARE(tab->Option_Check(i) != nullptr, row);
            QCOMPARE(tab->Cmd_change2(i) != nullptr, row);
            QCOMPARE(tab->Setdata_Para2(i) != nullptr, row);
            if (!row)
                continue;
            ++rowCount;
            QCOMPARE(tab->Cmd_change2(i)->text(), text(101 + i));
            QVERIFY(tab->Option_Check(i)->text().isEmpty());
            QVERIFY(!tab->Option_Check(i)->isChecked());
            QVERIFY(!tab->Cmd_change2(i)->isEnabled());
            QVERIFY(!tab->Setdata_Para2(i)->isEnabled());
        }
        QCOMPARE(rowCount, 26);
        for (int b = 0; b < 3; ++b) {
            QCOMPARE(tab->Command2(b)->text(), text(562 + b));
            QVERIFY(tab->Command2(b)->isEnabled());
        }
        tab->resize(1200, 600);
        tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
        const auto x = [this](int b) { return tab->Command2(b)->geometry().x(); };
        QVERIFY(x(AllChannelsTab::Transmission) < x(AllChannelsTab::Save));
        QVERIFY(x(AllChannelsTab::Save) < x(AllChannelsTab::Load));
        QVERIFY(tab->Label2()->text().isEmpty());
    }

    // A tick enables the row's button and label and reaches the table the engine reads; so
    // does a restored tick, and the boxes start as that table says.
    void ticks() {
        tick(6, true);
        QVERIFY(tab->Cmd_change2(6)->isEnabled());
        QVERIFY(tab->Setdata_Para2(6)->isEnabled());
        QCOMPARE(int(t->Option_Check_value[6]), 1);
        QVERIFY(!tab->Cmd_change2(7)->isEnabled());
        tick(6, false);
        QVERIFY(!tab->Cmd_change2(6)->isEnabled());
        QVERIFY(!tab->Setdata_Para2(6)->isEnabled());
        QCOMPARE(int(t->Option_Check_value[6]), 0);

        tab->restoreOptionCheck(27, true);
        QVERIFY(tab->Option_Check(27)->isChecked());
        QVERIFY(tab->Cmd_change2(27)->isEnabled());
        QCOMPARE(int(t->Option_Check_value[27]), 1);
        tab->restoreOptionCheck(27, true); // no change: stays ticked and enabled
        QVERIFY(tab->Cmd_change2(27)->isEnabled());
        tab->restoreOptionCheck(24, true); // no row for the input type
        QCOMPARE(int(t->Option_Check_value[24]), 0);

        SharedTables other;
        other.Option_Check_value[9] = 1;
        AllChannelsTab second(other, *ui, *store);
        QVERIFY(second.Option_Check(9)->isChecked());
        QVERIFY(second.Cmd_change2(9)->isEnabled());
        QVERIFY(!second.Option_Check(0)->isChecked());
    }

    // The labels show BatchData_text of the buffer; numbers follow the decimal rule of the
    // channel of the last setting operation (Set_ch).
    void refreshTexts_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("inputType"); // of channel Set_ch (5 holds tenths)
        QTest::addColumn<QString>("expected");
        QTest::newRow("SV whole") << 10 << 1234 << 0 << QStringLiteral("1234");
        QTest::newRow("SV tenths") << 10 << 1234 << 5 << QStringLiteral("123.4");
        QTest::newRow("SV negative tenths") << 10 << -5 << 5 << QStringLiteral("-0.5");
        QTest::newRow("integral plain") << 13 << 240 << 5 << QStringLiteral("240");
        QTest::newRow("sensor correction") << 22 << -15 << 0 << QStringLiteral("-1.5");
        QTest::newRow("lock") << 19 << 2 << 0 << LoadResString(246);
        QTest::newRow("lock outside") << 19 << 7 << 0 << QString();
        QTest::newRow("alarm type") << 27 << 3 << 0 << LoadResString(203);
        QTest::newRow("output on") << 32 << 0 << 0 << LoadResString(318);
        QTest::newRow("output off") << 32 << 1 << 0 << LoadResString(317);
        QTest::newRow("event") << 36 << 1 << 0 << LoadResString(272);
    }
    void refreshTexts() {
        QFETCH(int, item);
        QFETCH(int, value);
        QFETCH(int, inputType);
        QFETCH(QString, expected);
        t->Set_ch = 7;
        t->Batch_data[item] = int16_t(value);
        tab->refresh();
        t->Para_data[7][ItemInput] = int16_t(inputType); // the rule of Set_ch applies at the next refresh
        tab->refresh();
        QCOMPARE(tab->Setdata_Para2(item - kFirstSetItem)->text(), expected);
        QCOMPARE(tab->Setdata_Para2(item - kFirstSetItem)->text(), BatchData_text(*t, item));
    }

    // A numeric item opens the modal entry with the limits of channel Set_ch; OK stores the
    // entry in the buffer, and nothing is posted.
    void numericEntry() {
        t->Set_ch = 5;
        t->Para_data[5][ItemInput] = 5; // tenths
        t->Para_data[5][ItemSVLL] = -100;
        t->Para_data[5][ItemSVHL] = 4000;
        tick(0, true);
        t->Batch_data[ItemSV] = 250;
        tab->refresh();
        QString rangeShown, currentShown;
        QTimer::singleShot(0, this, [&] {
            Setting2_Disp *d = tab->setting2Disp();
            QVERIFY(d->isVisible());
            rangeShown = d->rangeText();
            currentShown = d->currentValueText();
            QVERIFY(d->entryRegister().isEmpty());
            for (int digit : {1, 2, 3})
                d->digitButton(digit)->click();
            d->okButton()->click();
        });
        tab->Cmd_change2(0)->click();
        QCOMPARE(int(t->Set_item), int(ItemSV));
        QCOMPARE(int(t->Set_ch), 5);
        QCOMPARE(currentShown, QStringLiteral("25.0"));
        QCOMPARE(rangeShown, QStringLiteral("-10.0 to 400.0"));
        QCOMPARE(ui->range, rangeShown); // the window's own entry gets the same labels
        QCOMPARE(int(t->Batch_data[ItemSV]), 123);
        QVERIFY(prompt->beeps >= 1);
        QCOMPARE(int(t->Comm_state), 1);
        QVERIFY(posts.isEmpty());
    }

    // A selection item opens the selection dialog without waiting, its frame shown and the
    // buffer's option selected; OK stores the chosen option in the buffer.
    void selectionEntry() {
        tick(17, true);
        t->Batch_data[ItemA1ACT] = 3;
        tab->Cmd_change2(17)->click();
        Select2_Disp *d = tab->select2Disp();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QCOMPARE(int(t->Set_item), int(ItemA1ACT));
        QVERIFY(!d->frame(ItemA1ACT)->isHidden());
        QVERIFY(d->frame(ItemLOCK)->isHidden());
        QVERIFY(d->option(ItemA1ACT, 3)->isChecked());
        d->option(ItemA1ACT, 5)->setChecked(true);
        d->okButton()->click();
        QCOMPARE(int(t->Batch_data[ItemA1ACT]), 5);
        QCOMPARE(int(t->Comm_state), 1);
    }

    // Every connected channel not in communication error receives the ticked batch values
    // and is handed over as a ticked write, one after the other; the others are passed over
    // and keep their rows. Auto-tuning and input type are never copied.
    void transmission() {
        connectTen();
        t->NotConnect_flag[3] = 1;
        t->CommErr_flag[5] = 1;
        for (int i : {0, 6, 17, 22})
            tick(i, true);
        t->Option_Check_value[1] = 1; // no box: never copied, whatever the table holds
        t->Option_Check_value[24] = 1;
        const auto before = t->Para_data;
        const auto confirmedBefore = t->Para_confirmed;

        tab->Command2(AllChannelsTab::Transmission)->click();

        QCOMPARE(prompt->messageTexts(), QStringList({text(534)}));
        QCOMPARE(prompt->messages.at(0).buttons, MsgButtons::YesNo);
        QCOMPARE(prompt->messages.at(0).icon, MsgIcon::Warning);
        QCOMPARE(prompt->beeps, 0);
        QCOMPARE(postedChannels(), QList<int>({0, 1, 2, 4, 6, 7, 8, 9}));
        for (const Post &p : posts) {
            QCOMPARE(p.state, 4);
            QCOMPARE(p.busy, -1);
            QCOMPARE(p.panel4, text(453));
            for (int item = kFirstSetItem; item <= kLastSetItem; ++item) {
                const bool ticked = item == 10 || item == 16 || item == 27 || item == 32;
                QCOMPARE(p.row[item], ticked ? t->Batch_data[item] : before[p.ch][item]);
            }
        }
        QVERIFY(t->Para_confirmed == confirmedBefore); // only asked for
        for (int ch : {3, 5, 10, 94})
            QCOMPARE(t->Para_data[ch], before[ch]);
        QCOMPARE(int(t->Req_busy), 0);
        QVERIFY(tab->Label2()->text().isEmpty());
        QVERIFY(!tab->transmitting());
    }

    // Edges of the question and of the targets.
    void transmissionEdges_data() {
        QTest::addColumn<bool>("answerNo");
        QTest::addColumn<bool>("noTargets");
        QTest::addColumn<bool>("nothingTicked");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("question answered No") << true << false << false << QList<int>();
        QTest::newRow("no target channel") << false << true << false << QList<int>();
        QTest::newRow("nothing ticked") << false << false << true << QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    }
    void transmissionEdges() {
        QFETCH(bool, answerNo);
        QFETCH(bool, noTargets);
        QFETCH(bool, nothingTicked);
        QFETCH(QList<int>, expected);
        connectTen();
        if (noTargets)
            for (int ch = 0; ch < 10; ++ch)
                t->CommErr_flag[ch] = 1;
        if (!nothingTicked)
            tick(0, true);
        if (answerNo)
            prompt->messageAnswers << MsgResult::No;
        const auto before = t->Para_data;
        tab->Command2_Click(AllChannelsTab::Transmission);
        QCOMPARE(prompt->messageTexts(), QStringList({text(534)}));
        QCOMPARE(postedChannels(), expected);
        if (expected.isEmpty() || nothingTicked)
            QCOMPARE(t->Para_data, before);
    }

    // A channel that would take part and is auto-tuning refuses the whole transmission before
    // anything is copied; its name and "During auto-tuning" stand in Label2 while 503 is shown.
    void autoTuningRefusal() {
        connectTen();
        store->set(ChannelNames::valueName(6), QStringLiteral("Oven 7"));
        t->Para_data[6][ItemAT] = 1;
        t->Para_data[12][ItemAT] = 1; // not connected: no matter
        tick(0, true);
        const auto before = t->Para_data;
        tab->Command2_Click(AllChannelsTab::Transmission);
        QCOMPARE(prompt->messageTexts(), QStringList({text(534), text(503)}));
        QCOMPARE(prompt->messages.at(1).buttons, MsgButtons::Ok);
        QCOMPARE(labelAtRefusal, QStringLiteral("Oven 7 ") + text(227));
        QVERIFY(tab->Label2()->text().isEmpty());
        QVERIFY(posts.isEmpty());
        QCOMPARE(t->Para_data, before);
    }

    // A channel whose auto-tuning starts during the series is refused by itself (default
    // name) and keeps its row; the others are still sent.
    void autoTuningDuringSeries() {
        connectTen();
        tick(0, true);
        onWrite = [this](int ch) {
            if (ch == 2)
                t->Para_data[4][ItemAT] = 1;
        };
        const auto before = t->Para_data;
        tab->Command2_Click(AllChannelsTab::Transmission);
        QCOMPARE(postedChannels(), QList<int>({0, 1, 2, 3, 5, 6, 7, 8, 9}));
        QCOMPARE(labelAtRefusal, QStringLiteral("Ch05 ") + text(227));
        QCOMPARE(t->Para_data[4][ItemSV], before[4][ItemSV]);
        QCOMPARE(t->Para_data[5][ItemSV], t->Batch_data[ItemSV]);
        QVERIFY(tab->Label2()->text().isEmpty());
    }

    // A wait that does not end with the channel written (request replaced, engine stopped)
    // ends the series: later channels are neither copied nor handed over.
    void seriesEndsWhenNotWritten_data() {
        QTest::addColumn<int>("result");
        QTest::newRow("request replaced") << int(ReqWait::Replaced);
        QTest::newRow("engine stalled") << int(ReqWait::Stalled);
    }
    void seriesEndsWhenNotWritten() {
        QFETCH(int, result);
        connectTen();
        tick(0, true);
        const auto before = t->Para_data;
        QList<int> waited;
        tab->setSeriesWait([&](int, auto &post) {
            post();
            waited << t->Req_ch;
            const bool fail = t->Req_ch == 2;
            t->Req_busy = 0; // the engine's wait releases the series in every case
            t->Comm_state = 1;
            return fail ? ReqWait(result) : ReqWait::Done;
        });
        tab->Command2_Click(AllChannelsTab::Transmission);
        QCOMPARE(waited, QList<int>({0, 1, 2}));
        QCOMPARE(t->Para_data[3], before[3]);
        QVERIFY(!tab->transmitting());
        QVERIFY(tab->Label2()->text().isEmpty());

        // A new transmission can start afterwards.
        waited.clear();
        tab->setSeriesWait([this](int, auto &post) { return waitForEngine(post); });
        tab->Command2_Click(AllChannelsTab::Transmission);
        QCOMPARE(postedChannels().size(), 10);
    }

    // While a series is being handed to the engine (this one or another window's), a new
    // transmission is refused with a message instead of taking the mailbox slot; so is one
    // without an engine to pace it.
    void refusedWhileBusy() {
        connectTen();
        tick(0, true);
        int nestedMessages = -1;
        onWrite = [&](int ch) {
            if (ch == 1) {
                prompt->clear();
                tab->Command2_Click(AllChannelsTab::Transmission);
                nestedMessages = prompt->messages.size();
            }
        };
        tab->Command2_Click(AllChannelsTab::Transmission);
        QCOMPARE(nestedMessages, 1); // the refusal, no question
        QCOMPARE(postedChannels(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

        posts.clear();
        prompt->clear();
        engineTick.stop();
        t->Req_busy = -1; // the all-channel load is handing its channels over
        tab->Command2_Click(AllChannelsTab::Transmission);
        QCOMPARE(prompt->messages.size(), 1);
        QVERIFY(prompt->messages.at(0).text != text(534));
        QCOMPARE(int(t->Req_busy), -1);
        QVERIFY(posts.isEmpty());

        // The all-channel load between two of its channels: the busy flag is clear.
        t->Req_busy = 0;
        bool loadRunning = true;
        tab->setSeriesRunning([&] { return loadRunning; });
        tab->Command2_Click(AllChannelsTab::Transmission);
        QCOMPARE(prompt->messages.size(), 2);
        QCOMPARE(prompt->messages.at(1).text, text(MsgId::SeriesBusy));
        QVERIFY(posts.isEmpty());
        loadRunning = false;

        prompt->clear();
        tab->setSeriesWait(nullptr);
        const auto before = t->Para_data;
        tab->Command2_Click(AllChannelsTab::Transmission);
        QCOMPARE(prompt->messages.size(), 2); // the question, then the refusal
        QCOMPARE(int(t->Comm_state), 1);
        QCOMPARE(t->Para_data, before);
    }

    // Save writes the header and all 28 buffer values, ticked or not, byte for byte; Load
    // reads them back into the buffer and leaves the ticks.
    void saveLoadRoundTrip() {
        for (int i = 0; i < 28; ++i)
            t->Batch_data[kFirstSetItem + i] = int16_t(kSample[i]);
        const QString path = QDir(setdata()).filePath(QStringLiteral("batch.dat"));
        prompt->fileAnswers << path;
        tab->Command2_Click(AllChannelsTab::Save);
        QCOMPARE(prompt->events, QStringList({"beep", "file"}));
        QCOMPARE(prompt->files.at(0).mode, FileQuery::Mode::Save);
        QCOMPARE(QDir(prompt->files.at(0).directory).absolutePath(), QDir(setdata()).absolutePath());
        QCOMPARE(prompt->files.at(0).defaultSuffix, QStringLiteral("dat"));
        QCOMPARE(test::readAll(path), fileBytes(kSample));

        // Over an existing file: 507, answered No, then 508; the file stays as it was.
        t->Batch_data[ItemSV] = 1;
        prompt->clear();
        prompt->fileAnswers << path;
        prompt->messageAnswers << MsgResult::No;
        tab->Command2_Click(AllChannelsTab::Save);
        QCOMPARE(prompt->messageTexts(), QStringList({text(507), text(508)}));
        QCOMPARE(test::readAll(path), fileBytes(kSample));

        t->Batch_data.fill(0);
        tick(3, true);
        prompt->clear();
        prompt->fileAnswers << path;
        tab->Command2_Click(AllChannelsTab::Load);
        QCOMPARE(prompt->events, QStringList({"beep", "message", "file"}));
        QCOMPARE(prompt->messages.at(0).text, text(535));
        QCOMPARE(prompt->messages.at(0).icon, MsgIcon::Warning);
        for (int i = 0; i < 28; ++i)
            QCOMPARE(int(t->Batch_data[kFirstSetItem + i]), kSample[i]);
        QVERIFY(tab->Option_Check(3)->isChecked());
        QCOMPARE(int(t->Comm_state), 1); // nothing posted

        // The next refresh shows the loaded values.
        tab->refresh();
        QCOMPARE(tab->Setdata_Para2(0)->text(), QStringLiteral("1234"));
    }

    // Load of an all-channel file takes its first channel block; a cancelled dialog or a No
    // leaves the buffer as it was.
    void loadFirstBlockAndCancel() {
        const QString path = QDir(setdata()).filePath(QStringLiteral("all.dat"));
        std::array<int, 28> second{};
        second.fill(7);
        QByteArray bytes = fileBytes(kSample);
        for (int ch = 1; ch < kChannels; ++ch)
            bytes += fileBytes(second);
        QVERIFY(test::writeAll(path, bytes));
        prompt->fileAnswers << path;
        tab->Command2_Click(AllChannelsTab::Load);
        QCOMPARE(int(t->Batch_data[ItemSV]), kSample[0]);
        QCOMPARE(int(t->Batch_data[ItemATBias]), kSample[27]);

        prompt->clear(); // file dialog cancelled
        tab->Command2_Click(AllChannelsTab::Load);
        QCOMPARE(prompt->files.size(), 1);
        QCOMPARE(int(t->Batch_data[ItemSV]), kSample[0]);

        prompt->clear();
        prompt->messageAnswers << MsgResult::No;
        prompt->fileAnswers << path;
        tab->Command2_Click(AllChannelsTab::Load);
        QVERIFY(prompt->files.isEmpty());
    }

    // A file that cannot be read in full is refused with a message naming it and changes
    // nothing: no half-read buffer. A FIFO or a device typed into the dialog is not read at all.
    void loadCorruptFile_data() {
        QTest::addColumn<QString>("kind"); // "" a file of these bytes
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = fileBytes(kSample);
        QTest::newRow("short") << "" << good.left(good.indexOf("\r\n15\r\n"));
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("header only") << "" << QByteArray("\"ZDK-480\"\r\n");
        QTest::newRow("not a number") << "" << QByteArray(good).replace("\r\n240\r\n", "\r\nabc\r\n");
        QTest::newRow("outside 16 bits") << "" << QByteArray(good).replace("\r\n240\r\n", "\r\n40000\r\n");
        QTest::newRow("binary") << "" << QByteArray("\x00\x01\xff\"\r\n\x7f", 7);
        QTest::newRow("FIFO") << "fifo" << QByteArray();
        QTest::newRow("/dev/zero") << "/dev/zero" << QByteArray();
        QTest::newRow("folder") << "folder" << QByteArray();
    }
    void loadCorruptFile() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QString path = QDir(setdata()).filePath(kind.isEmpty() ? QStringLiteral("corrupt.dat") : kind);
        if (kind.isEmpty())
            QVERIFY(test::writeAll(path, bytes));
        else if (kind.startsWith('/'))
            path = kind; // typed into the dialog as it is
        else
            QVERIFY(QFileInfo::exists(path) || test::makeSpecialFile(path, kind));
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
            t->Batch_data[item] = int16_t(item);
        const auto before = t->Batch_data;
        prompt->fileAnswers << path;
        tab->Command2_Click(AllChannelsTab::Load);
        QCOMPARE(t->Batch_data, before);
        QCOMPARE(prompt->messages.size(), 2); // the question, then the refusal
        QVERIFY2(prompt->messages.at(1).text.contains(path), qPrintable(prompt->messages.at(1).text));
    }

    // Against the real engine on a scripted line: the ticked items go out with the batch
    // values to the connected channels, auto-tuning and input type never; panel 4 is empty
    // once the engine has written the last channel.
    void realEngine() {
        engineTick.stop();
        test::EngineRig rig;
        rig.connectOnly({0, 2, 4});
        rig.engine.communicate();
        rig.t.Comm_state = 1;
        rig.t.CommErr_flag[4] = 1;
        AllChannelsTab real(rig.t, rig.ui, rig.store);
        real.setSeriesWait([&rig](int ch, auto &post) { return rig.engine.seriesStep(ch, post, 2000); });
        for (int i : {0, 3, 10})
            real.Option_Check(i)->setChecked(true);
        rig.t.Batch_data[ItemSV] = 345;
        rig.t.Batch_data[ItemI] = 77;
        rig.t.Batch_data[ItemSVHL] = 900;
        rig.t.Batch_data[ItemInput] = 9;
        rig.t.Option_Check_value[ItemInput - kFirstSetItem] = 1;
        const int mark = rig.line.calls.size();
        real.Command2_Click(AllChannelsTab::Transmission);
        QVERIFY(rig.ui.messages.isEmpty());
        QCOMPARE(int(rig.t.Req_busy), 0);
        QMap<int, QStringList> writes;
        for (const test::FakeLine::Call &c : rig.since(mark))
            if (c.command == QLatin1Char('P'))
                writes[c.ch] << c.code + QLatin1Char('=') + c.data;
        QCOMPARE(writes.keys(), QList<int>({0, 2}));
        const auto code = [](int item) { return QString::fromLatin1(kParaCodeTable[item]); };
        const QStringList expected = {code(ItemSVHL) + "=0384", code(ItemSV) + "=0159", code(ItemI) + "=004D"};
        QCOMPARE(writes[0], expected);
        QCOMPARE(writes[2], expected);
        QCOMPARE(rig.line.get(2, ItemSV), int16_t(345));
        QVERIFY(rig.ui.panel[4].isEmpty());
    }
};

QTEST_MAIN(TstAllChannels)
#include "tst_allchannels.moc"
