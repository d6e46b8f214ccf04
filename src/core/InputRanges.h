// Input types of the controllers and the setting ranges that follow from them.
//
// A controller reports its input type in setting item 34. The measuring range, the unit and
// the sensor of each type are fixed by the instrument family: 18 types on the standard
// model, 4 on the restricted-input model (model word bit &H2). Whether a channel holds its
// PV, SV and related values in tenths follows from the same table.
//
// The range helpers fill the current setting operation (Set_low, Set_high, Set_decimal) that
// the numeric-entry dialogs check an entry against.
#pragma once

#include "SharedData.h"

#include <QString>
#include <cstdint>

namespace zdk {

class CoreUi;

constexpr int kInputTypes = 18;           // standard model: input types 0..17
constexpr int kRestrictedInputTypes = 4;  // restricted-input model: input types 0..3

// One input type: raw measuring range, tenths flag and the parts of its range text.
struct InputRangeEntry {
    int16_t low;
    int16_t high;
    bool tenths;             // values of this type are held in tenths
    const char *rangeText;   // "0 to 1370 " (ends in one blank)
    int unitId;              // string-table text: 215 deg.C, 216 deg.F
    const char *sensorText;  // " K" (begins with one blank); empty when sensorId names it
    int sensorId;            // 0, or the string-table text shown after one blank (565)
};

// The entry of an input type, or nullptr when the model has no such type.
const InputRangeEntry *inputRangeEntry(bool restricted, int type);

// The channel's model bit and input type (Model_data bit &H2, Para_data column 34).
bool isRestrictedModel(const SharedTables &t, int ch);
int inputType(const SharedTables &t, int ch);
// The entry of the channel's input type, or nullptr (unknown type or channel outside 0..94).
const InputRangeEntry *channelInputRange(const SharedTables &t, int ch);

// Tenths input types: 1 and 3 on the restricted-input model, 5, 6, 14 and 15 otherwise.
// A type outside the table is no tenths type.
bool isTenthsInputType(bool restricted, int type);
// The channel's input type is a tenths type (false for a channel outside 0..94).
bool channelHoldsTenths(const SharedTables &t, int ch);

// Setting items whose tenths follow the input type: 10, 12, 16, 18, 20, 21, 30, 31, 37.
bool itemFollowsInputType(int item);
// Setting items always held in tenths: 22, 23, 26, 28.
bool itemAlwaysTenths(int item);
// A setting item is entered in tenths for the channel.
bool entryInTenths(const SharedTables &t, int item, int ch);

// Raw upper limit of the AT bias (item 37) for an input type; the lower limit is 0.
int16_t atBiasHigh(bool restricted, int type);

// Caption of an input type: range text, unit text, sensor text ("0 to 1370 deg.C K");
// empty when the model has no such type. Also the option captions of the input-type choice.
QString InputTypeText(bool restricted, int type);

// An entry range that no value satisfies (low above high). The range helpers leave it for
// a channel whose input type this system does not know: its measuring range is unknown, so a
// value cannot be checked and must not be sent to the instrument.
constexpr int16_t kNoRangeLow = 1;
constexpr int16_t kNoRangeHigh = 0;
// The range label shown with that range.
QString noRangeText();

// Set_low and Set_high := the measuring range of Set_ch's input type. Returns false, and
// leaves the empty range above, when the type (or Set_ch) has no entry.
bool InputRange_set(SharedTables &t);
// InputRange_set, then by Set_ch's alarm-1 type (Para_data column 27): types 1..4 make the
// range symmetric (-high .. high), types 5..8 start it at 0, any other type keeps it.
// Returns false, with the empty range, when the input range is unknown.
bool AlarmRange_set(SharedTables &t);
// Prepares a numeric entry of Set_item for Set_ch: sets Set_decimal, Set_low and Set_high
// by the item's rules and writes the current-value label (currentText, unchanged) and the
// range label of both numeric-entry dialogs through ui. The selection items 11, 19, 27 and
// 32..36 keep the limits of the previous call. Set_item outside 10..37, Set_ch outside
// 0..94, and items 12, 16, 20 and 21 on an unknown input type get the empty range.
void Limit_set(SharedTables &t, CoreUi &ui, const QString &currentText);

} // namespace zdk
