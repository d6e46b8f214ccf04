#include "ValueText.h"

#include "InputRanges.h"
#include "StringTable.h"

#include <cstdlib>

namespace zdk {

namespace {

// String-table texts of the selection items.
constexpr int kLockText = 244;      // 244..247: unlock, lock 1..3
constexpr int kAlarmTypeText = 200; // 200..212: alarm-1 types 0..12
constexpr int kLastAlarmType = 12;

// First and second text of the two-choice selection items.
struct TwoChoice {
    int item, first, second;
};
constexpr TwoChoice kTwoChoice[] = {
    {ItemComOut, 318, 317}, // control output ON / OFF
    {ItemA1Rev, 242, 243},  // energized / de-energized
    {ItemDirRev, 213, 214}, // heating (reverse) / cooling (direct)
    {ItemEvent, 271, 272},  // alarm-1 output / loop-break alarm output
};

bool validChannel(int ch) { return ch >= 0 && ch < kChannels; }
bool validItem(int item) { return item >= 0 && item < kParaColumns; }

int16_t rawValue(const SharedTables &t, int item, int ch) {
    switch (item) {
    case ItemPV: return t.PV_data[ch];
    case ItemMV: return t.MV_data[ch];
    case Item2: return t.Item2_data[ch];
    case ItemStat: return t.Stat_data[ch];
    case ItemOpt1: return t.Opt1_data[ch];
    case ItemOpt2: return t.Opt2_data[ch];
    case ItemModel: return t.Model_data[ch];
    case ItemOpt3: return t.Opt3_data[ch];
    case Item9: return t.Item9_data[ch];
    default: return t.Para_data[ch][item]; // item 4 and the setting items
    }
}

QString numberText(int value, bool tenths) { return tenths ? tenthsText(value) : plainText(value); }

} // namespace

QString plainText(int value) { return QString::number(value); }

QString blankSignedText(int value) {
    return value >= 0 ? QLatin1Char(' ') + plainText(value) : plainText(value);
}

QString tenthsText(int value) {
    // Integer arithmetic: exact for every 16-bit value and free of the locale's decimal mark.
    const long magnitude = std::labs(static_cast<long>(value));
    QString text = QString::number(magnitude / 10) + QLatin1Char('.') + QString::number(magnitude % 10);
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString AlarmType_text(int alarmType) {
    if (alarmType < 0 || alarmType > kLastAlarmType)
        return {};
    return LoadResString(kAlarmTypeText + alarmType);
}

QString SelectionText(int item, int value) {
    if (item == ItemLOCK)
        return value >= 0 && value <= 3 ? LoadResString(kLockText + value) : QString();
    if (item == ItemA1ACT)
        return AlarmType_text(value);
    for (const TwoChoice &c : kTwoChoice) {
        if (c.item == item)
            return LoadResString(value == 0 ? c.first : c.second);
    }
    return {};
}

QString MakeRange(const SharedTables &t, int ch) {
    if (!validChannel(ch))
        return {};
    return InputTypeText(isRestrictedModel(t, ch), inputType(t, ch));
}

QString DispData_text(const SharedTables &t, int item, int ch) {
    if (!validItem(item) || !validChannel(ch))
        return {};
    const int16_t value = rawValue(t, item, ch);
    switch (item) {
    case ItemMV: case ItemSO: case ItemPVFILT: case ItemHYS: case ItemA1HYS:
        return tenthsText(value);
    case ItemAT: case ItemI: case ItemD: case ItemCYC: case ItemLPT: case ItemOHL: case ItemOLL:
    case ItemA1TIM:
    // The control-output switch is a selection (1 OFF, 0 ON), never a measured quantity.
    case ItemComOut:
        return plainText(value);
    case ItemLOCK: case ItemA1ACT: case ItemA1Rev: case ItemDirRev: case ItemEvent:
        return SelectionText(item, value);
    case ItemInput:
        return MakeRange(t, ch);
    default:
        // PV, the monitored words 2..9 and the setting items that follow the input type.
        return numberText(value, channelHoldsTenths(t, ch));
    }
}

QString BatchData_text(const SharedTables &t, int item) {
    if (!validItem(item))
        return {};
    const int16_t value = t.Batch_data[item];
    if (itemFollowsInputType(item))
        return numberText(value, channelHoldsTenths(t, t.Set_ch));
    if (itemAlwaysTenths(item))
        return tenthsText(value);
    switch (item) {
    case ItemLOCK: case ItemA1ACT: case ItemComOut: case ItemA1Rev: case ItemDirRev: case ItemEvent:
        return SelectionText(item, value);
    default:
        return plainText(value);
    }
}

int16_t ZeroClip(int16_t &value) {
    if (value < 0)
        value = 0;
    return value;
}

bool AllChFile_chk(qint64 length) { return length > 300; }

} // namespace zdk
