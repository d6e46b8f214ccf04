#include "Select_Disp.h"

#include "Prompt.h"
#include "SharedData.h"

namespace zdk {

Select_Disp::Select_Disp(SharedTables &tables, WriteRequest post_, QWidget *parent)
    : SelectDialog(tables, {ItemLOCK, ItemA1ACT, ItemA1Rev, ItemInput, ItemDirRev, ItemEvent}, parent),
      post(post_ ? std::move(post_) : mailboxWriteRequest(tables)) {
    setObjectName(QStringLiteral("Select_Disp"));
}

void Select_Disp::openFor(int item_, int ch_) {
    const bool valid = ch_ >= 0 && ch_ < kChannels && item_ >= kFirstSetItem && item_ <= kLastSetItem;
    SelectDialog::openFor(item_, ch_, valid ? t.Para_data[ch_][item_] : -1);
}

void Select_Disp::openForCurrent() {
    openFor(t.Set_item, t.Set_ch);
}

void Select_Disp::okClicked() {
    Prompt::beep();
    if (ch < 0 || ch >= kChannels)
        return;
    // The channel's auto-tuning started while the dialog was open: like its change buttons,
    // the dialog changes nothing until the tuning has ended.
    if (t.Para_data[ch][ItemAT] == 1)
        return;
    const int index = selectedOption(item);
    if (index >= 0) {
        t.Para_data[ch][item] = static_cast<int16_t>(index);
        // A new alarm type or input type changes the ranges of other items: read them again.
        if (item == ItemA1ACT || item == ItemInput)
            t.ReRead_flag = -1;
        post(item, ch);
    }
    accept();
}

} // namespace zdk
