/*
 * Builds the main window with its six tab pages and carries out the core's requests by passing
 * each to the tab, dialog or panel that owns the control. SelectDispItem is the regular refresh:
 * it sends a waiting write, redraws the page in front and then feeds the chart. Values entered in
 * the one-channel tab's dialog go out through the shared write queue. The channel name reader and
 * the series wait are handed in after construction, in either order, and the window that loads and
 * saves all channels is created once both are there.
 */
#include "MainDisp.h"

#include "AllChannelsTab.h"
#include "CaptionTargets.h"
#include "Captions.h"
#include "ChannelNames.h"
#include "LoggingTab.h"
#include "MainView.h"
#include "OneChannelTab.h"
#include "PageScroll.h"
#include "Prompt.h"
#include "ScreenFit.h"
#include "Setting2_Disp.h"
#include "SettingView.h"
#include "Setting_Disp.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "StringTable.h"
#include "SubDisp_Alarm.h"
#include "SubDisp_AllSaveLoad.h"
#include "SubDisp_History.h"
#include "SubDisp_SaveLoad.h"
#include "TwipsScale.h"
#include "Velmor_ChartCtl.h"
#include "Velmorcomm.h"
#include "WidgetWrites.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zdk {

namespace {

// The chart's extent on tab 3, in twips.
constexpr int kChartWidthTwips = 11745;
constexpr int kChartHeightTwips = 8115;
constexpr int kChangingTextId = 453; // "Data is being changed now."

// The list has one entry per channel from the start; channelNamesChanged relies on that when it
// assigns by index.
QStringList defaultNames() {
    QStringList l;
    l.reserve(kChannels);
    for (int ch = 0; ch < kChannels; ++ch)
        l.append(ChannelNames::defaultName(ch));
    return l;
}

QLabel *messageText(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    paintValueLabel(l, kRed);
    // A shown or hidden message never moves the tabs below it.
    QSizePolicy keep = l->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    l->setSizePolicy(keep);
    l->setVisible(false);
    return l;
}

} // namespace

MainDisp::MainDisp(SharedTables &tables, SettingsStore &settings, velmor::Velmorcomm *comm, QWidget *parent)
    : QMainWindow(parent), t(tables), store(settings),
      comm(comm), names(defaultNames()), texts(tables), feed(tables, texts), writes(tables),
      queuedWrite([this](int item, int ch) { writes.post(item, ch); }) {
    setObjectName(kMainDispWindow.toString());
    // Runs on the shared tables before any tab or dialog is built on them.
    Startup::formLoad(t);

    auto *central = new QWidget(this);
    auto *messages = new QHBoxLayout;
    commErrorText = messageText(central, "Text_readmsg2");
    keyOperationText = messageText(central, "Text_readmsg3");
    messages->addWidget(commErrorText);
    messages->addWidget(keyOperationText, 1);
    buildTabs(central);
    auto *column = new QVBoxLayout(central);
    column->addLayout(messages);
    column->addWidget(tabs, 1);
    setCentralWidget(central);

    // Windows the core fills while they are hidden: the alarm colours (restored at start,
    // saved at exit) and the alarm history (every entry goes into its grid).
    alarmColors = new SubDisp_Alarm(t, store, this);
    history = new SubDisp_History(t, this);
    // The queue gets a function and not a value, so it learns the state at the moment it asks.
    writes.setSeriesRunning([this] { return seriesRunning(); });
    // A 28-item write shows its activity text when it goes into the mailbox (again, when it
    // had to wait and another write has ended meanwhile).
    writes.setRowPosted([this](int) { setStatusPanel(4, LoadResString(kChangingTextId)); });

    menu.build(menuBar());
    connectMenus();
    buildStatusBar();
    // The tab's standby text was set before this connection existed, so only later changes reach
    // panel 2 this way.
    connect(logging, &LoggingTab::statusTextChanged, this,
            [this](const QString &text) { setStatusPanel(2, text); });
    connectChangeButtons();
    applyCaptions();
    // The captions have just filled the item list with its signals blocked, so the first entry is
    // chosen here, once the list is complete.
    view2->selectFirstItem();
    view0->namesChanged();
    view2->namesChanged();
    enableMenus();
}

MainDisp::~MainDisp() = default;

void MainDisp::buildTabs(QWidget *central) {
    tabs = new QTabWidget(central);
    tabs->setObjectName(QStringLiteral("SSTab2"));
    view0 = new MainView(t, texts, names, tabs);
    view1 = new OneChannelTab(t, texts, store, *this, tabs);
    // The tab gets a way to ask for the dialog, which is therefore not created until someone needs
    // it.
    view1->setEntryDialog([this] { return settingDisp(); });
    view1->setWritePoster(queuedWrite);
    view2 = new SettingView(t, texts, names, tabs);
    logging = new LoggingTab(t, store, tabs);
    view5 = new AllChannelsTab(t, *this, store, tabs);
    view5->setSeriesRunning([this] { return seriesRunning(); });
    view0->setUi(this);
    const char *const pageNames[TabCount] = {"MainDispTab", "OneChannelTab", "SettingTab",
                                             "ChartTab",    "LoggingTab",    "AllChannelsTab"};
    // Both arrays must follow the order of the tab numbers, because pages[] and the current tab
    // index are compared with those constants. The empty chart entry becomes a plain widget that
    // buildChartTab fills.
    QWidget *const built[TabCount] = {view0, view1, view2, nullptr, logging, view5};
    for (int i = 0; i < TabCount; ++i) {
        QWidget *page = built[i] ? built[i] : new QWidget(tabs);
        page->setObjectName(QString::fromLatin1(pageNames[i]));
        pages[i] = page;
        // The tab titles stay empty here and are set by applyCaptions through SSTab2.
        tabs->addTab(new PageScroll(page, tabs), QString());
    }
    buildChartTab(pages[TabChart]);
    // Connected after the pages are added: the first addTab already changes the current tab, and
    // the handler would run on a half-built window.
    connect(tabs, &QTabWidget::currentChanged, this, [this] { SSTab2_Click(); });
}

void MainDisp::buildChartTab(QWidget *page) {
    chart = new Velmor_ChartCtl(t, page);
    chart->setObjectName(QStringLiteral("Velmor_ChartCtl1"));
    const TwipsScale scale(page);
    chart->setGeometry(0, 0, scale.x(kChartWidthTwips), scale.y(kChartHeightTwips));
    // The chart has a fixed place and no layout, so the page needs this minimum size for the
    // scroll area to know how much there is to scroll.
    page->setMinimumSize(chart->size());
    // Kept as a member because it is also the sink that setChartSink(nullptr) returns to.
    chartSink = std::make_unique<ChartCtlSink>(*chart);
    feed.setSink(chartSink.get());
    connect(chart, &Velmor_ChartCtl::stateTextChanged, this,
            [this](const QString &text) { setStatusPanel(3, text); });
    connect(chart, &Velmor_ChartCtl::settingsFileProblem, this, &MainDisp::chartFileProblem);
}

void MainDisp::buildStatusBar() {
    for (int i = 0; i < 4; ++i) {
        panels[i] = new QLabel(this);
        // The array counts from 0, while the object names, the captions and setStatusPanel count
        // from 1. The fourth panel is wider and takes the spare width.
        panels[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i + 1));
        panels[i]->setTextFormat(Qt::PlainText);
        panels[i]->setMinimumWidth(i == 3 ? 240 : 120);
        panels[i]->setFrameShape(QFrame::Panel);
        panels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panels[i], i == 3 ? 1 : 0);
    }
    statusBar()->setSizeGripEnabled(false);
}

void MainDisp::applyCaptions() {
    CaptionTargets targets;
    targets.add(objectName(), this);
    menu.registerCaptions(targets);
    targets.add(QStringLiteral("SSTab2"), tabs);
    view0->registerCaptions(targets);
    view2->registerCaptions(targets);
    for (int i = 0; i < 4; ++i)
        targets.add(QStringLiteral("StatusBar1"), i + 1, panels[i]);
    targets.add(QStringLiteral("Text_readmsg2"), commErrorText);
    targets.add(QStringLiteral("Text_readmsg3"), keyOperationText);
    // The setting-item list is filled quietly; the first entry is chosen afterwards.
    const QSignalBlocker quiet(view2->selectCommand());
    targets.apply(kMainDispWindow);
}

void MainDisp::attachChannelNames(ChannelNames &reader) {
    // The first reader stays for the life of the window; a later call is ignored.
    if (namesReader)
        return;
    namesReader = &reader;
    // The legend and the selection panel ask for names at every poll step: the reader's
    // cache answers without a look-up in the settings store.
    chart->setChannelNameSource([&reader](int ch) { return reader.name(ch); });
    saveLoad = new SubDisp_SaveLoad(t, reader, *this, this);
    saveLoad->setWritePoster([this](int ch) { writes.postRow(ch); });
    saveLoad->setChannelNames(names);
    makeAllSaveLoad();
    enableMenus();
}

void MainDisp::setSeriesWait(SeriesWait wait) {
    seriesWait = std::move(wait);
    view5->setSeriesWait(seriesWait);
    makeAllSaveLoad();
    enableMenus();
}

// Called from both attachChannelNames and setSeriesWait. Whichever comes second finds both parts
// present and creates the window; later calls find it there and return.
void MainDisp::makeAllSaveLoad() {
    if (!namesReader || allSaveLoad || !seriesWait)
        return;
    allSaveLoad = new SubDisp_AllSaveLoad(t, *namesReader, *this, seriesWait, this);
    allSaveLoad->setSeriesRunning([this] { return seriesRunning(); });
}

// True while either all-channel window or tab is sending. The pointers are tested because
// allSaveLoad is created late and may still be null when a caller asks.
bool MainDisp::seriesRunning() const {
    return (allSaveLoad && allSaveLoad->loading()) || (view5 && view5->transmitting());
}

QWidget *MainDisp::tabPage(int tab) const {
    return tab >= 0 && tab < TabCount ? pages[tab] : nullptr;
}

// Panels are numbered 1 to 4 here; another number gives null.
QLabel *MainDisp::statusPanel(int panel) const {
    return panel >= 1 && panel <= 4 ? panels[panel - 1] : nullptr;
}

// A null sink puts the window's own chart back in place.
void MainDisp::setChartSink(ChartValueSink *sink) {
    feed.setSink(sink ? sink : chartSink.get());
}

// The dialog is created at the first request and then reused, so texts set earlier by
// entrySetRange are still there when it is shown.
Setting_Disp *MainDisp::settingDisp() {
    if (!entry)
        entry = new Setting_Disp(t, queuedWrite, this);
    return entry;
}

void MainDisp::SSTab2_Click() {
    if (tabs->currentIndex() == TabMain)
        view0->applyDisplayChoice();
    // Runs after a change to any tab, not only to the settings tab.
    view2->Select_Command_Click();
}

void MainDisp::mnuTime1_Click(int index) {
    if (!validTimeoutNo(index))
        return;
    // The items are numbered from 1 and act as a single choice: choosing 2 clears 1 and all the
    // others. An invalid number has returned before any tick changes.
    for (int n = 1; n <= MainMenus::kTimeouts; ++n)
        menu.mnuTime1[n]->setChecked(n == index);
    t.Timeout_no = int16_t(index);
    // The choice is kept in the tables even when there is no communication object to tell.
    if (comm)
        comm->SetTimeout(timeoutMs(index));
}

void MainDisp::mnuEnd_Click() {
    close();
}

void MainDisp::closeEvent(QCloseEvent *event) {
    // The unload function may refuse the close, and the window then stays open. Without such a
    // function the close is accepted.
    if (unload && !unload())
        event->ignore();
    else
        event->accept();
}

// --- The refresh ---

void MainDisp::SelectDispItem() {
    // A refresh asked for while one is running returns at once, so a page is not redrawn from
    // inside its own redraw.
    if (refreshing)
        return;
    refreshing = true;
    // A write that waited for the mailbox goes now, so this refresh already shows its value.
    writes.postNext();
    // Only the page in front is redrawn; the chart and logging tabs have no refresh of their own
    // here.
    switch (tabs->currentIndex()) {
    case TabMain:
        view0->refresh();
        break;
    case TabOneChannel:
        view1->refresh();
        break;
    case TabSetting:
        view2->refresh();
        break;
    case TabAllChannels:
        view5->refresh();
        break;
    default:
        break;
    }
    // Outside the switch, so the chart receives its values whichever tab is in front.
    feed.feed();
    refreshing = false;
}

// --- CoreUi ---

MsgResult MainDisp::messageBox(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) {
    return Prompt::message(this, text, title, buttons, icon);
}

void MainDisp::beep() {
    Prompt::beep();
}

// Returns before the box appears, so the caller is not held up until the operator answers. The
// texts are copied into the queued call.
void MainDisp::postMessage(const QString &text, const QString &title) {
    QPointer<MainDisp> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, text, title] {
            if (self)
                self->messageBox(text, title);
        },
        Qt::QueuedConnection);
}

void MainDisp::setStatusPanel(int panel, const QString &text) {
    if (panel == 1) {
        // Every poll step clears the last-exchange text before its exchange, and most set it
        // again right after: the clear shows when it still stands after the running handler,
        // so that an unchanged "OK" does not repaint the status bar at every exchange.
        panel1Cleared = text.isEmpty();
        // When "OK" is cleared and set again within one handler, the clear is only queued, the
        // second call resets the flag, and the queued call then finds nothing to do. If no text
        // follows, the flag still stands and the panel is emptied.
        if (panel1Cleared && !panels[0]->text().isEmpty()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (panel1Cleared)
                        setLabelText(panels[0], {});
                },
                Qt::QueuedConnection);
            return;
        }
    }
    setLabelText(statusPanel(panel), text);
}

void MainDisp::setCommErrorTextVisible(bool visible) {
    setShown(commErrorText, visible);
}

void MainDisp::setKeyOperationTextVisible(bool visible) {
    setShown(keyOperationText, visible);
}

void MainDisp::setTileCommErrorMark(int tile, bool visible, const QString &text) {
    view0->setTileCommErrorMark(tile, visible, text);
}

void MainDisp::setTimeoutMenuChecked(int timeoutNo, bool checked) {
    // A number without a menu item is ignored.
    if (QAction *a = menu.timeoutItem(timeoutNo))
        a->setChecked(checked);
}

void MainDisp::showMainWindow() {
    // Fitted before it is shown, so the window does not appear at one size and then jump to
    // another.
    fitToScreen();
    show();
}

void MainDisp::fitToScreen() {
    // On a screen smaller than the tabs the tab pages scroll.
    ScreenFit::fit(this, screen());
}

void MainDisp::setLogCheck(int ch, bool enabled, bool ticked) {
    logging->setLogCheck(ch, enabled, ticked);
}

void MainDisp::setSavenameText(const QString &path) {
    logging->setSavenameText(path);
}

void MainDisp::Command1_Click(int index) {
    logging->Command1_Click(index);
}

QString MainDisp::LogFile_name() {
    return logging->LogFile_name();
}

// Both entry dialogs receive the text whether or not they are open, and the call creates the first
// one if it does not exist yet.
void MainDisp::entrySetCurrentValue(const QString &text) {
    settingDisp()->setCurrentValueText(text);
    view5->setting2Disp()->setCurrentValueText(text);
}

void MainDisp::entrySetRange(const QString &text) {
    settingDisp()->setRangeText(text);
    view5->setting2Disp()->setRangeText(text);
}

void MainDisp::historyGridSetRow(int row, const QStringList &cells) {
    history->setRow(row, cells);
}

void MainDisp::channelNamesChanged(const QStringList &newNames) {
    for (int ch = 0; ch < kChannels; ++ch) {
        // A shorter list changes only its own channels: three names replace entries 0 to 2 and the
        // others keep theirs.
        if (ch < newNames.size())
            names[ch] = newNames.at(ch);
    }
    view0->namesChanged();
    view1->setChannelNames(names);
    view2->namesChanged();
    logging->setChannelNames(names);
    // This window does not exist until attachChannelNames has run; it is given the names current
    // at that time.
    if (saveLoad)
        saveLoad->setChannelNames(names);
}

void MainDisp::restoreOneChannelTab(int page) {
    view1->restoreOneChannelTab(page);
}

void MainDisp::restoreMainTab(int tab) {
    // A stored number outside the tabs leaves the current tab in front. A real change also runs
    // SSTab2_Click.
    if (tab >= 0 && tab < TabCount)
        tabs->setCurrentIndex(tab);
}

void MainDisp::restoreLoggingInterval(int index) {
    logging->restoreLoggingInterval(index);
}

void MainDisp::restoreContinueSave(bool ticked) {
    logging->restoreContinueSave(ticked);
}

void MainDisp::restoreLogCheck(int ch, bool ticked) {
    logging->restoreLogCheck(ch, ticked);
}

void MainDisp::restoreOptionCheck(int index, bool ticked) {
    view5->restoreOptionCheck(index, ticked);
}

void MainDisp::restoreTab3Name(int ch) {
    view1->restoreTab3Name(ch);
}

void MainDisp::setAlarmColorSample(int index, qint32 color) {
    alarmColors->setSample(index, color);
}

int MainDisp::loggingInterval() {
    // Can be -1, when the box holds typed text instead of a list entry.
    return logging->loggingInterval();
}

int MainDisp::oneChannelTab() {
    return view1->oneChannelTab();
}

int MainDisp::mainTab() {
    return tabs->currentIndex();
}

QString MainDisp::savenameText() {
    return logging->savenameText();
}

bool MainDisp::continueSave() {
    return logging->continueSave();
}

bool MainDisp::logCheck(int ch) {
    return logging->logCheck(ch);
}

bool MainDisp::alarmColorSample(int index, qint32 &color) {
    // There are two samples, 0 and 1. For another index the caller's colour is left untouched.
    if (index < 0 || index > 1)
        return false;
    color = alarmColors->sample(index);
    return true;
}

// --- The trend chart ---

void MainDisp::setChartMaxCh(int value) {
    // The value is limited before the cast: 40000 becomes 32767, while a bare cast to 16 bits
    // would turn it into -25536.
    chart->setChartMaxCh(static_cast<int16_t>(qBound(-32768, value, 32767)));
}

void MainDisp::chartAutoRun() {
    chart->auto_run();
}

bool MainDisp::chartWasRunning() {
    return chart->chartWasRunning();
}

void MainDisp::chartLoadSettings() {
    chartProblems.clear();
    // The flag is up only during system_init, so chartFileProblem collects just the problems met
    // by this load. They are then told together in one box, one per line, after the running
    // handler has returned.
    loadingChart = true;
    chart->system_init();
    loadingChart = false;
    if (!chartProblems.isEmpty())
        postMessage(chartProblems.join(QLatin1Char('\n')));
}

void MainDisp::chartFileProblem(const QString &problem) {
    // After the start-up the chart tells a settings file it could not save itself (once per
    // run), and a failed colour write stays quiet; only what the start-up load met is told
    // here, once per problem.
    if (loadingChart && !chartProblems.contains(problem))
        chartProblems.append(problem);
}

} // namespace zdk
