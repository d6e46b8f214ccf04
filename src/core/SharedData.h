// The program-wide tables of the monitor: per-channel instrument values, link status,
// the request mailbox, the current setting operation, the batch buffer and the in-memory
// alarm history. One instance lives for the whole run and is handed by reference to
// whatever needs it; tests make their own. Everything here is touched on the UI thread only.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace zdk {

constexpr int kChannels = 95;      // channel index 0..94, shown to the operator as 1..95
constexpr int kParaColumns = 38;   // Para_data columns, item code 0..37
constexpr int kParaCodes = 40;     // Para_code entries 0..39 (0..38 used)
constexpr int kFirstSetItem = 10;  // setting items 10..37
constexpr int kLastSetItem = 37;
constexpr int kReReadItem = 38;    // re-read trigger, only written
constexpr int kHistRows = 100;

// Item codes with a fixed role.
enum Item : int {
    ItemPV = 0, ItemMV = 1, Item2 = 2, ItemStat = 3, ItemStartWord = 4, ItemOpt1 = 5, ItemOpt2 = 6,
    ItemModel = 7, ItemOpt3 = 8, Item9 = 9,
    ItemSV = 10, ItemAT = 11, ItemP = 12, ItemI = 13, ItemD = 14, ItemCYC = 15, ItemA1 = 16,
    ItemLPT = 17, ItemLPH = 18, ItemLOCK = 19, ItemSVHL = 20, ItemSVLL = 21, ItemSO = 22,
    ItemPVFILT = 23, ItemOHL = 24, ItemOLL = 25, ItemHYS = 26, ItemA1ACT = 27, ItemA1HYS = 28,
    ItemA1TIM = 29, ItemRATU = 30, ItemRATD = 31, ItemComOut = 32, ItemA1Rev = 33, ItemInput = 34,
    ItemDirRev = 35, ItemEvent = 36, ItemATBias = 37, ItemReRead = 38,
};

// Status word bits (Stat_data).
enum StatBit : int {
    StatOutputOn = 0x1, StatAlarm1 = 0x4, StatAlarm2 = 0x8, StatHeaterBurnout = 0x40,
    StatLoopBreak = 0x80, StatOverscale = 0x100, StatUnderscale = 0x200, StatATRunning = 0x800,
    StatReadAgain = 0x8000,
};
// Option and model bits.
constexpr int Opt1Alarm1 = 0x4;        // Opt1_data: alarm-1 function present
constexpr int Opt1LoopBreak = 0x80;    // Opt1_data: loop-break alarm option present
constexpr int Opt2WideOutput = 0x10;   // Opt2_data: output limits widened to -5..105 %
constexpr int ModelRestricted = 0x2;   // Model_data: input types 0..3 only
constexpr int Opt3NoAlarm = 0x80;      // Opt3_data: no alarm function

// Parameter code of each item code on the instrument link (index 39 unused).
extern const std::array<const char *, kParaCodes> kParaCodeTable;

// Reply time-out in ms for Timeout_no 1..14; anything else is not a valid choice.
int timeoutMs(int timeoutNo);
bool validTimeoutNo(int timeoutNo);

// One alarm-history line: date, time, channel name, message.
struct HistLine {
    QString Date, Time, Channel, Contents;
};

// The alarm bits last seen for one channel: -1 seen set, 0 seen clear.
struct AlmFlags {
    int16_t Alarm1 = 0, Alarm2 = 0, HB = 0, LP = 0, UPS = 0, DOWNS = 0, AT = 0;
};

template <typename T> using PerChannel = std::array<T, kChannels>;

struct SharedTables {
    SharedTables();

    // Item table: filled by the main window's load handler, fixed afterwards.
    std::array<QString, kParaCodes> Para_code;

    // Per-channel monitored data (ChMon): raw instrument integers.
    PerChannel<int16_t> PV_data{}, MV_data{}, Item2_data{}, Stat_data{}, Opt1_data{}, Opt2_data{},
        Model_data{}, Opt3_data{}, Item9_data{};
    // Parameter table (channel, item code 0..37): column 4 and columns 10..37 used.
    std::array<std::array<int16_t, kParaColumns>, kChannels> Para_data{};
    // Per channel and item code 0..37, the value the instrument last confirmed: read from it
    // (start-up read, re-read, poll, read-back, recovery probe, the end of auto-tuning in its
    // status word) or acknowledged by its positive reply to a write (the value the reply
    // carries, else the value sent); in demonstration mode, the values filled and written.
    // What a window fills into Para_data is only asked for; an item the controller does not
    // get or does not take shows this value again. Bit `item` of Confirmed_mask is set once
    // the item has such a value since the channel's start-up read began (see confirm,
    // unconfirm).
    std::array<std::array<int16_t, kParaColumns>, kChannels> Para_confirmed{};
    PerChannel<uint64_t> Confirmed_mask{};
    // Records v as the value the instrument confirmed for (ch, item 0..37).
    void confirm(int ch, int item, int16_t v);
    bool isConfirmed(int ch, int item) const;
    // Forgets every confirmed value of ch (its start-up read begins anew).
    void unconfirm(int ch);

    // Per-channel link status (ChLink).
    PerChannel<int16_t> NotConnect_flag{}, CommErr_flag{}, AT_latch{}, PollErr_flag{}, Retry_count{},
        ErrHist_flag{};

    // Engine-wide link state.
    int16_t CommErr_count = 0;
    int16_t NoReply_flag = 0;
    int16_t Poll_ch = 0;
    int16_t Poll_phase = 0;
    int16_t SearchFail_flag = 0;
    int16_t Found_flag = 0;

    // Request mailbox (CommReq). Req_item is the setting item a single-item write was
    // posted for, so a later change of Set_item cannot send one item's value under
    // another item's code.
    int16_t Comm_state = 0;
    int16_t Req_ch = 0;
    QString Req_code;
    int16_t Req_item = kFirstSetItem;
    int16_t Req_busy = 0;
    int16_t ReRead_flag = 0;
    int16_t ReRead_ch = 0;

    // Current setting operation (SetOp).
    int16_t Set_item = kFirstSetItem;
    int16_t Set_ch = 0;
    int16_t Set_high = 0;
    int16_t Set_low = 0;
    int16_t Set_decimal = 0;

    // All-channels batch buffer, indexed by item code 0..37 (element 0 takes a loaded
    // file's header field).
    std::array<int16_t, kParaColumns> Batch_data{};
    // Ticks of the All-channels boxes Option_Check(0..27), 1 ticked / 0 not; element i
    // selects item i + 10 for the ticked write. Kept in step with the boxes by the main window.
    std::array<int16_t, kLastSetItem - kFirstSetItem + 1> Option_Check_value{};

    // Alarm colours &H00BBGGRR.
    int32_t Alm1_color = 255;
    int32_t Alm2_color = 255;

    int16_t Timeout_no = 2;
    int16_t Demo_flag = 0;
    int16_t Prn_index = 0;

    // Alarm history in memory: rows 1..100 (row 0 unused), Hist_row the next row to fill.
    std::array<HistLine, kHistRows + 1> Hist_data;
    int16_t Hist_row = 1;
    PerChannel<AlmFlags> Alarm_prev{};
};

// Four upper-case hexadecimal digits of a signed 16-bit value ("FFFF" for -1).
QString hex4(int16_t value);
// Decodes four hexadecimal digits into a signed 16-bit value; false when the text is not
// exactly four hexadecimal digits.
bool parseHex4(const QString &text, int16_t &value);

} // namespace zdk
