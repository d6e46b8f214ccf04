// The core's one narrow road to the windows. The core never includes a widget header:
// whatever it must show, fill or ask goes through this interface. The main window
// implements it for the running program; core tests use a fake that records the calls.
//
// Every method has a harmless default so that a window (or a fake) implements only what it
// has. Methods are grouped by the window they stand for.
#pragma once

#include <QString>
#include <QStringList>

namespace zdk {

enum class MsgButtons { Ok, YesNo, OkCancel };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgResult { Ok, Cancel, Yes, No };

class CoreUi {
public:
    virtual ~CoreUi() = default;

    // --- Message boxes and the beep (raised after the running tick, never inside it) ---
    // title empty: the application title.
    virtual MsgResult messageBox(const QString &text, const QString &title = {},
                                 MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None) {
        Q_UNUSED(text) Q_UNUSED(title) Q_UNUSED(icon)
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    }
    virtual void beep() {}
    // A notice raised while a tick runs: shown after the tick has ended (queued), never
    // nesting the next tick inside a box. title empty: the platform's default title.
    virtual void postMessage(const QString &text, const QString &title = {}) { Q_UNUSED(text) Q_UNUSED(title) }

    // --- Main window: status bar, error texts, marks ---
    // panel 1..4: 1 last exchange, 2 logging, 3 chart, 4 activity.
    virtual void setStatusPanel(int panel, const QString &text) { Q_UNUSED(panel) Q_UNUSED(text) }
    virtual void setCommErrorTextVisible(bool visible) { Q_UNUSED(visible) }    // Text_readmsg2
    virtual void setKeyOperationTextVisible(bool visible) { Q_UNUSED(visible) } // Text_readmsg3
    virtual void setTileCommErrorMark(int tile, bool visible, const QString &text) { // Label4(tile)
        Q_UNUSED(tile) Q_UNUSED(visible) Q_UNUSED(text)
    }
    virtual void setTimeoutMenuChecked(int timeoutNo, bool checked) { // mnuTime1(1..14)
        Q_UNUSED(timeoutNo) Q_UNUSED(checked)
    }

    // --- Main window: refresh and visibility ---
    virtual void SelectDispItem() {}   // one refresh of the visible tab and the chart inputs
    virtual void showMainWindow() {}

    // --- Main window: logging members ---
    virtual void setLogCheck(int ch, bool enabled, bool ticked) { Q_UNUSED(ch) Q_UNUSED(enabled) Q_UNUSED(ticked) }
    virtual void setSavenameText(const QString &path) { Q_UNUSED(path) }
    virtual void Command1_Click(int index) { Q_UNUSED(index) }

    // --- Trend chart ---
    virtual void setChartMaxCh(int value) { Q_UNUSED(value) }
    virtual void chartAutoRun() {}
    // Chart_Run of the chart settings files read at start: the chart was plotting at the
    // last exit, so the engine's first tick restarts it with chartAutoRun().
    virtual bool chartWasRunning() { return false; }
    // The default logging file path for the current time (LogFile_name).
    virtual QString LogFile_name() { return {}; }

    // --- Splash window ---
    virtual void splashShow() {}
    virtual void splashProgress(int value, int maximum) { Q_UNUSED(value) Q_UNUSED(maximum) }
    virtual void splashClose() {}
    // The splash's line under its wait text: what the start-up is waiting for ("" no line).
    virtual void splashStatus(const QString &text) { Q_UNUSED(text) }

    // --- Communication-conditions dialog (SubDisp_comm) ---
    virtual void commDialogSetPort(const QString &port) { Q_UNUSED(port) }
    virtual void commDialogSetSpeed(const QString &speed) { Q_UNUSED(speed) }
    // One line in the dialog saying why it opened ("" no line).
    virtual void commDialogSetNotice(const QString &text) { Q_UNUSED(text) }
    // Shows the dialog modally. Returns false when the operator chose to shut the program down.
    virtual bool commDialogExec() { return true; }

    // --- Numeric-entry dialogs (Setting_Disp, Setting2_Disp): the labels Limit_set fills ---
    // Each call writes its label in both dialogs, creating a dialog (hidden) that does not
    // exist yet. Now_data takes the current-value text unchanged; Limit_data takes the whole
    // range text, already formatted ("-199.9 to 850.0", " 0 to  3600").
    virtual void entrySetCurrentValue(const QString &text) { Q_UNUSED(text) }
    virtual void entrySetRange(const QString &text) { Q_UNUSED(text) }

    // --- Alarm-history view: one grid row (row 1..101, columns date, time, channel, message) ---
    virtual void historyGridSetRow(int row, const QStringList &cells) { Q_UNUSED(row) Q_UNUSED(cells) }

    // --- Channel names: every name-bearing control is refilled from this list (95 names) ---
    virtual void channelNamesChanged(const QStringList &names) { Q_UNUSED(names) }

    // --- Preferences restored at start (values already checked by the core). Setting a
    // control runs its handler only where noted, as an operator's change would. ---
    virtual void restoreOneChannelTab(int page) { Q_UNUSED(page) }   // SSTab1, 0..1
    virtual void restoreMainTab(int tab) { Q_UNUSED(tab) }           // SSTab2, 0..5; SSTab2_Click when it changes
    virtual void restoreLoggingInterval(int index) { Q_UNUSED(index) } // Logging_time, 0..16
    virtual void restoreContinueSave(bool ticked) { Q_UNUSED(ticked) } // Check1; Check1_Click when it changes
    virtual void restoreLogCheck(int ch, bool ticked) { Q_UNUSED(ch) Q_UNUSED(ticked) } // log_Check1(ch)
    // Option_Check(index); Option_Check_Click when it changes. The core has already put the
    // tick into Option_Check_value, which the save block reads back.
    virtual void restoreOptionCheck(int index, bool ticked) { Q_UNUSED(index) Q_UNUSED(ticked) }
    virtual void restoreTab3Name(int ch) { Q_UNUSED(ch) }            // tb3_CHName selection; tb3_CHName_Click runs
    // Alarm-colour window samples Lbl_alm(0..1) (the window is loaded hidden when needed).
    virtual void setAlarmColorSample(int index, qint32 color) { Q_UNUSED(index) Q_UNUSED(color) }
    // --- Control states read by the save block at exit (defaults: the initial states) ---
    virtual int loggingInterval() { return 9; }
    virtual int oneChannelTab() { return 0; }
    virtual int mainTab() { return 0; }
    virtual QString savenameText() { return {}; }
    virtual bool continueSave() { return true; }
    virtual bool logCheck(int ch) { Q_UNUSED(ch) return true; }
    // Background of sample Lbl_alm(index); false: no window to ask (the applied colour is saved).
    virtual bool alarmColorSample(int index, qint32 &color) { Q_UNUSED(index) Q_UNUSED(color) return false; }

    // --- Start-up ---
    // Loads the chart settings files into the trend chart (no-op until the chart exists).
    virtual void chartLoadSettings() {}
};

} // namespace zdk
