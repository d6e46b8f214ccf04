// Tab 5 of the main window, All channels: a set of setting values that belongs to no channel
// (the batch buffer Batch_data) and is sent, for the items the operator ticks, to every
// connected channel that is not in communication error.
//
// Each setting item except auto-tuning (11) and input type (34) has a row: a tick box
// (Option_Check), a button that opens the value dialog of the item on the buffer
// (Cmd_change2) and a label with the buffer's value (Setdata_Para2); the row's index is the
// item code - 10. Below them: Transmit, Save and Load (Command2 2, 0, 1) and the message line
// Label2. The ticks are kept in step with SharedTables::Option_Check_value, which the engine's
// ticked write reads when it writes a channel.
//
// Transmission hands the channels to the engine one at a time (Comm_state 4, Req_ch,
// Req_busy -1) and waits for each through the engine's bounded wait; a channel's row of
// Para_data takes the ticked batch values right before the channel is handed over, so a
// channel that is not sent keeps what its controller holds. Save and Load use the channel
// setting file; a file that cannot be read in full is refused and leaves the buffer as it was.
//
// The main window calls:
//   refresh()                  the tab-5 section of SelectDispItem
//   restoreOptionCheck(i, on)  the preference restore (CoreUi::restoreOptionCheck)
//   setSeriesWait(...)         once the engine exists: Engine::seriesStep
// and shows panel 4 of its status bar through CoreUi::setStatusPanel.
#pragma once

#include "AllChannelsRows.h"
#include "Select2_Disp.h"
#include "SettingTransfer.h"
#include "SharedData.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zdk {

class CaptionTargets;
class CoreUi;
class SettingsStore;
class Setting2_Disp;

class AllChannelsTab : public QWidget {
    Q_OBJECT
public:
    enum Button { Save = 0, Load = 1, Transmission = 2 };

    // The series requester's step, which posts each channel (see SeriesStep).
    using SeriesWait = SeriesStep;

    // ui: the status bar (panel 4) and the range labels of the numeric entries; store: the
    // channel names of the auto-tuning refusal.
    AllChannelsTab(SharedTables &tables, CoreUi &ui, SettingsStore &store, QWidget *parent = nullptr);
    ~AllChannelsTab() override;

    void setSeriesWait(SeriesWait wait) { seriesWait = std::move(wait); }
    // Tells whether any window is handing a series of channels to the engine (this tab's
    // transmission or the all-channel file load): a transmission asked for meanwhile is
    // refused.
    void setSeriesRunning(std::function<bool()> running) { seriesRunning = std::move(running); }
    // The tab's captioned controls, under their names, for the window's caption list (the
    // tab has already applied them once when it was built).
    void registerCaptions(CaptionTargets &targets);

    // --- The refresh: the value labels from the buffer ---
    void refresh();

    // --- Preferences ---
    // Sets tick box index; Option_Check_Click runs when the state changes.
    void restoreOptionCheck(int index, bool ticked);
    bool optionCheck(int index) const;

    // --- Handlers (index = item code - 10) ---
    void Option_Check_Click(int index);
    void Cmd_change2_Click(int index);
    void Command2_Click(int index); // 0 Save, 1 Load, 2 Transmission

    // A transmission is handing channels to the engine.
    bool transmitting() const { return sending; }

    // --- Controls (nullptr for an index without a row) ---
    QCheckBox *Option_Check(int index) const;
    QPushButton *Cmd_change2(int index) const;
    QLabel *Setdata_Para2(int index) const;
    QPushButton *Command2(int index) const;
    QLabel *Label2() const { return messageLine; }
    // The numeric entry of the buffer, created hidden on first use.
    Setting2_Disp *setting2Disp();
    // The selection dialog while it is open, else nullptr.
    Select2_Disp *select2Disp() const { return select2; }

private:
    struct RowControls {
        QCheckBox *tick = nullptr;
        QPushButton *button = nullptr;
        QLabel *value = nullptr;
        // What the label shows was formed from this value with this decimal rule.
        int16_t shownValue = 0;
        bool shownTenths = false;
        bool valid = false;
    };

    void build();
    void save();
    void load();
    void transmit();
    // Shows "<name> During auto-tuning" in Label2 while the refusal box is open.
    void refuseAutoTuning(int ch);
    bool isTarget(int ch) const;
    bool autoTuning(int ch) const;
    void copyBatch(int ch);

    SharedTables &t;
    CoreUi &ui;
    SettingsStore &store;
    SeriesWait seriesWait;
    std::function<bool()> seriesRunning;
    bool sending = false;
    std::array<RowControls, allch::kIndexes> rows{};
    std::array<QPushButton *, 3> commands{};
    QLabel *messageLine = nullptr;
    Setting2_Disp *setting2 = nullptr;
    QPointer<Select2_Disp> select2;
};

} // namespace zdk
