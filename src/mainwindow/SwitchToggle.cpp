#include "SwitchToggle.h"

#include "SettingTransfer.h"
#include "SharedData.h"

namespace zdk {

void toggleSwitch(SharedTables &t, int ch, int item) {
    if (ch < 0 || ch >= kChannels || (item != ItemAT && item != ItemComOut))
        return;
    int16_t &cell = t.Para_data[ch][item];
    cell = toggledSwitch(cell);
    if (item == ItemAT && t.AT_latch[ch] == -1)
        t.AT_latch[ch] = 0;
    t.Set_item = static_cast<int16_t>(item);
    postItemWrite(t, ch, item);
}

} // namespace zdk
