/*
 * Flips one of two permitted switch cells in the shared table before calling post, so the request
 * finds the new value there.
 */
#include "SwitchToggle.h"

#include "SharedData.h"

namespace zdk {

void toggleSwitch(SharedTables &t, int ch, int item, const WriteRequest &post) {
    if (ch < 0 || ch >= kChannels || (item != ItemAT && item != ItemComOut) || !post)
        return;
    int16_t &cell = t.Para_data[ch][item];
    cell = toggledSwitch(cell);
    if (item == ItemAT && t.AT_latch[ch] == -1)
        t.AT_latch[ch] = 0;
    post(item, ch);
}

} // namespace zdk
