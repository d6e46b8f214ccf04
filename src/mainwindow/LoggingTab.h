// Tab 4 of the main window: data logging. The operator ticks the channels whose PV goes into
// a comma-separated logging file, picks the interval (1 s .. 1 h) and the file, and starts or
// stops the run. While a run is on, the logging clock (Timer1, 200 ms) appends one record per
// interval; the set-up frame and Start are disabled, Stop stays enabled.
//
// Logging only reads the shared tables (PV texts, the connection and communication-error
// flags); it never talks to the instruments. Panel 2 of the status bar shows the logging
// state through statusTextChanged. Message boxes and the file dialog go through Prompt.
//
// The main window calls, for the core:
//   setLogCheck, setSavenameText, Command1_Click(0) (the resume at start), LogFile_name;
//   restore/save of the preferences: restoreLoggingInterval / loggingInterval,
//   restoreContinueSave / continueSave, restoreLogCheck / logCheck, savenameText;
//   setChannelNames when the channel names are read again.
#pragma once

#include "LogClock.h"
#include "SharedData.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace zdk {

class SettingsStore;
struct FileWriteResult;
class CaptionTargets;

class LoggingTab : public QWidget {
    Q_OBJECT
public:
    enum Button { Start = 0, Stop = 1, Browse = 2 };

    // Sets the captions and the interval list; the tab starts in standby.
    LoggingTab(const SharedTables &tables, SettingsStore &store, QWidget *parent = nullptr);
    ~LoggingTab() override;

    // The folder under which Logging/<yyyy>/<mm> lives (default: the program folder).
    void setProgramFolder(const QString &folder);
    QString programFolder() const;
    // The wall clock of the logging clock, the file names and the record times (tests).
    void setClock(LogClock::Now now) { clock.setNow(std::move(now)); }
    LogClock &logClock() { return clock; }

    // The tab's captioned controls, under their names, for the window's caption list.
    void registerCaptions(CaptionTargets &targets);
    // Captions of the channel boxes: one name per channel index.
    void setChannelNames(const QStringList &names);

    // --- The core's members ---
    void setLogCheck(int ch, bool enabled, bool ticked);
    void setSavenameText(const QString &path);
    QString LogFile_name() const;

    // --- Preferences ---
    void restoreLoggingInterval(int index); // no handler runs
    int loggingInterval() const;            // list index; -1 when the box holds typed text
    void restoreContinueSave(bool ticked);  // Check1_Click runs when the state changes
    bool continueSave() const;
    void restoreLogCheck(int ch, bool ticked);
    bool logCheck(int ch) const;
    QString savenameText() const;

    // --- Handlers ---
    void Command1_Click(int index); // 0 Start, 1 Stop, 2 Browse
    void Check1_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    // Interval and due time of the next record from the list (an empty choice becomes the
    // first entry); returns the clock reading the due time counts from.
    QDateTime LogTime_set();

    // --- State ---
    bool isLogging() const { return Timer1.isActive(); }
    QString statusText() const { return panelText; }
    // Channel indexes of the running (or last) run's columns.
    const QList<int> &columns() const { return runColumns; }

    // --- Controls ---
    QComboBox *Logging_time() const { return intervalBox; }
    QCheckBox *log_Check1(int ch) const { return ch >= 0 && ch < kChannels ? logBoxes[ch] : nullptr; }
    QCheckBox *Check1() const { return continueBox; }
    QLabel *Savename_text() const { return fileLabel; }
    QPushButton *Command1(int index) const { return index >= 0 && index < 3 ? buttons[index] : nullptr; }
    QGroupBox *Frame_logging() const { return frame; }
    const QTimer &timer1() const { return Timer1; }
    const QTimer &timer2() const { return Timer2; }

signals:
    // Text of panel 2 of the status bar ("Logging standby" / "Logging").
    void statusTextChanged(const QString &text);

private:
    void build();
    void folderStep();
    void startLogging();
    void stopLogging();
    void browse();
    // Applies the point limit of the interval; false (after its message) when refused.
    bool withinPointLimit(int count);
    // Settles the file by the file-choice table; false when the file dialog was cancelled.
    bool chooseFile();
    bool fileDialog();
    void toStandby();
    void cancelled();
    void failedStart(const FileWriteResult &written);
    QString logPath() const;
    FileWriteResult writeRecord(const QDateTime &when);
    void reportWriteFailure(const FileWriteResult &written);
    void setStatus(int textId);
    void message(int textId);

    const SharedTables &t;
    SettingsStore &store;
    QString folder;
    LogClock clock;
    QTimer Timer1, Timer2;
    QString panelText;
    QList<int> runColumns;
    bool inTick = false;
    bool failureReported = false; // a record could not be written; quiet until one is again
    bool failureBoxPending = false;

    QLabel *Label10 = nullptr, *Label57 = nullptr, *Label61 = nullptr, *Label1_80 = nullptr;
    QGroupBox *frame = nullptr;
    QComboBox *intervalBox = nullptr;
    std::array<QCheckBox *, kChannels> logBoxes{};
    QCheckBox *continueBox = nullptr;
    QLabel *fileLabel = nullptr;
    std::array<QPushButton *, 3> buttons{};
    QFrame *Line30 = nullptr;
};

} // namespace zdk
