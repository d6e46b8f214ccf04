// Checks the setting values of a setting file before they go to a controller: every value
// must be one the operator could enter for that channel in the numeric-entry and selection
// dialogs (the same ranges, worked out with the file's own input type, alarm type and limits
// and with the channel's model and option words). A file value outside them is refused as a
// whole, so a damaged or hand-edited file never reaches an instrument.
//
// Items left out of the writes of a channel without alarm function are not checked for it.
#pragma once

#include "SettingFile.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace zdk {

struct SharedTables;

// A value the channel cannot take.
struct SettingFault {
    int ch = 0;   // channel index 0..94
    int item = 0; // setting item 10..37
    int16_t value = 0;
    bool tenths = false;       // the item is held in tenths for the channel
    int16_t low = 0, high = 0; // the accepted range (raw); low > high: no value is accepted

    // One line for the operator: channel, item name, value and range.
    QString describe() const;
};

class SettingCheck {
public:
    SettingCheck() = delete;

    // The first value of block (item order 10..37, input type first) that channel ch could
    // not take; nothing when the whole block is acceptable.
    static std::optional<SettingFault> check(const SharedTables &t, int ch, const SettingBlock &block);
};

} // namespace zdk
