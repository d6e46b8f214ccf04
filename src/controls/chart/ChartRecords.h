// The record layout of the two chart settings files, ZDKCHART1.DAT (PV traces) and
// ZDKCHART2.DAT (SV traces), and the in-memory copy ChartSet that the chart works from.
//
// Each file is 199 fixed 4-byte records, record n at byte (n - 1) * 4, no header. Records
// 1..99 are signed 32-bit little-endian values; records 100..199 are signed 16-bit
// little-endian values in the first two bytes of the record, the other two bytes written as 0
// and never read. A file the monitor creates is 796 bytes.
//
//   1..95    trace colour of channel index (record - 1), &H00BBGGRR
//   96       X scale: non-zero long (1 canvas unit per sample), 0 short (15 units)
//   97       record period, seconds (1..60)
//   98, 99   Y scale high and low (-300..2500, low below high)
//   100..194 trace selected flag of channel index (record - 100): 1 / 0
//   195      a plot was running (1) or not (0)
//   196..198 reserved (0, 0, 1)
//   199      number of Y divisions (2..10)
//
// Records 96..99 and 195..199 are shared: every writer writes them to both files, file 1
// first, and the start-up takes them from file 2.
#pragma once

#include "SharedData.h"

#include <QByteArray>
#include <array>
#include <cstdint>

namespace zdk {

enum class ChartTrace { Pv = 0, Sv = 1 };

namespace chartrec {
constexpr int kCount = 199;
constexpr int kRecordBytes = 4;
constexpr int kFileBytes = kCount * kRecordBytes; // 796
constexpr int kColorFirst = 1;                    // + channel index
constexpr int kXLong = 96;
constexpr int kPeriod = 97;
constexpr int kYHigh = 98;
constexpr int kYLow = 99;
constexpr int kSelectFirst = 100; // + channel index
constexpr int kRun = 195;
constexpr int kReservedFirst = 196;
constexpr int kYDiv = 199;
constexpr int kLastWide = 99; // records 1..99 are 32-bit

// Defaults of a newly created file.
constexpr int32_t kDefaultXLong = 1;
constexpr int32_t kDefaultPeriod = 5;
constexpr int32_t kDefaultYHigh = 400;
constexpr int32_t kDefaultYLow = 0;
constexpr int16_t kDefaultRun = 0;
constexpr int16_t kDefaultYDiv = 4;

// Ranges the chart accepts from a file; anything else falls back to the default.
constexpr int kPeriodMin = 1, kPeriodMax = 60;
constexpr int kYMin = -300, kYMax = 2500;
constexpr int kYDivMin = 2, kYDivMax = 10;

inline bool isWide(int record) {
    return record >= 1 && record <= kLastWide;
}
} // namespace chartrec

// The 40 default trace colours; channel index ch starts with entry ch mod 40.
extern const std::array<int32_t, 40> Trace_palette;

// All 199 records of one file, element 0 = record 1. A 16-bit record holds its value
// sign-extended.
using ChartRecordImage = std::array<int32_t, chartrec::kCount>;

// The records of a newly created file (both kinds alike).
ChartRecordImage defaultChartRecords();
// File bytes of an image (796 bytes).
QByteArray encodeChartRecords(const ChartRecordImage &image);
// The 4 bytes of one record.
QByteArray encodeChartRecord(int record, int32_t value);
// Value of one record from its 4 bytes.
int32_t decodeChartRecord(int record, const char *bytes);

// The program-wide copy of the chart settings, filled at start and changed field by field by
// the chart's handlers, each of which also writes the record at once.
struct ChartSet {
    ChartSet();

    PerChannel<int32_t> Pv_color{};
    PerChannel<int32_t> Sv_color{};
    int32_t Chart_XLong = chartrec::kDefaultXLong;
    int32_t Chart_Period = chartrec::kDefaultPeriod;
    int32_t Chart_YHigh = chartrec::kDefaultYHigh;
    int32_t Chart_YLow = chartrec::kDefaultYLow;
    int16_t Chart_Run = chartrec::kDefaultRun;
    int16_t Chart_YDiv = chartrec::kDefaultYDiv;

    PerChannel<int32_t> &colors(ChartTrace kind) { return kind == ChartTrace::Pv ? Pv_color : Sv_color; }
    const PerChannel<int32_t> &colors(ChartTrace kind) const {
        return kind == ChartTrace::Pv ? Pv_color : Sv_color;
    }
    // The shared values back to the defaults of a new file.
    void resetShared();
    // Takes the shared records of a file image.
    void takeShared(const ChartRecordImage &image);
    // Puts back the default of every shared value a chart cannot work with (period outside
    // 1..60, divisions outside 2..10, Y limits outside -300..2500 or low not below high).
    // Returns true when something was replaced.
    bool sanitize();
};

} // namespace zdk
