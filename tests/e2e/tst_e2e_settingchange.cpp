// Setting changes from the operator to the instrument and back, in one process: the real main
// window, engine, alarm history and communication component, wired as the program wires them,
// against the simulated instrument line (channels 0, 1 and 2). The engine runs on its own
// timers; the test only clicks, answers the numeric entry and the file dialogs and watches the
// rows, the shared tables and what the instruments saw: one value typed in, auto-tuning from
// its switch, and the setting files loaded back.
#include "AlarmHistory.h"
#include "AllChannelsTab.h"
#include "ChannelNames.h"
#include "DurableFile.h"
#include "Engine.h"
#include "Lamp.h"
#include "LoginServer.h"
#include "MainDisp.h"
#include "PrintSystem.h"
#include "ScriptedPrompt.h"
#include "SettingFile.h"
#include "SettingTransfer.h"
#include "SettingView.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "SilentServer.h"
#include "SimProcess.h"
#include "StringTable.h"
#include "SubDisp_AllSaveLoad.h"
#include "SubDisp_SaveLoad.h"
#include "TenKeyDialog.h"
#include "ValueText.h"
#include "Velmorcomm.h"
#include "prnselect.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <qpa/qwindowsysteminterface.h>

using namespace zdk;

namespace {

constexpr int kCh = 0;              // the channel of Setting display row 0 in the first group
constexpr int kAutoTuningMs = 2500; // long enough for several status polls while it runs
constexpr int kWaitMs = 20000;

QString code(int item) {
    return QString::fromLatin1(kParaCodeTable[item]);
}

// "ch cmd code data reply replydata", the command "_" for a read.
QString line(const SimExchange &e) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(e.channel)
        .arg(e.command == QLatin1Char(' ') ? QChar('_') : e.command)
        .arg(e.code, e.data.isEmpty() ? QStringLiteral("-") : e.data, e.reply,
             e.replyData.isEmpty() ? QStringLiteral("-") : e.replyData);
}

// Index of the first exchange at or after `from` that matches, or -1.
qsizetype find(const QList<SimExchange> &log, qsizetype from, int ch, QChar command, const QString &code) {
    for (qsizetype i = from; i < log.size(); ++i)
        if (log[i].channel == ch && log[i].command == command && log[i].code == code)
            return i;
    return -1;
}

// Answers the next modal dialog once it is up: polls for it while the click that opens it
// runs its event loop. A dialog the answer leaves open is rejected, so no test waits on it.
class DialogAnswer : public QObject {
public:
    explicit DialogAnswer(std::function<void(QDialog *)> answer) : answer(std::move(answer)) {
        deadline = QDeadlineTimer(kWaitMs);
        connect(&poll, &QTimer::timeout, this, &DialogAnswer::look);
        poll.start(5);
    }
    bool answered = false;
    QString opened; // object name of the dialog

private:
    void look() {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d) {
            if (deadline.hasExpired())
                poll.stop();
            return;
        }
        poll.stop();
        opened = d->objectName();
        QPointer<QDialog> target(d);
        answer(d);
        answered = true;
        if (target && target->isVisible())
            target->reject();
    }
    std::function<void(QDialog *)> answer;
    QTimer poll;
    QDeadlineTimer deadline;
};

} // namespace

class TestSettingChange : public QObject {
    Q_OBJECT

    // Declared in the order the program builds them; the engine goes first at the end.
    QTemporaryDir dir;
    std::unique_ptr<ScriptedPrompt> prompt;
    SimProcess sim;
    SharedTables t;
    std::unique_ptr<SettingsStore> store;
    velmor::Velmorcomm comm;
    std::unique_ptr<MainDisp> w;
    std::unique_ptr<ChannelNames> names;
    std::unique_ptr<AlarmHistory> history;
    std::unique_ptr<HistoryAdapter<AlarmHistory>> historySink;
    std::unique_ptr<Engine> engine;

    const SettingRow &row0() const { return w->settingView()->row(0); }
    void chooseItem(int item) { w->settingView()->selectCommand()->setCurrentIndex(item - kFirstSetItem); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void numericEntryWrittenAndReadBack_data();
    void numericEntryWrittenAndReadBack();
    void autoTuningFromTheSwitchEndsWithReRead();
    void settingFileLoadReachesInstruments_data();
    void settingFileLoadReachesInstruments();
    void clickDuringSeries();
    void printSystemNotAnswering_data();
    void printSystemNotAnswering();
};

void TestSettingChange::initTestCase() {
    QVERIFY(dir.isValid());
    setLanguage(Language::English);
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code");
    prompt = std::make_unique<ScriptedPrompt>();

    QVERIFY2(sim.start({"--channels", "0,1,2", "--no-drift", "--access-code", "1A2B", "--at-time",
                        QString::number(kAutoTuningMs)}),
             qPrintable(sim.errorString()));

    store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
    store->set(QStringLiteral("Port"), sim.ptyPath());
    w = std::make_unique<MainDisp>(t, *store, &comm);
    names = std::make_unique<ChannelNames>(*store, *w);
    history = std::make_unique<AlarmHistory>(t, *w, *names);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("History")));
    QVERIFY(history->createFile(QDateTime::currentDateTime(), dir.path()));
    historySink = std::make_unique<HistoryAdapter<AlarmHistory>>(*history);
    engine = std::make_unique<Engine>(t, comm, *w, *store, *historySink);
    w->attachChannelNames(*names);
    w->setSeriesWait([this](int ch, auto &post) { return engine->seriesStep(ch, post); });
    names->CHname_read();

    // Reply time-out 100 ms: the 92 absent addresses of the start-up read cost little. The
    // recovery probes come every 100 ms, so a reply that comes late on a busy machine costs
    // the channel only a short communication error.
    t.Timeout_no = 1;
    engine->setIntervals({.timer3 = 2000, .timer4 = 1, .timer5 = 100, .timer6 = 100});
    engine->setAccessCode(AccessCode::fromText(QStringLiteral("1A2B")));
    engine->communicate();
    QVERIFY2(engine->mainLoopRunning(), "no instrument answered the address search");

    // The start-up read, then polling with the main window on show.
    QTRY_VERIFY_WITH_TIMEOUT(w->isVisible() && t.Comm_state == 1, 60000);
    for (int ch = 0; ch < kChannels; ++ch)
        QCOMPARE(int(t.NotConnect_flag[ch]), ch <= 2 ? 0 : 1);
    QCOMPARE(int(t.Para_data[kCh][ItemSVHL]), 1370);
    w->SSTab2()->setCurrentIndex(MainDisp::TabSetting);
    chooseItem(ItemSV);
    QTRY_COMPARE_WITH_TIMEOUT(row0().Setdata_Para->text(), QStringLiteral("0"), kWaitMs);
    QVERIFY(row0().Command_change->isVisible());
}

void TestSettingChange::cleanupTestCase() {
    if (engine)
        engine->closePortAtExit();
    QCOMPARE(prompt ? prompt->messageTexts() : QStringList(), QStringList());
}

void TestSettingChange::numericEntryWrittenAndReadBack_data() {
    QTest::addColumn<int>("instrumentHigh"); // the instrument's own SV high limit; -1 leave it
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("stored"); // what the instrument keeps and the row then shows
    QTest::newRow("inside the limits") << -1 << 250 << 250;
    // The monitor still knows SV high limit 1370 (no re-read since), so the entry accepts
    // 900; the instrument keeps 500 and the read-back brings its value.
    QTest::newRow("clamped by the instrument") << 500 << 900 << 500;
}

void TestSettingChange::numericEntryWrittenAndReadBack() {
    QFETCH(int, instrumentHigh);
    QFETCH(int, typed);
    QFETCH(int, stored);
    if (instrumentHigh >= 0)
        QVERIFY(sim.ok(
            QStringLiteral("set %1 %2 %3").arg(kCh).arg(code(ItemSVHL), hex4(int16_t(instrumentHigh)))));
    QCOMPARE(int(t.Para_data[kCh][ItemSVHL]), 1370);
    const QString shownBefore = row0().Setdata_Para->text();
    const qsizetype mark = sim.exchanges().size();

    QString currentValue;
    DialogAnswer answer([&](QDialog *d) {
        auto *keys = qobject_cast<TenKeyDialog *>(d);
        QVERIFY(keys);
        currentValue = keys->currentValueText();
        for (const QChar c : QString::number(typed))
            keys->digitButton(c.digitValue())->click();
        QCOMPARE(keys->shownEntry().trimmed(), QString::number(typed));
        keys->okButton()->click();
    });
    row0().Command_change->click();
    QVERIFY(answer.answered);
    QCOMPARE(answer.opened, QStringLiteral("Setting_Disp"));
    QCOMPARE(currentValue, shownBefore); // the entry opened on the value the row showed

    // The row shows the instrument's value after a refresh that follows the read-back.
    QTRY_COMPARE_WITH_TIMEOUT(row0().Setdata_Para->text(), QString::number(stored), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(w->chartInputs().svCaption(kCh), QString::number(stored), kWaitMs);
    QCOMPARE(int(t.Para_data[kCh][ItemSV]), stored);
    QCOMPARE(int(sim.value(kCh, code(ItemSV)).value_or(-1)), stored);

    // On the line: the write of the typed value, then at once the read of the same code.
    const QList<SimExchange> log = sim.exchanges();
    const qsizetype write = find(log, mark, kCh, QLatin1Char('P'), code(ItemSV));
    QVERIFY2(write >= 0, "no write of SV reached the instrument");
    QCOMPARE(line(log[write]),
             QStringLiteral("0 P 0001 %1 ACK %2").arg(hex4(int16_t(typed)), hex4(int16_t(stored))));
    QVERIFY(write + 1 < log.size());
    QCOMPARE(line(log[write + 1]), QStringLiteral("0 _ 0001 - ACK %1").arg(hex4(int16_t(stored))));
    QCOMPARE(find(log, write + 1, kCh, QLatin1Char('P'), code(ItemSV)), qsizetype(-1)); // one write only
}

// The AT switch of row 0: the write of 0003 = 0001 and its read-back, the latch while the
// status word shows auto-tuning, and, when the instrument ends auto-tuning by itself, the
// re-read of the channel's 28 setting items that brings the new PID terms.
void TestSettingChange::autoTuningFromTheSwitchEndsWithReRead() {
    chooseItem(ItemAT);
    QTRY_VERIFY_WITH_TIMEOUT(row0().Command_AT->isVisible(), kWaitMs);
    QCOMPARE(row0().Shape_AT->fill(), 0xFFFFFF);
    QCOMPARE(int(t.AT_latch[kCh]), 0);
    QCOMPARE(int(t.Para_data[kCh][ItemP]), 30);
    const qsizetype mark = sim.exchanges().size();

    row0().Command_AT->click();
    QTRY_VERIFY_WITH_TIMEOUT(t.AT_latch[kCh] == -1 && (t.Stat_data[kCh] & StatATRunning) != 0, kWaitMs);
    QCOMPARE(int(t.Para_data[kCh][ItemAT]), 1);
    QTRY_COMPARE_WITH_TIMEOUT(row0().Shape_AT->fill(), 0x00FFFF, kWaitMs); // yellow: running
    QVERIFY(!row0().Command_change->isVisible());

    QList<SimExchange> log = sim.exchanges();
    const qsizetype write = find(log, mark, kCh, QLatin1Char('P'), code(ItemAT));
    QVERIFY2(write >= 0, "no write of AT reached the instrument");
    QCOMPARE(line(log[write]), QStringLiteral("0 P 0003 0001 ACK 0001"));
    QVERIFY(write + 1 < log.size());
    QCOMPARE(line(log[write + 1]), QStringLiteral("0 _ 0003 - ACK 0001"));

    // The instrument ends auto-tuning by itself: the next status or AT poll releases the
    // latch and the channel's setting items are read again.
    QTRY_VERIFY_WITH_TIMEOUT(t.AT_latch[kCh] == 0 && t.Para_data[kCh][ItemP] == 20, kWaitMs + kAutoTuningMs);
    QCOMPARE(int(t.Para_data[kCh][ItemAT]), 0);
    QCOMPARE(int(t.Para_data[kCh][ItemI]), 150);
    QCOMPARE(int(t.Para_data[kCh][ItemD]), 40);
    QTRY_COMPARE_WITH_TIMEOUT(row0().Shape_AT->fill(), 0xFFFFFF, kWaitMs); // white: off
    QVERIFY(row0().Command_AT->isVisible());

    log = sim.exchanges();
    const qsizetype trigger = find(log, write + 2, kCh, QLatin1Char('P'), code(ItemReRead));
    QVERIFY2(trigger >= 0, "no re-read after the end of auto-tuning");
    QCOMPARE(line(log[trigger]), QStringLiteral("0 P 0070 0001 ACK -"));
    QVERIFY(trigger + 28 < log.size());
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item) {
        const QString seen = line(log[trigger + 1 + item - kFirstSetItem]);
        QVERIFY2(seen.startsWith(QStringLiteral("0 _ %1 - ACK ").arg(code(item))), qPrintable(seen));
    }
    QCOMPARE(log[trigger + 1 + ItemP - kFirstSetItem].replyData, QStringLiteral("0014"));
    // Only one re-read for this end of auto-tuning, and no second AT write.
    QCOMPARE(find(log, trigger + 1, kCh, QLatin1Char('P'), code(ItemReRead)), qsizetype(-1));
    QCOMPARE(find(log, write + 1, kCh, QLatin1Char('P'), code(ItemAT)), qsizetype(-1));
}

void TestSettingChange::settingFileLoadReachesInstruments_data() {
    QTest::addColumn<bool>("allChannels");
    QTest::addColumn<int>("ch");   // the channel whose block is loaded from the file
    QTest::addColumn<int>("lock"); // -1: the block is all zeros; else the channel's own
                                   // values with this set value lock, which it refuses
    // The 95-byte file of a channel whose values were all 0.
    QTest::newRow("channel file, all zero") << false << 1 << -1;
    // Saved while channel 2 was off-line: its block holds zeros, the others their values.
    QTest::newRow("all-channel file, one zero block") << true << 2 << -1;
    // Set value lock 5 is no choice of the instrument's: it refuses the write and keeps its
    // own lock, which is read back.
    QTest::newRow("channel file, refused lock") << false << 1 << 5;
}

// The values of a loaded file go to the instruments as they are; the instruments keep them
// within their own limits, and their replies bring what they keep into the table and the
// Setting display. An item an instrument refuses is read back.
void TestSettingChange::settingFileLoadReachesInstruments() {
    QFETCH(bool, allChannels);
    QFETCH(int, ch);
    QFETCH(int, lock);
    const QString path = dir.filePath(allChannels ? QStringLiteral("all.dat") : QStringLiteral("zero.dat"));
    QVector<SettingBlock> blocks(allChannels ? kChannels : 1);
    if (allChannels)
        for (int other : {0, 1})
            blocks[other] = SettingBlock::fromRow(t.Para_data[other]);
    const SettingBlock ownBefore = SettingBlock::fromRow(t.Para_data[ch]);
    if (lock >= 0) {
        blocks[0] = ownBefore;
        blocks[0].setValue(ItemLOCK, int16_t(lock));
    }
    QVERIFY(SettingFile::write(path, blocks).ok);
    if (!allChannels && lock < 0)
        QCOMPARE(QFileInfo(path).size(), qint64(95));
    const auto before = t.Para_data;
    const int16_t instrumentLock = sim.value(ch, code(ItemLOCK)).value_or(-1);
    const qsizetype mark = sim.exchanges().size();
    prompt->clear();
    prompt->fileAnswers << path;
    if (allChannels) {
        w->allSaveLoadWindow()->Command1_Click(SubDisp_AllSaveLoad::Load);
    } else {
        w->saveLoadWindow()->SaveLoad_CHname(0)->setCurrentIndex(ch);
        w->saveLoadWindow()->SaveLoad_CHname(1)->setCurrentIndex(ch);
        w->saveLoadWindow()->Command1_Click(SubDisp_SaveLoad::Load);
    }
    QCOMPARE(prompt->messageTexts(), QStringList{LoadResString(allChannels ? 534 : 509)});
    prompt->clear();

    // On the line: the 28 items of the block in the write order, each answered with the
    // value the instrument keeps (of a zero block: cycle and the two hysteresis values have 1
    // as their lowest), a refused one followed by its read-back once the writes are done.
    QList<SimExchange> log;
    QTRY_VERIFY_WITH_TIMEOUT(
        (log = sim.exchanges().mid(mark), find(log, 0, ch, QLatin1Char('P'), code(ItemAT)) >= 0), kWaitMs);
    qsizetype at = 0;
    for (int item : SettingTransfer::kWriteOrder) {
        at = find(log, at, ch, QLatin1Char('P'), code(item));
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("item %1 not written").arg(item)));
        const int sent = blocks[allChannels ? ch : 0].value(item);
        if (item == ItemLOCK && lock >= 0) {
            QCOMPARE(line(log[at]),
                     QStringLiteral("%1 P %2 %3 NAK2 -").arg(ch).arg(code(item), hex4(int16_t(sent))));
            continue;
        }
        const int kept = lock >= 0 ? sent : (item == ItemCYC || item == ItemHYS || item == ItemA1HYS) ? 1 : 0;
        QCOMPARE(line(log[at]), QStringLiteral("%1 P %2 %3 ACK %4")
                                    .arg(ch)
                                    .arg(code(item), hex4(int16_t(sent)), hex4(int16_t(kept))));
        QCOMPARE(int(t.Para_data[ch][item]), kept);
        QCOMPARE(int(sim.value(ch, code(item)).value_or(-1)), kept);
    }
    const qsizetype readBack = find(log, at, ch, QLatin1Char(' '), code(ItemLOCK));
    if (lock >= 0) {
        QVERIFY2(readBack >= 0, "the refused lock was not read back");
        QCOMPARE(line(log[readBack]),
                 QStringLiteral("%1 _ %2 - ACK %3").arg(ch).arg(code(ItemLOCK), hex4(instrumentLock)));
        QCOMPARE(int(sim.value(ch, code(ItemLOCK)).value_or(-1)), int(instrumentLock));
        QCOMPARE(int(t.Para_data[ch][ItemLOCK]), int(instrumentLock));
    }
    if (allChannels) // the other connected channels took their own blocks back
        for (int other : {0, 1})
            QCOMPARE(SettingBlock::fromRow(t.Para_data[other]).values,
                     SettingBlock::fromRow(before[other]).values);

    // The Setting display shows what the instrument holds: its cycle, not the file's 0; its
    // lock, not a blank for the refused 5.
    const int shownItem = lock >= 0 ? ItemLOCK : ItemCYC;
    const QString shown = lock >= 0 ? SelectionText(ItemLOCK, instrumentLock) : QStringLiteral("1");
    QVERIFY(!shown.isEmpty());
    chooseItem(shownItem);
    const SettingRow &row = w->settingView()->row(ch);
    QTRY_COMPARE_WITH_TIMEOUT((lock >= 0 ? row.Select_comand : row.Setdata_Para)->text(), shown, kWaitMs);
}

// A click made while the All-channels transmission hands eight channels to the engine, one
// 28-item-long tick each, is handled right after the tick it came in, not once the series has
// ended: the click goes to the window system as an operator's would, while a write waits for
// its replies.
void TestSettingChange::clickDuringSeries() {
    // Channels 4..8 join the line for this series; replies 20 ms late make each channel's
    // write a long tick that serves events meanwhile.
    QVERIFY(sim.ok(QStringLiteral("answer 3-7")));
    QVERIFY(sim.ok(QStringLiteral("delay 20")));
    for (int ch = 3; ch < 8; ++ch)
        t.NotConnect_flag[ch] = 0;
    AllChannelsTab *tab = w->allChannelsTab();
    for (int index = 0; index < 28; ++index)
        if (QCheckBox *box = tab->Option_Check(index))
            box->setChecked(true);
    w->SSTab2()->setCurrentIndex(MainDisp::TabAllChannels);
    QTabBar *bar = w->SSTab2()->tabBar();
    QWindow *window = w->windowHandle();
    QVERIFY(window);
    const QPointF at = bar->mapTo(w.get(), bar->tabRect(MainDisp::TabMain).center());

    // Once the first channel's write has begun, the operator clicks the "Main display" tab.
    const qsizetype mark = sim.exchanges().size();
    qsizetype clickedAt = -1, handledAt = -1;
    QMetaObject::Connection handled = connect(w->SSTab2(), &QTabWidget::currentChanged, this, [&](int index) {
        if (index == MainDisp::TabMain && handledAt < 0)
            handledAt = sim.exchanges().size();
    });
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (find(sim.exchanges(), mark, 0, QLatin1Char('P'), code(ItemSV)) < 0)
            return;
        watch.stop();
        clickedAt = sim.exchanges().size();
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, at, window->mapToGlobal(at.toPoint()), Qt::LeftButton, Qt::LeftButton,
            QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, at, window->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::LeftButton,
            QEvent::MouseButtonRelease);
    });
    watch.start(5);
    prompt->clear();
    tab->Command2_Click(AllChannelsTab::Transmission);
    QTRY_VERIFY_WITH_TIMEOUT(handledAt >= 0, kWaitMs);
    disconnect(handled);
    QCOMPARE(prompt->messageTexts(), QStringList{LoadResString(534)});
    prompt->clear();

    // Every channel was written; the click was handled before the last channel's first write.
    const QList<SimExchange> log = sim.exchanges();
    const qsizetype lastChannel = find(log, mark, 7, QLatin1Char('P'), code(ItemSVHL));
    QVERIFY2(lastChannel >= 0, "channel 8 was not written");
    QVERIFY(clickedAt >= 0);
    QVERIFY2(handledAt <= lastChannel,
             qPrintable(QStringLiteral("clicked at exchange %1, handled at %2, channel 8 "
                                       "written from %3")
                            .arg(clickedAt - mark)
                            .arg(handledAt - mark)
                            .arg(lastChannel - mark)));
    QCOMPARE(w->SSTab2()->currentIndex(), int(MainDisp::TabMain));

    QVERIFY(sim.ok(QStringLiteral("delay 0")));
    QVERIFY(sim.ok(QStringLiteral("absent 3-7")));
    for (int ch = 3; ch < 8; ++ch)
        t.NotConnect_flag[ch] = 1;
}

// File > Print and Printer Selection with a print system that takes the connection and never
// answers, one channel silent beside the answering ones: each command ends within a few seconds
// with its message, and the engine goes on polling meanwhile.
void TestSettingChange::printSystemNotAnswering_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("asksPassword"); // else it never answers
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("opened"); // the windows each command shows, in order
    QTest::addColumn<QString>("told");       // by each command
    QTest::newRow("print") << "mnuFilePrint" << false << 1 << QStringList{}
                           << "Printing failed.\nThe print system does not answer.";
    QTest::newRow("printer selection")
        << "mnupsel" << false << 1 << QStringList{"prnselect"} << "No printer is presently connected.";
    // A print server that answers every request with 401: the operator is asked on the
    // window's thread, Escape gives no password, and the choice still comes.
    QTest::newRow("printer selection twice, a password asked")
        << "mnupsel" << true << 2 << QStringList{"PrintLogin", "prnselect"}
        << "No printer is presently connected.\nThe print system asks for a password.";
}

void TestSettingChange::printSystemNotAnswering() {
    QFETCH(QString, command);
    QFETCH(bool, asksPassword);
    QFETCH(int, times);
    QFETCH(QStringList, opened);
    QFETCH(QString, told);
    // No window built, nor timer started, off the window's thread.
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("thread"), QRegularExpression::CaseInsensitiveOption));
    test::SilentServer silent;
    test::LoginServer login;
    QVERIFY(asksPassword ? login.listen() : silent.listen());
    const quint16 port = asksPassword ? login.port() : silent.port;
    qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(port).toUtf8());
    QVERIFY(sim.ok(QStringLiteral("silent 2")));
    const auto restore = qScopeGuard([&] {
        silent.close(); // the question left waiting ends
        login.close();
        qunsetenv("CUPS_SERVER");
        QVERIFY(sim.ok(QStringLiteral("normal 2")));
    });
    QTest::qWait(500); // the silent channel's polls wait out their time-out by now
    prompt->clear();
    const qsizetype mark = sim.exchanges().size();
    QVERIFY(mark > 0);

    // Every window the command shows is closed with Escape.
    QStringList shown;
    QTimer escape;
    connect(&escape, &QTimer::timeout, this, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown << d->objectName();
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    escape.start(20);
    QStringList expectedShown;
    QStringList expectedTold;
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < times; ++n) {
        w->findChild<QAction *>(command)->trigger();
        expectedShown += opened;
        expectedTold << told;
    }
    const qint64 took = clock.elapsed();
    escape.stop();
    QTest::qWait(300);                                                   // the simulator's last lines
    QVERIFY(asksPassword ? login.refused > 0 : !silent.taken.isEmpty()); // the print system was asked
    QCOMPARE(shown, expectedShown);
    QCOMPARE(prompt->messageTexts(), expectedTold);
    prompt->clear();
    // Nothing is left open.
    QVERIFY(!QApplication::activeModalWidget());
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(top == w.get() || !top->isVisible(), qPrintable(top->objectName()));

    // The line meanwhile: the biggest gap between two exchanges.
    const QList<SimExchange> log = sim.exchanges();
    qint64 gap = 0;
    int silentPolls = 0;
    for (qsizetype i = mark; i < log.size(); ++i) {
        gap = std::max(gap, log[i].ms - log[i - 1].ms);
        silentPolls += log[i].channel == 2 && log[i].reply == QLatin1String("NONE");
    }
    qInfo("%s (%d) ended after %lld ms; %lld exchanges, biggest gap %lld ms", qPrintable(command), times,
          took, qint64(log.size() - mark), gap);
    QVERIFY2(took < 6500 * times, qPrintable(QString::number(took)));
    QVERIFY2(gap < 2000, qPrintable(QString::number(gap)));
    QVERIFY(silentPolls > 0);

    // The next question to the print system waits for this one to end.
    silent.close();
    QCOMPARE(PrintSystem::ask([] {}, 60000), PrintSystem::Wait::Answered);
}

QTEST_MAIN(TestSettingChange)
#include "tst_e2e_settingchange.moc"
