// The two on/off items an operator switches from the main window: auto-tuning (item 11,
// 1 = on) and the control-output OFF selection (item 32, 1 = output switched off).
#pragma once

#include "WriteRequest.h"

#include <cstdint>

namespace zdk {

struct SharedTables;

// Toggle rule: a cell that holds 1 becomes 0; any other value (0, or one that is neither 0
// nor 1) becomes 1.
constexpr int16_t toggledSwitch(int16_t value) {
    return value == 1 ? 0 : 1;
}

// Flips item (ItemAT or ItemComOut) of channel ch in Para_data and hands its single-item
// write to `post`, so that the next refresh already shows the requested state and the engine
// sends it (reading the instrument's value back into the cell). Flipping AT also clears a set
// AT latch: switching auto-tuning off by hand is not the end of a run and posts no re-read of
// the channel. Anything but those two items or a channel outside 0..94 is ignored.
void toggleSwitch(SharedTables &t, int ch, int item, const WriteRequest &post);

} // namespace zdk
