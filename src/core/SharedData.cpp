/*
 * Holds the parameter code table of the instrument link and the small checks and conversions used
 * around SharedTables. A confirmed value is kept in two parts, the value itself and a bit in its
 * channel's mask. Forgetting a channel clears only the mask, so an old number may remain in
 * Para_confirmed and counts only while its bit is set.
 */
#include "SharedData.h"

namespace zdk {

const std::array<const char *, kParaCodes> kParaCodeTable = {
    "0080", "0081", "0083", "0085", "00A0", "00A1", "00A2", "FB9C", "FBA0", "FBA2", // 0..9
    "0001", "0003", "0004", "0006", "0007", "0008", "000B", "0010", "0011", "0012", // 10..19
    "0013", "0014", "0015", "001B", "001C", "001D", "001E", "0023", "0025", "0029", // 20..29
    "0033", "0034", "0037", "0040", "0044", "0045", "0046", "0047", "0070", "",     // 30..39
};

namespace {
// Slot 0 is padding, so the choice number is the index: the default Timeout_no 2 gives 200 ms.
constexpr std::array<int, 15> kTimeouts = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000,
                                           1500, 2000, 3000, 4000};
}

bool validTimeoutNo(int timeoutNo) { return timeoutNo >= 1 && timeoutNo <= 14; }

int timeoutMs(int timeoutNo) { return validTimeoutNo(timeoutNo) ? kTimeouts[timeoutNo] : 0; }

SharedTables::SharedTables() = default;

namespace {
bool validCell(int ch, int item) { return ch >= 0 && ch < kChannels && item >= 0 && item < kParaColumns; }
} // namespace

void SharedTables::confirm(int ch, int item, int16_t v) {
    if (!validCell(ch, item))
        return;
    Para_confirmed[ch][item] = v;
    // The one must be 64 bits wide, as item codes run up to 37.
    Confirmed_mask[ch] |= uint64_t{1} << item;
}

bool SharedTables::isConfirmed(int ch, int item) const {
    return validCell(ch, item) && (Confirmed_mask[ch] >> item) & 1u;
}

void SharedTables::unconfirm(int ch) {
    if (ch >= 0 && ch < kChannels)
        Confirmed_mask[ch] = 0;
}

QString hex4(int16_t value) {
    // Without the unsigned cast a negative value would not give its 16-bit pattern; -2 becomes
    // FFFE.
    return QStringLiteral("%1").arg(static_cast<uint16_t>(value), 4, 16, QLatin1Char('0')).toUpper();
}

bool parseHex4(const QString &text, int16_t &value) {
    if (text.size() != 4)
        return false;
    uint16_t v = 0;
    for (QChar c : text) {
        int d;
        if (c >= u'0' && c <= u'9') d = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'F') d = c.unicode() - u'A' + 10;
        else if (c >= u'a' && c <= u'f') d = c.unicode() - u'a' + 10;
        else return false;
        // FF9C builds up to 65436 here, which the signed cast below turns into -100.
        v = static_cast<uint16_t>((v << 4) | d);
    }
    value = static_cast<int16_t>(v);
    return true;
}

} // namespace zdk
