// The temperature unit a channel's values are in, by its input type (setting item 34): on the
// restricted-input model (model word bit &H2) types 2 and 3 measure in deg.F; otherwise types
// 0..8 measure in deg.C and 9..17 in deg.F. A type the monitor does not know has no unit: a
// unit label then keeps what it showed.
#pragma once

#include "SharedData.h"

namespace zdk {

enum class TemperatureUnit { Unknown, Celsius, Fahrenheit };

inline TemperatureUnit temperatureUnit(const SharedTables &t, int ch) {
    if (ch < 0 || ch >= kChannels)
        return TemperatureUnit::Unknown;
    const int type = t.Para_data[ch][ItemInput];
    if ((t.Model_data[ch] & ModelRestricted) && (type == 2 || type == 3))
        return TemperatureUnit::Fahrenheit;
    if (type >= 0 && type <= 8)
        return TemperatureUnit::Celsius;
    if (type >= 9 && type <= 17)
        return TemperatureUnit::Fahrenheit;
    return TemperatureUnit::Unknown;
}

// String-table texts of the units: the temperature (215 deg.C, 216 deg.F) and the rate of
// change of the set value (375 deg.C/Min, 376 deg.F/Min).
struct UnitTexts {
    QString degC, degF, rateC, rateF;
    static UnitTexts load();
};

} // namespace zdk
