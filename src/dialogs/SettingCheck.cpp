#include "SettingCheck.h"

#include "CoreUi.h"
#include "InputRanges.h"
#include "MessageIds.h"
#include "SettingTransfer.h"
#include "SharedData.h"
#include "StringTable.h"
#include "ValueText.h"

#include <memory>

namespace zdk {

namespace {

constexpr int kItemNameText = 101; // 101 + item - 10: the setting item names

// Highest raw value of a selection item (lowest 0); -1 for a numeric item.
int selectionHigh(int item, bool restricted) {
    switch (item) {
    case ItemAT:
    case ItemComOut:
    case ItemA1Rev:
    case ItemDirRev:
    case ItemEvent:
        return 1;
    case ItemLOCK:
        return 3;
    case ItemA1ACT:
        return 12;
    case ItemInput:
        return (restricted ? kRestrictedInputTypes : kInputTypes) - 1;
    default:
        return -1;
    }
}

// Input type first: the other ranges follow from it.
constexpr std::array<int, kSettingItems> kCheckOrder = {34, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                        19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                                        29, 30, 31, 32, 33, 35, 36, 37};

} // namespace

QString SettingFault::describe() const {
    const auto text = [this](int16_t v) { return tenths ? tenthsText(v) : plainText(v); };
    const QString channel = QStringLiteral("%1").arg(ch + 1, 2, 10, QLatin1Char('0'));
    const QString name = LoadResString(kItemNameText + item - kFirstSetItem);
    // One pass over the placeholders: a substituted text is never searched again.
    if (low > high)
        return LoadResString(MsgId::ValueNoRange).arg(channel, name, text(value));
    return LoadResString(MsgId::ValueOutside).arg(channel, name, text(value), text(low), text(high));
}

std::optional<SettingFault> SettingCheck::check(const SharedTables &t, int ch, const SettingBlock &block) {
    if (ch < 0 || ch >= kChannels)
        return std::nullopt;
    // The entry rules work on the shared tables; a scratch copy of the channel holds the
    // file's values, so nothing of the program's tables changes.
    auto scratch = std::make_unique<SharedTables>();
    scratch->Model_data[ch] = t.Model_data[ch];
    scratch->Opt2_data[ch] = t.Opt2_data[ch];
    scratch->Opt3_data[ch] = t.Opt3_data[ch];
    block.toRow(scratch->Para_data[ch]);
    const bool restricted = isRestrictedModel(*scratch, ch);
    const bool noAlarm = (t.Opt3_data[ch] & Opt3NoAlarm) != 0;

    CoreUi noLabels; // the range routine's dialog labels are not wanted here
    for (int item : kCheckOrder) {
        if (noAlarm && SettingTransfer::isAlarmItem(item))
            continue;
        SettingFault fault;
        fault.ch = ch;
        fault.item = item;
        fault.value = block.value(item);
        const int selHigh = selectionHigh(item, restricted);
        if (selHigh >= 0) {
            fault.low = 0;
            fault.high = static_cast<int16_t>(selHigh);
        } else {
            scratch->Set_ch = static_cast<int16_t>(ch);
            scratch->Set_item = static_cast<int16_t>(item);
            Limit_set(*scratch, noLabels, QString());
            fault.low = scratch->Set_low;
            fault.high = scratch->Set_high;
            fault.tenths = scratch->Set_decimal != 0;
        }
        if (fault.value < fault.low || fault.value > fault.high)
            return fault;
    }
    return std::nullopt;
}

} // namespace zdk
