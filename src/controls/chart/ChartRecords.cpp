/*
 * Converts between record images, file bytes and the fields of ChartSet. Record numbers count from
 * 1 and image elements from 0, hence the - 1 in the indexes. encodeChartRecord and
 * decodeChartRecord both ask isWide for the width, which keeps them a matching pair. takeShared
 * copies its values unchecked, so sanitize has to run after it before a chart relies on them.
 */
#include "ChartRecords.h"

#include <QtEndian>

namespace zdk {

using namespace chartrec;

const std::array<int32_t, 40> Trace_palette = {
    0x000000FF, 0x000080FF, 0x0000FFFF, 0x0000FF00, 0x00FFFF00, 0x00FF0000, 0x00FF00FF, 0x00808080,
    0x000000C0, 0x000040C0, 0x0000C0C0, 0x0000C000, 0x00C0C000, 0x00C00000, 0x00C000C0, 0x00404040,
    0x00000080, 0x00004080, 0x00008080, 0x00008000, 0x00808000, 0x00800000, 0x00800080, 0x00000000,
    0x00000040, 0x00404080, 0x00004040, 0x00004000, 0x00404000, 0x00400000, 0x00400040, 0x00E0E0E0,
    0x008080FF, 0x0080C0FF, 0x0080FFFF, 0x0080FF80, 0x00FFFF80, 0x00FF8080, 0x00FF80FF, 0x00C0C0C0,
};

ChartRecordImage defaultChartRecords() {
    ChartRecordImage image{};
    for (int ch = 0; ch < kChannels; ++ch) {
        // The palette repeats after 40 channels: channel 94 gets entry 14. Its colour goes to
        // element 94, its selected flag to element 193.
        image[kColorFirst + ch - 1] = Trace_palette[ch % int(Trace_palette.size())];
        image[kSelectFirst + ch - 1] = 1;
    }
    image[kXLong - 1] = kDefaultXLong;
    image[kPeriod - 1] = kDefaultPeriod;
    image[kYHigh - 1] = kDefaultYHigh;
    image[kYLow - 1] = kDefaultYLow;
    image[kRun - 1] = kDefaultRun;
    image[kReservedFirst - 1] = 0;
    // Without the - 1 this is already the next record, 197; the line after it sets record 198.
    image[kReservedFirst] = 0;
    image[kReservedFirst + 1] = 1;
    image[kYDiv - 1] = kDefaultYDiv;
    return image;
}

QByteArray encodeChartRecord(int record, int32_t value) {
    QByteArray bytes(kRecordBytes, '\0');
    // A narrow record keeps only the low 16 bits: -1 is stored as FF FF 00 00, and
    // decodeChartRecord extends the sign of the first two bytes to give -1 again.
    if (isWide(record))
        qToLittleEndian<qint32>(value, bytes.data());
    else
        qToLittleEndian<qint16>(qint16(value), bytes.data()); // bytes 3 and 4 stay 0
    return bytes;
}

int32_t decodeChartRecord(int record, const char *bytes) {
    if (isWide(record))
        return qFromLittleEndian<qint32>(bytes);
    return qFromLittleEndian<qint16>(bytes);
}

QByteArray encodeChartRecords(const ChartRecordImage &image) {
    QByteArray bytes;
    bytes.reserve(kFileBytes);
    for (int record = 1; record <= kCount; ++record)
        bytes += encodeChartRecord(record, image[record - 1]);
    return bytes;
}

ChartSet::ChartSet() {
    for (int ch = 0; ch < kChannels; ++ch)
        Pv_color[ch] = Sv_color[ch] = Trace_palette[ch % int(Trace_palette.size())];
}

void ChartSet::resetShared() {
    Chart_XLong = kDefaultXLong;
    Chart_Period = kDefaultPeriod;
    Chart_YHigh = kDefaultYHigh;
    Chart_YLow = kDefaultYLow;
    Chart_Run = kDefaultRun;
    Chart_YDiv = kDefaultYDiv;
}

void ChartSet::takeShared(const ChartRecordImage &image) {
    Chart_XLong = image[kXLong - 1];
    Chart_Period = image[kPeriod - 1];
    Chart_YHigh = image[kYHigh - 1];
    Chart_YLow = image[kYLow - 1];
    Chart_Run = int16_t(image[kRun - 1]);
    Chart_YDiv = int16_t(image[kYDiv - 1]);
}

bool ChartSet::sanitize() {
    bool replaced = false;
    if (Chart_Period < kPeriodMin || Chart_Period > kPeriodMax) {
        Chart_Period = kDefaultPeriod;
        replaced = true;
    }
    if (Chart_YDiv < kYDivMin || Chart_YDiv > kYDivMax) {
        Chart_YDiv = kDefaultYDiv;
        replaced = true;
    }
    const bool yInRange = Chart_YHigh >= kYMin && Chart_YHigh <= kYMax && Chart_YLow >= kYMin &&
                          Chart_YLow <= kYMax && Chart_YLow < Chart_YHigh;
    // Both limits go back together, since replacing one alone could leave them crossed: with high
    // 5000 and low 450, a new high of 400 would lie below the low.
    if (!yInRange) {
        Chart_YHigh = kDefaultYHigh;
        Chart_YLow = kDefaultYLow;
        replaced = true;
    }
    return replaced;
}

} // namespace zdk
