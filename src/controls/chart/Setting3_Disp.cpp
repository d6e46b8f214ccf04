/*
 * Checks a newly entered Y limit against the opposite limit and hands it to the chart. The chart
 * holds the limits and the choice between them, so the dialog asks it at each acceptance and keeps
 * no copy.
 */
#include "Setting3_Disp.h"

#include "Prompt.h"
#include "Velmor_ChartCtl.h"

#include <QLineEdit>

namespace zdk {

namespace {
constexpr int kScalingErrorText = 561; // "Scaling setting error has occurred."
} // namespace

Setting3_Disp::Setting3_Disp(Velmor_ChartCtl &chart, QWidget *parent) : TenKeyDialog(parent), chart(chart) {
    setObjectName(QStringLiteral("Setting3_Disp"));
    entryField()->setObjectName(QStringLiteral("Disp_setdata3"));
}

void Setting3_Disp::prepare(int currentLimit) {
    clearEntry();
    setCurrentValueText(QString::number(currentLimit));
    setRangeText(QStringLiteral("%1 to %2").arg(kLow).arg(kHigh));
}

bool Setting3_Disp::acceptValue(int value) {
    const bool high = chart.YLimit_sel() == 0;
    // Equal limits conflict too: with the low limit at 0, a high limit of 0 is refused and 1 is
    // taken.
    const bool conflict = high ? value <= chart.YLow_now() : value >= chart.YHigh_now();
    if (conflict) {
        // The current limit is applied again before the operator is told.
        if (high)
            chart.setYScaleHigh(QString::number(chart.YHigh_now()));
        else
            chart.setYScaleLow(QString::number(chart.YLow_now()));
        refuseAndClear(kScalingErrorText);
        return false;
    }
    if (high)
        chart.storeYHigh(value);
    else
        chart.storeYLow(value);
    // Reset only on acceptance, so after a refusal the open dialog still works on the same limit.
    chart.setYLimit_sel(0);
    Prompt::beep();
    return true;
}

} // namespace zdk
