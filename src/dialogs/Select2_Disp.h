// Selection of an item's value in the All-channels batch buffer (modeless): lock (19),
// alarm-1 type (27), control output (32), alarm-1 energized (33), direct/reverse action
// (35), event output (36). OK stores the chosen option in Batch_data only: nothing is sent
// and no re-read is asked for.
//
// The opener sets Set_item from the pressed item button and calls openFor(Set_item) on the
// dialog it keeps (a QPointer; created anew after the dialog has closed).
#pragma once

#include "SelectDialog.h"

namespace zdk {

class Select2_Disp : public SelectDialog {
    Q_OBJECT
public:
    explicit Select2_Disp(SharedTables &tables, QWidget *parent = nullptr);

    // Binds the dialog to the item, selects the batch value and shows it.
    void openFor(int item);
    // openFor(Set_item).
    void openForCurrent();

protected:
    void okClicked() override;
};

} // namespace zdk
