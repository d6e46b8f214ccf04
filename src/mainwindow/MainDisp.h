// The main window of the monitor: six tabs (main display, one-channel display, Setting
// display, chart, logging, All channels), the status bar with four panels, the
// communication-error and key-operation messages, and the menus. It is the core's window:
// the poll engine and the start-up reach it through CoreUi.
//
// Wiring (see main()): construct it with the program's shared tables and settings store (and
// the communication object, or hand that over later with setComm), give it the unload
// handler, the channel-name reader (attachChannelNames) and the engine's series wait
// (setSeriesWait), and pass it as the CoreUi of the core objects. The engine calls
// SelectDispItem after every poll step.
//
// The window's own writes (the switches of the Setting display and of the one-channel view,
// the value dialogs it opens, the per-channel setting-file window's 28-item write) go through
// its WriteQueue, so that none of them takes the place of a request still waiting in the
// engine's mailbox.
//
// Each tab page sits in a PageScroll: on a screen smaller than the pages (1366x768,
// 1280x720) the window opens smaller and the pages scroll, so that every control stays within
// reach.
//
// Tab 3 holds the trend chart Velmor_ChartCtl1 at its fixed size. The refresh feeds it the PV
// and SV texts of every channel (ChartFeed); the core reaches it through the CoreUi chart
// calls (ChartMaxCh after every poll step, the settings files at start, the restart of a plot
// that ran at the last exit); its state text goes to panel 3 of the status bar.
#pragma once

#include "ChartFeed.h"
#include "CoreUi.h"
#include "MainMenus.h"
#include "PrintQueue.h"
#include "SettingTransfer.h"
#include "SharedData.h"
#include "TextCache.h"
#include "WriteQueue.h"
#include "WriteRequest.h"
#include "prnselect.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QTabWidget;
class QUrl;

namespace velmor {
class Velmorcomm;
}

namespace zdk {

class AllChannelsTab;
class ChannelNames;
class LoggingTab;
class MainView;
class OneChannelTab;
class Select_Disp;
class SettingView;
class Setting_Disp;
class SettingsStore;
class SubDisp_About;
class SubDisp_Alarm;
class SubDisp_AllSaveLoad;
class SubDisp_Chname;
class SubDisp_History;
class SubDisp_SaveLoad;
class Velmor_ChartCtl;

class MainDisp : public QMainWindow, public CoreUi {
    Q_OBJECT
public:
    enum Tab { TabMain = 0, TabOneChannel, TabSetting, TabChart, TabLogging, TabAllChannels, TabCount };

    // The engine's step of a series requester (all-channel file load, All-channels
    // transmission): Engine::seriesStep.
    using SeriesWait = SeriesStep;
    // The printer of a print: the installed printer of that name (empty: the system's default
    // printer); nullptr when there is no such printer. Called off the window's thread, as is
    // the print queue (PrintSystem).
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>(const QString &printerName)>;
    // Shows a help file; false when it could not be shown.
    using HelpOpener = std::function<bool(const QUrl &file)>;

    // Runs the window's load handler: parameter codes, poll cursor, every caption and list,
    // and the first entry of the setting-item list. The window stays hidden.
    MainDisp(SharedTables &tables, SettingsStore &store, velmor::Velmorcomm *comm = nullptr,
             QWidget *parent = nullptr);
    ~MainDisp() override;

    // The communication object the time-out menu calls (may be set after construction).
    void setComm(velmor::Velmorcomm *comm) { this->comm = comm; }
    // The unload handler: asked when the window is closed or End is chosen; returns true
    // when the program ends, false to keep the window open. Without one the window closes.
    void setUnloadHandler(std::function<bool()> handler) { unload = std::move(handler); }
    // The channel-name reader: creates the per-channel setting-file window (whose lists the
    // reader fills from then on), gives the chart its names from the reader's cache and
    // enables the channel-name and per-channel setting-file menu commands. Call once, before
    // the preferences are restored.
    void attachChannelNames(ChannelNames &names);
    // The series wait for the All-channels transmission and the all-channel setting-file
    // window; with the channel-name reader attached it enables the all-channel menu command.
    void setSeriesWait(SeriesWait wait);
    // Where the refresh hands the chart's value inputs (nullptr: the chart on tab 3, the
    // default); a new sink receives every text at the next refresh.
    void setChartSink(ChartValueSink *sink);
    // The chart's value inputs as the chart holds them.
    const ChartCtlSink &chartInputs() const { return *chartSink; }

    // --- Seams for printing and help (tests; the program uses the defaults) ---
    void setPrinterSource(PrinterSource source) { printers = std::move(source); }
    void setPrinterFactory(PrinterFactory factory) { printerFactory = std::move(factory); }
    void setPrintQueue(std::unique_ptr<PrintQueue> queue) { printQueue = std::move(queue); }
    void setHelpOpener(HelpOpener opener) { helpOpener = std::move(opener); }
    void setHelpFolders(const QStringList &folders) { helpFolders = folders; }
    // The printer prints go to: chosen under Printer Selection; empty: the system default.
    QString currentPrinter() const { return printerName; }

    // --- Handlers of the window ---
    void SSTab2_Click();
    void mnuTime1_Click(int index);
    void mnuEnd_Click();

    // Change buttons and switches of the Setting display rows (row 0..19). Each sounds the
    // beep and acts on the channel the row shows and the item the item list shows.
    void Command_change_Click(int row);  // numeric entry of the value
    void Command_change2_Click(int row); // selection of the value
    void Command_AT_Click(int row);      // AT on/off
    void Command_OUT_Click(int row);     // control output on/off
    // A bar gauge's scale-top (item 20) or scale-bottom (item 21) label, accepted by the
    // gauge: the numeric entry of that SV limit opens.
    void limitLabel_Click(int ch, int item, const QString &labelText);

    // Menu commands.
    void mnupsel_Click();
    void mnuFilePrint_Click();
    void mnuCHname_Click();
    void mnuColor_Click();
    void mnuSave_CH_Click();
    void mnuSave_ALL_Click();
    void numhyst_Click();
    void numhelp2_Click();
    void numabout_Click();

    // --- Controls ---
    QTabWidget *SSTab2() const { return tabs; }
    // The page of a tab (in the tab itself, a PageScroll holds it).
    QWidget *tabPage(int tab) const;
    MainView *mainView() const { return view0; }
    OneChannelTab *oneChannelView() const { return view1; }
    SettingView *settingView() const { return view2; }
    Velmor_ChartCtl *Velmor_ChartCtl1() const { return chart; }
    LoggingTab *loggingTab() const { return logging; }
    AllChannelsTab *allChannelsTab() const { return view5; }
    const MainMenus &menus() const { return menu; }
    QLabel *statusPanel(int panel) const; // 1..4
    QLabel *Text_readmsg2() const { return commErrorText; }
    QLabel *Text_readmsg3() const { return keyOperationText; }
    const QStringList &channelNames() const { return names; }
    WriteQueue &writeQueue() { return writes; }

    // --- Windows the main window opens ---
    // The numeric entry of a channel's live value (created hidden on first use).
    Setting_Disp *settingDisp();
    // The selection dialog while it is open, else nullptr.
    Select_Disp *selectDisp() const;
    SubDisp_Alarm *alarmWindow() const { return alarmColors; }
    SubDisp_History *historyWindow() const { return history; }
    SubDisp_SaveLoad *saveLoadWindow() const { return saveLoad; }
    SubDisp_AllSaveLoad *allSaveLoadWindow() const { return allSaveLoad; }
    SubDisp_Chname *channelNameWindow() const { return chname; }
    SubDisp_About *aboutWindow() const { return about; }

    // --- CoreUi ---
    MsgResult messageBox(const QString &text, const QString &title = {}, MsgButtons buttons = MsgButtons::Ok,
                         MsgIcon icon = MsgIcon::None) override;
    void beep() override;
    void postMessage(const QString &text, const QString &title = {}) override;
    void setStatusPanel(int panel, const QString &text) override;
    void setCommErrorTextVisible(bool visible) override;
    void setKeyOperationTextVisible(bool visible) override;
    void setTileCommErrorMark(int tile, bool visible, const QString &text) override;
    void setTimeoutMenuChecked(int timeoutNo, bool checked) override;
    void SelectDispItem() override;
    void showMainWindow() override;
    // Sizes the window to its full size, or to the room of its screen when that is smaller
    // (ScreenFit).
    void fitToScreen();
    void setLogCheck(int ch, bool enabled, bool ticked) override;
    void setSavenameText(const QString &path) override;
    void Command1_Click(int index) override;
    QString LogFile_name() override;
    void entrySetCurrentValue(const QString &text) override;
    void entrySetRange(const QString &text) override;
    void historyGridSetRow(int row, const QStringList &cells) override;
    void channelNamesChanged(const QStringList &names) override;
    void restoreOneChannelTab(int page) override;
    void restoreMainTab(int tab) override;
    void restoreLoggingInterval(int index) override;
    void restoreContinueSave(bool ticked) override;
    void restoreLogCheck(int ch, bool ticked) override;
    void restoreOptionCheck(int index, bool ticked) override;
    void restoreTab3Name(int ch) override;
    void setAlarmColorSample(int index, qint32 color) override;
    int loggingInterval() override;
    int oneChannelTab() override;
    int mainTab() override;
    QString savenameText() override;
    bool continueSave() override;
    bool logCheck(int ch) override;
    bool alarmColorSample(int index, qint32 &color) override;
    void setChartMaxCh(int value) override;
    void chartAutoRun() override;
    bool chartWasRunning() override;
    // Reads (or creates) the chart settings files and applies them to the chart. A problem
    // with them (a file cut short or unreadable, values the chart cannot use) is told in one
    // message after the running step.
    void chartLoadSettings() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTabs(QWidget *central);
    void buildChartTab(QWidget *page);
    void chartFileProblem(const QString &problem);
    void buildStatusBar();
    void applyCaptions();
    void connectMenus();
    void connectChangeButtons();
    void enableMenus();
    // The channel of Setting display row `row` in the group on show; -1 when the row shows
    // no channel.
    int rowChannel(int row) const;
    // Beep, then the row's channel and the listed item become the setting operation; -1
    // when the row shows no channel.
    int beginRowChange(int row);
    bool autoTuning(int ch) const;
    void openEntry(const QString &currentText);
    // The all-channel setting-file window, once the channel-name reader and the series wait
    // are both there.
    void makeAllSaveLoad();
    // A window is handing a series of channels to the engine (the all-channel file load or
    // the All-channels transmission): no other series starts, and single writes wait.
    bool seriesRunning() const;
    static std::unique_ptr<QPrinter> makePrinter(const PrinterFactory &factory, const QString &printerName);

    SharedTables &t;
    SettingsStore &store;
    velmor::Velmorcomm *comm = nullptr;
    std::function<bool()> unload;
    ChannelNames *namesReader = nullptr;
    SeriesWait seriesWait;
    QStringList names;
    TextCache texts;
    ChartFeed feed;
    Velmor_ChartCtl *chart = nullptr;
    std::unique_ptr<ChartCtlSink> chartSink;
    // While the settings files are loaded: the problems they gave.
    bool loadingChart = false;
    QStringList chartProblems;
    WriteQueue writes;
    WriteRequest queuedWrite; // a single-item write through `writes`
    QTabWidget *tabs = nullptr;
    std::array<QWidget *, TabCount> pages{};
    MainView *view0 = nullptr;
    OneChannelTab *view1 = nullptr;
    SettingView *view2 = nullptr;
    LoggingTab *logging = nullptr;
    AllChannelsTab *view5 = nullptr;
    MainMenus menu;
    std::array<QLabel *, 4> panels{};
    bool panel1Cleared = false; // the last write to panel 1 cleared it
    QLabel *commErrorText = nullptr;
    QLabel *keyOperationText = nullptr;
    bool refreshing = false;

    Setting_Disp *entry = nullptr;
    QPointer<Select_Disp> select;
    SubDisp_Alarm *alarmColors = nullptr;
    SubDisp_History *history = nullptr;
    SubDisp_SaveLoad *saveLoad = nullptr;
    SubDisp_AllSaveLoad *allSaveLoad = nullptr;
    SubDisp_Chname *chname = nullptr;
    SubDisp_About *about = nullptr;

    PrinterSource printers;
    PrinterFactory printerFactory;
    std::shared_ptr<PrintQueue> printQueue = PrintQueue::system(); // shared with a print under way
    QString printerName;
    HelpOpener helpOpener;
    QStringList helpFolders;
};

} // namespace zdk
