// The Y-limit entry of the trend chart (modal ten-key dialog): the high or the low limit of
// the chart's Y scale, chosen by the chart's YLimit_sel (0 high, 1 low).
//
// The entry is a whole number (never shown with a decimal). OK refuses an empty entry
// ("Check the input value.") and one outside -300..2500 ("Out of the setting range."); the
// sign key refuses a value outside -1999..9999. A high limit not above the chart's current low
// limit (or a low limit not below its current high limit) is refused with "Scaling setting
// error has occurred.": the chart's limit is applied again, the entry is emptied and the
// dialog stays open. An accepted limit goes to the chart (label, current limit, scale) and
// into record 98 or 99 of both chart settings files; then YLimit_sel returns to 0, a beep
// sounds and the dialog closes.
#pragma once

#include "TenKeyDialog.h"

namespace zdk {

class Velmor_ChartCtl;

class Setting3_Disp : public TenKeyDialog {
    Q_OBJECT
public:
    static constexpr int kSignLow = -1999;
    static constexpr int kSignHigh = 9999;
    static constexpr int kLow = -300;
    static constexpr int kHigh = 2500;

    explicit Setting3_Disp(Velmor_ChartCtl &chart, QWidget *parent = nullptr);

    // What the opener does before showing it: empties the entry, shows the current limit and
    // the range "-300 to 2500".
    void prepare(int currentLimit);

protected:
    Bounds signBounds() const override { return {kSignLow, kSignHigh}; }
    Bounds okBounds() const override { return {kLow, kHigh}; }
    bool inTenths() const override { return false; }
    bool acceptValue(int value) override;

private:
    Velmor_ChartCtl &chart;
};

} // namespace zdk
