// The change buttons and switches of the Setting display rows and the SV-limit labels of the
// bar gauges: each starts the change of one setting item of one channel, either through a
// value dialog (which stores the value and asks for its write) or, for the two on/off items,
// by flipping the cell and asking for its write at once. Nothing here talks to the
// instruments; the writes go through the window's WriteQueue to the engine.
#include "MainDisp.h"

#include "InputRanges.h"
#include "MainView.h"
#include "SelectDialog.h"
#include "Select_Disp.h"
#include "SettingView.h"
#include "Setting_Disp.h"
#include "SwitchToggle.h"

#include <QComboBox>

namespace zdk {

void MainDisp::connectChangeButtons() {
    connect(view2, &SettingView::changeClicked, this, &MainDisp::Command_change_Click);
    connect(view2, &SettingView::change2Clicked, this, &MainDisp::Command_change2_Click);
    connect(view2, &SettingView::atClicked, this, &MainDisp::Command_AT_Click);
    connect(view2, &SettingView::outClicked, this, &MainDisp::Command_OUT_Click);
    connect(view0, &MainView::limitLabelClicked, this, &MainDisp::limitLabel_Click);
}

int MainDisp::rowChannel(int row) const {
    const int group = view2->selectedGroup();
    if (group < 0 || row < 0 || row >= SettingView::kRows)
        return -1;
    const int ch = 20 * group + row;
    return ch < kChannels ? ch : -1;
}

int MainDisp::beginRowChange(int row) {
    beep();
    const int ch = rowChannel(row);
    if (ch < 0)
        return -1;
    t.Set_ch = static_cast<int16_t>(ch);
    // The item is the one the item list shows (and the rows show), whatever another opener
    // has left in the setting operation since.
    const int listed = view2->selectCommand()->currentIndex();
    if (listed >= 0)
        t.Set_item = static_cast<int16_t>(kFirstSetItem + listed);
    return ch;
}

Select_Disp *MainDisp::selectDisp() const {
    return select.data();
}

bool MainDisp::autoTuning(int ch) const {
    return t.Para_data[ch][ItemAT] == 1;
}

void MainDisp::openEntry(const QString &currentText) {
    Limit_set(t, *this, currentText);
    Setting_Disp *dialog = settingDisp();
    dialog->clearEntry();
    dialog->exec();
}

void MainDisp::Command_change_Click(int row) {
    const int ch = beginRowChange(row);
    if (ch < 0 || autoTuning(ch))
        return;
    // The value the row shows for this item and channel.
    openEntry(texts.text(t.Set_item, ch));
}

void MainDisp::Command_change2_Click(int row) {
    const int ch = beginRowChange(row);
    if (ch < 0 || autoTuning(ch))
        return;
    if (!select)
        select = new Select_Disp(t, queuedWrite, this);
    // The dialog is bound to this item and channel until its OK, Cancel or close.
    select->openFor(t.Set_item, ch);
}

void MainDisp::Command_OUT_Click(int row) {
    const int ch = beginRowChange(row);
    if (ch < 0 || autoTuning(ch))
        return;
    toggleSwitch(t, ch, ItemComOut, queuedWrite);
}

void MainDisp::Command_AT_Click(int row) {
    // Never refused: auto-tuning can always be switched off here, also while it runs.
    const int ch = beginRowChange(row);
    if (ch < 0)
        return;
    // The request carries its item (Req_item); the setting operation keeps the listed item,
    // so the rows go on showing it.
    toggleSwitch(t, ch, ItemAT, queuedWrite);
}

void MainDisp::limitLabel_Click(int ch, int item, const QString &labelText) {
    if (ch < 0 || ch >= kChannels || (item != ItemSVHL && item != ItemSVLL))
        return;
    t.Set_ch = static_cast<int16_t>(ch);
    t.Set_item = static_cast<int16_t>(item);
    openEntry(labelText);
}

} // namespace zdk
