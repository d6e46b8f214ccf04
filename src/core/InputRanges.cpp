/*
 * Works out which values an item may take on a channel, and the texts that show this to the
 * operator. Two fixed tables, chosen by the channel's model bit and indexed by its input type,
 * give the basic range and tell whether values are held in tenths. Limit_set() is the entry for a
 * setting dialog: from Set_item and Set_ch it derives Set_decimal, then Set_low and Set_high, then
 * the displayed range. The range functions pass results through those shared fields, so a later
 * call overwrites an earlier one.
 */
#include "InputRanges.h"

#include "CoreUi.h"
#include "StringTable.h"
#include "ValueText.h"

#include <array>

namespace zdk {

namespace {

// Numbers of texts in the string table; LoadResString turns them into text only when
// InputTypeText() builds its line.
constexpr int kDegC = 215;
constexpr int kDegF = 216;
constexpr int kPl2 = 565;

// The row position is the input type code, so rows must not be reordered; atBiasHigh() relies on
// the same numbering. Types 0 to 8 are Celsius, and 9 to 17 repeat the same sensors in Fahrenheit.
// Where the tenths flag is set, the limits are ten times the displayed value: type 5 holds -1999
// to 8500 for -199.9 to 850.0. A row names its sensor either by sensorText or by a nonzero
// sensorId.
constexpr std::array<InputRangeEntry, kInputTypes> kStandardTypes = {{
    {0, 1370, false, "0 to 1370 ", kDegC, " K", 0},
    {0, 1000, false, "0 to 1000 ", kDegC, " J", 0},
    {0, 1390, false, "0 to 1390 ", kDegC, "", kPl2},
    {0, 1300, false, "0 to 1300 ", kDegC, " N", 0},
    {0, 800, false, "0 to 800 ", kDegC, " E", 0},
    {-1999, 8500, true, "-199.9 to 850.0 ", kDegC, " Pt100", 0},
    {-1999, 5000, true, "-199.9 to 500.0 ", kDegC, " JPt100", 0},
    {-200, 850, false, "-200 to 850 ", kDegC, " Pt100", 0},
    {-200, 500, false, "-200 to 500 ", kDegC, " JPt100", 0},
    {0, 2500, false, "0 to 2500 ", kDegF, " K", 0},
    {0, 1800, false, "0 to 1800 ", kDegF, " J", 0},
    {0, 2500, false, "0 to 2500 ", kDegF, "", kPl2},
    {0, 2300, false, "0 to 2300 ", kDegF, " N", 0},
    {0, 1500, false, "0 to 1500 ", kDegF, " E", 0},
    {-1999, 9999, true, "-199.9 to 999.9 ", kDegF, " Pt100", 0},
    {-1999, 9000, true, "-199.9 to 900.0 ", kDegF, " JPt100", 0},
    {-300, 1500, false, "-300 to 1500 ", kDegF, " Pt100", 0},
    {-300, 900, false, "-300 to 900 ", kDegF, " JPt100", 0},
}};

// The restricted-input model measures with a K thermocouple only; types 2 and 3 are its
// Fahrenheit types.
constexpr std::array<InputRangeEntry, kRestrictedInputTypes> kRestrictedTypes = {{
    {0, 400, false, "0 to 400 ", kDegC, " K", 0},
    {0, 4000, true, "0.0 to 400.0 ", kDegC, " K", 0},
    {0, 750, false, "0 to 750 ", kDegF, " K", 0},
    {0, 7500, true, "0.0 to 750.0 ", kDegF, " K", 0},
}};

bool validChannel(int ch) { return ch >= 0 && ch < kChannels; }

void setNoRange(SharedTables &t) {
    t.Set_low = kNoRangeLow;
    t.Set_high = kNoRangeHigh;
}

} // namespace

const InputRangeEntry *inputRangeEntry(bool restricted, int type) {
    // The same type number means different ranges in the two tables: type 1 is 0 to 1000 in the
    // standard one, but 0 to 4000 in tenths in the restricted one.
    if (restricted)
        return type >= 0 && type < kRestrictedInputTypes ? &kRestrictedTypes[type] : nullptr;
    return type >= 0 && type < kInputTypes ? &kStandardTypes[type] : nullptr;
}

bool isRestrictedModel(const SharedTables &t, int ch) {
    // The channel test comes first to guard the array access; an invalid channel counts as not
    // restricted.
    return validChannel(ch) && (t.Model_data[ch] & ModelRestricted) != 0;
}

// The -1 for an invalid channel matches no table row, so lookups with it return nullptr.
int inputType(const SharedTables &t, int ch) { return validChannel(ch) ? t.Para_data[ch][ItemInput] : -1; }

const InputRangeEntry *channelInputRange(const SharedTables &t, int ch) {
    if (!validChannel(ch))
        return nullptr;
    return inputRangeEntry(isRestrictedModel(t, ch), inputType(t, ch));
}

bool isTenthsInputType(bool restricted, int type) {
    const InputRangeEntry *e = inputRangeEntry(restricted, type);
    return e && e->tenths;
}

bool channelHoldsTenths(const SharedTables &t, int ch) {
    const InputRangeEntry *e = channelInputRange(t, ch);
    return e && e->tenths;
}

bool itemFollowsInputType(int item) {
    // These items are in the unit of the measured value, so their scale changes with the channel's
    // input type.
    switch (item) {
    case ItemSV: case ItemP: case ItemA1: case ItemLPH: case ItemSVHL: case ItemSVLL:
    case ItemRATU: case ItemRATD: case ItemATBias:
        return true;
    default:
        return false;
    }
}

bool itemAlwaysTenths(int item) {
    return item == ItemSO || item == ItemPVFILT || item == ItemHYS || item == ItemA1HYS;
}

bool entryInTenths(const SharedTables &t, int item, int ch) {
    // With input type 5 an SV of 1234 stands for 123.4, with type 7 for 1234; HYS is in tenths for
    // both.
    return itemAlwaysTenths(item) || (itemFollowsInputType(item) && channelHoldsTenths(t, ch));
}

// The bias limit is 50 degrees for Celsius types and 100 for Fahrenheit, scaled by ten where the
// type holds tenths: type 0 gives 50, type 5 gives 500 (50.0), type 14 gives 1000 (100.0). Keep
// the cases in step with the unit and tenths columns of the tables.
int16_t atBiasHigh(bool restricted, int type) {
    if (restricted) {
        switch (type) {
        case 0: return 50;
        case 1: return 500;
        case 2: return 100;
        default: return 1000;
        }
    }
    switch (type) {
    case 0: case 1: case 2: case 3: case 4: case 7: case 8:
        return 50;
    case 5: case 6:
        return 500;
    case 9: case 10: case 11: case 12: case 13: case 16: case 17:
        return 100;
    default:
        return 1000;
    }
}

QString InputTypeText(bool restricted, int type) {
    const InputRangeEntry *e = inputRangeEntry(restricted, type);
    if (!e)
        return {};
    // The range text already ends in a blank, so the unit follows directly. A sensorText brings
    // its own leading blank, while a sensor from the string table gets one added here.
    QString text = QString::fromLatin1(e->rangeText) + LoadResString(e->unitId);
    if (e->sensorId != 0)
        text += QLatin1Char(' ') + LoadResString(e->sensorId);
    else
        text += QString::fromLatin1(e->sensorText);
    return text;
}

QString noRangeText() { return QStringLiteral("----"); }

// Loads the full range of the input type of channel Set_ch. On failure the empty range is in
// place, so old limits do not linger.
bool InputRange_set(SharedTables &t) {
    t.Set_low = 0;
    const InputRangeEntry *e = channelInputRange(t, t.Set_ch);
    if (!e) {
        setNoRange(t);
        return false;
    }
    t.Set_low = e->low;
    t.Set_high = e->high;
    return true;
}

bool AlarmRange_set(SharedTables &t) {
    // Must run first: it supplies the Set_high negated below, and its success proves that Set_ch
    // is a valid index.
    if (!InputRange_set(t))
        return false;
    // With input type 5 (high 8500), alarm type 2 gives -8500 to 8500 and alarm type 6 gives 0 to
    // 8500; an alarm type outside 1 to 8 keeps the input's own low, -1999.
    const int alarmType = t.Para_data[t.Set_ch][ItemA1ACT];
    if (alarmType >= 1 && alarmType <= 4)
        t.Set_low = static_cast<int16_t>(-t.Set_high); // highs are at most 9999: no overflow
    else if (alarmType >= 5 && alarmType <= 8)
        t.Set_low = 0;
    return true;
}

namespace {

// Sets Set_low and Set_high for a numeric item. Returns false when the item has no range
// this system can vouch for (the empty range is then in place).
bool setItemLimits(SharedTables &t, int item, int ch) {
    const auto &para = t.Para_data[ch];
    const bool wideOutput = (t.Opt2_data[ch] & Opt2WideOutput) != 0;
    auto limits = [&t](int low, int high) {
        t.Set_low = static_cast<int16_t>(low);
        t.Set_high = static_cast<int16_t>(high);
        return true;
    };
    switch (item) {
    // The set value is bounded by the channel's own limiter settings, not by the whole input
    // range.
    case ItemSV: return limits(para[ItemSVLL], para[ItemSVHL]);
    case ItemP: return InputRange_set(t);
    case ItemI: return limits(0, 3600);
    case ItemD: return limits(0, 3600);
    case ItemCYC: return limits(1, 120);
    case ItemA1: return AlarmRange_set(t);
    case ItemLPT: return limits(0, 200);
    // The same span of 150 in either scale; Set_decimal must already belong to this item and
    // channel.
    case ItemLPH: return limits(0, t.Set_decimal ? 1500 : 150);
    case ItemSVHL:
        if (!InputRange_set(t))
            return false;
        // The low end rises to the present SVLL, so the high limiter cannot be entered below the
        // low one; ItemSVLL mirrors this.
        t.Set_low = para[ItemSVLL];
        return true;
    case ItemSVLL:
        if (!InputRange_set(t))
            return false;
        t.Set_high = para[ItemSVHL];
        return true;
    case ItemSO: return limits(-1000, 1000);
    case ItemPVFILT: return limits(0, 100);
    // OHL and OLL bound each other in the same way; the wide-output option extends the outer ends
    // from 0 and 100 to -5 and 105.
    case ItemOHL: return limits(para[ItemOLL], wideOutput ? 105 : 100);
    case ItemOLL: return limits(wideOutput ? -5 : 0, para[ItemOHL]);
    case ItemHYS: return limits(1, 1000);
    case ItemA1HYS: return limits(1, 1000);
    case ItemA1TIM: return limits(0, 9999);
    case ItemRATU: return limits(0, 9999);
    case ItemRATD: return limits(0, 9999);
    case ItemATBias: return limits(0, atBiasHigh(isRestrictedModel(t, ch), inputType(t, ch)));
    default: return false;
    }
}

// Selection items: their dialogs show no range, so the limits stay as they were.
bool keepsLimits(int item) {
    // Limit_set() treats these items as known, so they do not get the empty range.
    return item == ItemAT || item == ItemLOCK || item == ItemA1ACT || (item >= ItemComOut && item <= ItemEvent);
}

} // namespace

// The caller must have put the item and channel into Set_item and Set_ch beforehand.
void Limit_set(SharedTables &t, CoreUi &ui, const QString &currentText) {
    const int item = t.Set_item;
    const int ch = t.Set_ch;
    // Guards the table accesses that follow; when it is false, neither the decimal lookup nor
    // setItemLimits() is reached.
    const bool valid = validChannel(ch) && item >= kFirstSetItem && item <= kLastSetItem;

    // The decimal flag comes first: the loop-break span's limit depends on it.
    t.Set_decimal = valid && entryInTenths(t, item, ch) ? -1 : 0;

    bool known = true;
    if (!valid) {
        setNoRange(t);
        known = false;
    } else if (!keepsLimits(item)) {
        known = setItemLimits(t, item, ch);
        // Needed because an item without a case in setItemLimits() returns false with the previous
        // item's limits still in place.
        if (!known)
            setNoRange(t);
    }

    ui.entrySetCurrentValue(currentText);
    // The text is built from the limits just set rather than from the table's rangeText, because
    // SVLL, SVHL or the alarm type may have changed them.
    if (!known)
        ui.entrySetRange(noRangeText());
    else if (t.Set_decimal)
        ui.entrySetRange(tenthsText(t.Set_low) + QStringLiteral(" to ") + tenthsText(t.Set_high));
    else
        ui.entrySetRange(blankSignedText(t.Set_low) + QStringLiteral(" to ") + blankSignedText(t.Set_high));
}

} // namespace zdk
