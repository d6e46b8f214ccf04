// Value texts: how the monitor shows a raw instrument value as text.
//
// Every text display of instrument values, the chart's value inputs and the logging file
// use DispData_text; the All-channels tab uses BatchData_text. Numbers always use '.' as
// the decimal mark and no digit grouping, whatever the user's locale: the logging and
// setting files depend on it.
#pragma once

#include "SharedData.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace zdk {

// Plain form: the decimal digits, a minus sign when negative ("-1999", "0", "1234").
QString plainText(int value);
// Blank-signed form: one blank before a value of zero or more, a minus sign before a
// negative one (" 0", " 3600", "-1000").
QString blankSignedText(int value);
// Tenths form: value / 10 as "###0.0" ("12.3", "0.5", "-0.5", "0.0", "-3276.8").
QString tenthsText(int value);

// Text of a selection item's value: 19 lock, 27 alarm-1 type, 32 control output,
// 33 alarm-1 energized, 35 direct/reverse, 36 event output. Two-choice items give their
// first text for 0 and the second for any other value; lock and alarm type give the empty
// text outside their tables; any other item gives the empty text.
QString SelectionText(int item, int value);
// The alarm-1 type text (string-table text 200 + type for 0..12), else the empty text.
QString AlarmType_text(int alarmType);

// Range text of the channel's input type: range, unit and sensor ("0 to 1370 deg.C K");
// empty for a type outside the table of the channel's model or a channel outside 0..94.
QString MakeRange(const SharedTables &t, int ch);

// Display text of item 0..37 of channel 0..94; the empty text for anything else.
QString DispData_text(const SharedTables &t, int item, int ch);
// Display text of the batch-buffer entry of item 0..37 (the input-type rule taken from the
// channel of the current setting operation, Set_ch); the empty text for anything else.
QString BatchData_text(const SharedTables &t, int item);

// Returns the value with a negative value replaced by 0, and clamps the argument itself.
int16_t ZeroClip(int16_t &value);
// A setting file longer than 300 bytes holds all channels.
bool AllChFile_chk(qint64 length);

} // namespace zdk
