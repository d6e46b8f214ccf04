// The all-channel setting-file window (modeless): saves the setting values of all 95
// channels into one all-channel setting file and loads such a file back into all channels.
//
// A load hands the channels to the engine one at a time, each as a 28-item write
// (Comm_state 3, Req_ch, Req_busy -1), and waits for the engine between channels while the
// window system keeps running (the other windows stay usable). The wait is the engine's
// bounded one: it ends when the channel was written, when a newer request took its place in
// the mailbox, or when the engine stopped ticking; the last two end the series (the engine
// has told the operator which channel was not sent). Each channel's row of Para_data takes
// the file's values right before that channel is handed over, so the rows of channels that
// were never handed over keep what the controllers hold.
//
// The file is checked in full before anything is stored or sent: its length (more than 300
// bytes), its layout, every value a 16-bit number. A refused file changes nothing. The values
// go to the controllers as they are (a block saved while its channel was off-line holds
// zeros): a controller clamps a number into its own limits, and the value its positive reply
// carries is stored, or refuses the item, which is then read back; an item whose read-back
// brings no value shows again what its controller last confirmed, as does every item of a
// channel that is not written.
//
// While a load runs the three buttons are disabled and the window cannot be closed.
#pragma once

#include "SettingFile.h"
#include "SettingTransfer.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace zdk {

struct SharedTables;
class ChannelNames;
class CoreUi;

class SubDisp_AllSaveLoad : public QDialog {
    Q_OBJECT
public:
    enum Button { Save = 0, Load = 1, Exit = 2 };

    // The series requester's step, which posts each channel (see SeriesStep); the program
    // passes Engine::seriesStep.
    using SeriesWait = SeriesStep;

    SubDisp_AllSaveLoad(SharedTables &tables, ChannelNames &names, CoreUi &ui, SeriesWait wait,
                        QWidget *parent = nullptr);

    // The menu command: shows the window without making it modal and brings it forward.
    void openFromMenu();

    void Command1_Click(int index);

    // A load is handing channels to the engine.
    bool loading() const { return busy; }
    // Tells whether any window is handing a series of channels to the engine (this window's
    // load or the All-channels transmission): a load asked for meanwhile is refused.
    void setSeriesRunning(std::function<bool()> running) { seriesRunning = std::move(running); }

    QPushButton *Command1(int index) const { return buttons.at(index); }
    QLabel *Label1(int index) const { return index == 0 ? title : loadingLabel; }
    QLabel *Label2() const { return nextName; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void save();
    void load();
    bool readFile(const QString &path, QVector<SettingBlock> &blocks);
    void handOver(const QVector<SettingBlock> &blocks);
    void setButtonsEnabled(bool enabled);
    bool anyAutoTuning() const;

    SharedTables &t;
    ChannelNames &names;
    CoreUi &ui;
    // A series is being handed to the engine (Req_busy set, or a window handing one over).
    bool seriesBusy() const;

    SeriesWait wait;
    std::function<bool()> seriesRunning;
    bool busy = false;
    QLabel *title = nullptr;
    QLabel *loadingLabel = nullptr;
    QLabel *nextName = nullptr;
    std::array<QPushButton *, 3> buttons{};
};

} // namespace zdk
