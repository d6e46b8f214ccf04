// Selection of a setting item's value for one channel (modeless): lock (19), alarm-1 type
// (27), alarm-1 energized (33), input type (34), direct/reverse action (35), event output
// (36). OK stores the chosen option in Para_data and posts its single-item write; after a
// new alarm type or input type the engine reads the channel's settings again.
//
// The opener sounds its beep, sets Set_ch (and ends there while the channel's auto-tuning
// runs), then calls openFor(Set_item, Set_ch) on the dialog it keeps (a QPointer; created
// anew after the dialog has closed). Another opening while it is open re-targets it.
#pragma once

#include "SelectDialog.h"
#include "WriteRequest.h"

namespace zdk {

class Select_Disp : public SelectDialog {
    Q_OBJECT
public:
    // post empty: the core's mailbox.
    explicit Select_Disp(SharedTables &tables, WriteRequest post = {}, QWidget *parent = nullptr);

    // Binds the dialog to item and channel, selects the channel's value and shows it.
    void openFor(int item, int ch);
    // openFor(Set_item, Set_ch).
    void openForCurrent();

protected:
    void okClicked() override;

private:
    WriteRequest post;
};

} // namespace zdk
