// The main window of the monitor: six tabs (main display, one-channel display, Setting
// display, chart, logging, All channels), the status bar with four panels, the
// communication-error and key-operation messages, and the menus. It is the core's window:
// the poll engine and the start-up reach it through CoreUi.
//
// Wiring (see main()): construct it with the program's shared tables (and the communication
// object, or hand that over later with setComm), give it the unload handler, and pass it as
// the CoreUi of the core objects. The engine calls SelectDispItem after every poll step.
#pragma once

#include "ChartFeed.h"
#include "CoreUi.h"
#include "MainMenus.h"
#include "SharedData.h"
#include "TextCache.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>

class QLabel;
class QTabWidget;

namespace velmor {
class Velmorcomm;
}

namespace zdk {

class MainView;
class SettingView;

class MainDisp : public QMainWindow, public CoreUi {
    Q_OBJECT
public:
    enum Tab { TabMain = 0, TabOneChannel, TabSetting, TabChart, TabLogging, TabAllChannels, TabCount };

    // Runs the window's load handler: parameter codes, poll cursor, every caption and list,
    // and the first entry of the setting-item list. The window stays hidden.
    explicit MainDisp(SharedTables &tables, velmor::Velmorcomm *comm = nullptr, QWidget *parent = nullptr);
    ~MainDisp() override;

    // The communication object the time-out menu calls (may be set after construction).
    void setComm(velmor::Velmorcomm *comm) { this->comm = comm; }
    // The unload handler: asked when the window is closed or End is chosen; returns true
    // when the program ends, false to keep the window open. Without one the window closes.
    void setUnloadHandler(std::function<bool()> handler) { unload = std::move(handler); }
    // The chart's value inputs (nullptr: the window's own stand-in, chartInputs()).
    void setChartSink(ChartValueSink *sink);
    const ChartInputs &chartInputs() const { return standIn; }

    // --- Handlers of the window ---
    void SSTab2_Click();
    void mnuTime1_Click(int index);
    void mnuEnd_Click();

    // --- Controls ---
    QTabWidget *SSTab2() const { return tabs; }
    QWidget *tabPage(int tab) const;
    MainView *mainView() const { return view0; }
    SettingView *settingView() const { return view2; }
    const MainMenus &menus() const { return menu; }
    QLabel *statusPanel(int panel) const; // 1..4
    QLabel *Text_readmsg2() const { return commErrorText; }
    QLabel *Text_readmsg3() const { return keyOperationText; }
    const QStringList &channelNames() const { return names; }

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
    void channelNamesChanged(const QStringList &names) override;
    void restoreMainTab(int tab) override;
    int mainTab() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildStatusBar();
    void applyCaptions();

    SharedTables &t;
    velmor::Velmorcomm *comm = nullptr;
    std::function<bool()> unload;
    QStringList names;
    TextCache texts;
    ChartInputs standIn;
    ChartFeed feed;
    QTabWidget *tabs = nullptr;
    std::array<QWidget *, TabCount> pages{};
    MainView *view0 = nullptr;
    SettingView *view2 = nullptr;
    MainMenus menu;
    std::array<QLabel *, 4> panels{};
    QLabel *commErrorText = nullptr;
    QLabel *keyOperationText = nullptr;
    bool refreshing = false;
};

} // namespace zdk
