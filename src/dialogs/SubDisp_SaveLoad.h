// The per-channel setting-file window (modeless): copies the 28 setting values of one
// channel to another, saves them to a channel setting file and loads such a file into a
// channel. List 0 chooses the channel to save, to load into and to copy from; list 1 the
// channel to copy to. Values go to a controller only through the engine: the window stores
// them in the channel's Para_data row and posts a 28-item write (Comm_state 3, Req_ch), or
// hands it to the poster it was given (setWritePoster); it does not wait for the write.
// Panel 4 of the status bar shows "Data is being changed now." until the engine has written
// the channel.
//
// One instance lives with the main window for the whole run (the channel-name reader fills
// its lists even while it is hidden): the main window's CoreUi::channelNamesChanged calls
// setChannelNames, and the menu calls openFromMenu. Exit re-reads the channel names and
// hides the window; the close box only hides it.
//
// A refused or damaged file changes nothing: it is checked in full (its layout, every value a
// 16-bit number) before any of its values is stored. The values go to the controller as they
// are: it clamps a number into its own limits, and the value its positive reply carries is
// stored, or refuses the item, which is then read back; an item whose read-back brings no
// value shows again what the controller last confirmed, as does every item the write does
// not send. While another window hands a series of channels to the engine (Req_busy), copy
// and load are refused instead of taking that series' place in the engine's mailbox.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace zdk {

struct SharedTables;
class ChannelNames;
class CoreUi;

class SubDisp_SaveLoad : public QDialog {
    Q_OBJECT
public:
    enum Button { Move = 0, Exit = 1, Save = 2, Load = 3 };

    // ui: the main window (status-bar panel 4); names: the channel-name reader.
    SubDisp_SaveLoad(SharedTables &tables, ChannelNames &names, CoreUi &ui, QWidget *parent = nullptr);

    // Empties both lists and fills them with the names (list index = channel index); no
    // channel is chosen afterwards.
    void setChannelNames(const QStringList &names);
    // The menu command: re-reads the channel names, chooses channel 1 in both lists, shows
    // the window without making it modal and brings it forward.
    void openFromMenu();

    void Command1_Click(int index);

    // Where the 28-item write of a channel goes once its values are in the channel's row of
    // Para_data; without one it is posted straight into the engine's mailbox (postRowWrite),
    // replacing a request that waits there. The main window gives its write queue.
    using WritePoster = std::function<void(int ch)>;
    void setWritePoster(WritePoster poster) { writePoster = std::move(poster); }

    QComboBox *SaveLoad_CHname(int index) const { return lists.at(index); }
    QPushButton *Command1(int index) const { return buttons.at(index); }
    QLabel *Label1(int index) const { return titles.at(index); }

private:
    void move(int a, int b);
    void save(int a, int b);
    void load(int a, int b);
    void postWrite(int ch);

    SharedTables &t;
    ChannelNames &names;
    CoreUi &ui;
    WritePoster writePoster;
    std::array<QComboBox *, 2> lists{};
    std::array<QPushButton *, 4> buttons{};
    std::array<QLabel *, 4> titles{};
};

} // namespace zdk
