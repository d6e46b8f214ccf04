// Tab 1 of the main window, the one-channel view: one channel, chosen in the channel list
// tb3_CHName, in full. Frame1 holds its PV and SV with their unit, the input range, the
// overscale and underscale lamps and the SV change button; Frame2 its main output (MV) as
// text and as the output bar, the control-output lamp and the AT and output switches with
// their lamps; SSTab1 its alarm and other setting values (OneChannelInfo).
//
// The view keeps no data of its own: refresh() redraws it from the shared tables, touching
// only the shown channel and the page of SSTab1 on show. A channel that is not connected
// shows only Label_notConnect; one in communication error only Text_notConnect.
//
// The main window wires it as tab 1 and calls:
//   refresh()                          from SelectDispItem while tab 1 is on show;
//   setChannelNames(names)             whenever the channel names are read again;
//   restoreTab3Name(ch) / tab3Name()   the list index of tb3_CHName (preference tab3name);
//   restoreOneChannelTab(page) / oneChannelTab()  the page of SSTab1 (preference SSTab1);
//   setEntryDialog(provider)           the numeric-entry dialog the SV button opens;
//   setWritePoster(poster)             where the two switches hand their writes.
// The captions are set from the string table when the view is built.
#pragma once

#include "ChannelUnits.h"
#include "SharedData.h"
#include "WriteRequest.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace zdk {

class CaptionTargets;
class CoreUi;
class Lamp;
class MV_BerGraph;
class OneChannelInfo;
class SettingsStore;
class Setting_Disp;
class TextCache;

class OneChannelTab : public QWidget {
    Q_OBJECT
public:
    // The numeric-entry dialog of one channel's live value, or nullptr when there is none.
    // It is the dialog whose labels the range routine fills through the CoreUi.
    using EntryDialogProvider = std::function<Setting_Disp *()>;

    // ui: the beep and the labels of the numeric-entry dialogs (the main window).
    OneChannelTab(SharedTables &tables, TextCache &texts, SettingsStore &store, CoreUi &ui,
                  QWidget *parent = nullptr);
    ~OneChannelTab() override;

    void setEntryDialog(EntryDialogProvider provider) { entryDialog = std::move(provider); }
    // Where the AT and output switches hand their single-item write; by default (and when
    // given none) straight into the engine's mailbox, where it replaces a pending request.
    // The main window gives its WriteQueue.
    void setWritePoster(WriteRequest poster);

    // The one-channel section of the display refresh.
    void refresh();
    // Fills page `tab` of SSTab1 (0 alarm information, any other value other information)
    // for channel ch; the refresh calls it last, with the page on show.
    void Disp_SStab1(int tab, int ch);
    // The channel on show: the list index of tb3_CHName, none chosen (-1) counting as 0.
    int shownChannel() const;

    // Refills tb3_CHName with the 95 names (entry i = channel index i) and gives back the
    // list index it had; tb3_CHName_Click runs only when that index could not be kept.
    void setChannelNames(const QStringList &names);
    // Chooses list index ch (0..94), as the preference restore does; tb3_CHName_Click runs
    // when the index changes. Anything else is ignored.
    void restoreTab3Name(int ch);
    int tab3Name() const;
    // The page of SSTab1 (0..1); choosing it runs no handler and fills nothing.
    void restoreOneChannelTab(int page);
    int oneChannelTab() const;

    // --- Handlers ---
    // The list's choice changed: stores its index as the preference tab3name. The view shows
    // the new channel at the next refresh.
    void tb3_CHName_Click();
    // SV change: beep; the shown channel becomes the setting channel; refused while its
    // auto-tuning runs; otherwise the numeric entry of its SV (item 10) opens modally.
    void Command_1channe_sv_Click();
    // AT switch (silent): refused while the control output is switched OFF; otherwise AT of
    // the shown channel is flipped and its write posted.
    void Cmd_AT_Click();
    // Output switch (silent): refused while auto-tuning runs; otherwise the output-OFF item
    // of the shown channel is flipped and its write posted.
    void tb3_OUTOFF_Click();

    // --- The controls, under the names the operator's manual uses ---
    QLabel *Label15 = nullptr;
    QComboBox *tb3_CHName = nullptr;
    QLabel *Label_notConnect = nullptr;
    QLabel *Text_notConnect = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QLabel *, 7> Label3{}; // elements 5 ("PV") and 6 ("SV")
    QLabel *Text_PV = nullptr;
    QLabel *Text_SV = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    Lamp *Lamp_up = nullptr;
    QLabel *Label13 = nullptr;
    Lamp *Lamp_down = nullptr;
    QPushButton *Command_1channe_sv = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label_mv = nullptr;
    QLabel *Text_MV0 = nullptr; // Text_MV(0)
    QLabel *Label18 = nullptr;
    MV_BerGraph *MV_BerGraph1 = nullptr;
    QLabel *Label23 = nullptr;
    Lamp *Lamp_CONT0 = nullptr; // Lamp_CONT(0)
    QPushButton *Cmd_AT = nullptr;
    Lamp *Lamp_AT = nullptr;
    QPushButton *tb3_OUTOFF = nullptr;
    Lamp *Lamp_OUT = nullptr;
    OneChannelInfo *SSTab1 = nullptr;
    // Temperature units Label_CF(0..9) (0 in Frame1, the others on SSTab1) and rate units
    // Label_SVUP(0..1).
    std::array<QLabel *, 10> Label_CF{};
    std::array<QLabel *, 2> Label_SVUP{};

    // The PV text while the PV is over or under the scale.
    static const QString &outOfScaleText();

private:
    void buildChannelList(QWidget *area);
    void buildFrame1(QWidget *area);
    void buildFrame2(QWidget *area);
    void applyCaptions();
    void writeUnits(int ch);
    void writeOutput(int ch);
    // The switch's item becomes the current setting item; the switch is flipped and posted.
    void toggle(int ch, int item);

    SharedTables &t;
    TextCache &texts;
    SettingsStore &store;
    CoreUi &ui;
    EntryDialogProvider entryDialog;
    WriteRequest writePoster;
    QString txCommError; // 451
    UnitTexts units;
};

} // namespace zdk
