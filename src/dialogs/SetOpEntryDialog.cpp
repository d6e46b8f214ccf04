/*
 * Copies the current setting operation into the dialog's own members on showing, so later table
 * changes do not reach the entry.
 */
#include "SetOpEntryDialog.h"

#include "SharedData.h"

#include <QShowEvent>

namespace zdk {

SetOpEntryDialog::SetOpEntryDialog(SharedTables &tables, QWidget *parent) : TenKeyDialog(parent), t(tables) {}

void SetOpEntryDialog::showEvent(QShowEvent *event) {
    // Spontaneous show events come from the window system, such as after un-minimizing, and must
    // not rebind an entry in progress.
    if (!event->spontaneous()) {
        item = t.Set_item;
        ch = t.Set_ch;
        low = t.Set_low;
        high = t.Set_high;
        tenths = t.Set_decimal == -1;
        // An operation outside the tables can take no value.
        if (item < kFirstSetItem || item > kLastSetItem || ch < 0 || ch >= kChannels) {
            low = 1;
            high = 0;
        }
    }
    TenKeyDialog::showEvent(event);
}

} // namespace zdk
