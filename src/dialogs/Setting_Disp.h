// Numeric entry of one setting item of one channel (modal). OK stores the value in
// Para_data(Set_ch, Set_item) and posts its single-item write.
//
// The opener sounds its beep, sets Set_item and Set_ch, calls Limit_set (which writes the
// labels of this dialog through setCurrentValueText / setRangeText), calls clearEntry() and
// then exec().
#pragma once

#include "SetOpEntryDialog.h"
#include "WriteRequest.h"

namespace zdk {

class Setting_Disp : public SetOpEntryDialog {
    Q_OBJECT
public:
    // post empty: the core's mailbox.
    explicit Setting_Disp(SharedTables &tables, WriteRequest post = {}, QWidget *parent = nullptr);

protected:
    Bounds signBounds() const override { return okBounds(); }
    bool beepAfterEmptyRefusal() const override { return true; }
    bool acceptValue(int value) override;

private:
    WriteRequest post;
};

} // namespace zdk
