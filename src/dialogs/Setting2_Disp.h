// Numeric entry of one item of the All-channels batch buffer (modal). OK stores the value in
// Batch_data(Set_item); nothing is sent to the instruments.
//
// The opener sounds its beep, sets Set_item, calls Limit_set for the channel Set_ch still
// holds, calls clearEntry() and then exec().
#pragma once

#include "SetOpEntryDialog.h"

namespace zdk {

class Setting2_Disp : public SetOpEntryDialog {
    Q_OBJECT
public:
    explicit Setting2_Disp(SharedTables &tables, QWidget *parent = nullptr);

    // The sign key keeps the value within the instrument's four-digit display.
    static constexpr int kSignLow = -1999;
    static constexpr int kSignHigh = 9999;

protected:
    Bounds signBounds() const override { return {kSignLow, kSignHigh}; }
    bool acceptValue(int value) override;
};

} // namespace zdk
