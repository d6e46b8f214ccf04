/*
 * Edits one batch-buffer value through the option frames of SelectDialog.
 */
#include "Select2_Disp.h"

#include "SharedData.h"

namespace zdk {

Select2_Disp::Select2_Disp(SharedTables &tables, QWidget *parent)
    : SelectDialog(tables, {ItemLOCK, ItemA1ACT, ItemComOut, ItemA1Rev, ItemDirRev, ItemEvent}, parent) {
    setObjectName(QStringLiteral("Select2_Disp"));
}

void Select2_Disp::openFor(int item_) {
    // An item outside the range must not index Batch_data; the -1 then leaves every option
    // unselected.
    const bool valid = item_ >= kFirstSetItem && item_ <= kLastSetItem;
    SelectDialog::openFor(item_, t.Set_ch, valid ? t.Batch_data[item_] : -1);
}

void Select2_Disp::openForCurrent() {
    openFor(t.Set_item);
}

void Select2_Disp::okClicked() {
    const int index = selectedOption(item);
    // With nothing selected the stored value stays, yet the dialog closes.
    if (index >= 0)
        t.Batch_data[item] = static_cast<int16_t>(index);
    accept();
}

} // namespace zdk
