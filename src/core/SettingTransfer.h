// The engine's multi-exchange jobs, each run inside one tick: the start-up read of every
// channel, the re-read of one channel's 28 setting items, the write of one setting item
// with its read-back, the write of all 28 setting items of a channel and the write of the
// ticked All-channels items. Also the posting of a single-item write and the demonstration
// values.
#pragma once

#include "AccessCode.h"
#include "SharedData.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace zdk {

// The engine's mailbox (Comm_state) holding a write of Req_ch: one item, or its row.
inline constexpr int16_t kStateWriteOne = 2;    // the item of the request
inline constexpr int16_t kStateWriteAll = 3;    // its 28 setting items
inline constexpr int16_t kStateWriteTicked = 4; // the items ticked on the All-channels tab

class Exchange;

class SettingTransfer {
public:
    explicit SettingTransfer(Exchange &exchange);

    // Order of the 28-item write: input type first, output OFF selection and AT last.
    static constexpr std::array<int, 28> kWriteOrder = {34, 20, 21, 27, 10, 12, 13, 14, 15, 16,
                                                        17, 18, 19, 22, 23, 24, 25, 26, 28, 29,
                                                        30, 31, 33, 35, 36, 37, 32, 11};
    // Order of the ticked write: the same without input type and AT.
    static constexpr std::array<int, 26> kTickedWriteOrder = {20, 21, 27, 10, 12, 13, 14, 15, 16,
                                                              17, 18, 19, 22, 23, 24, 25, 26, 28,
                                                              29, 30, 31, 33, 35, 36, 37, 32};
    // Items left out of the multi-item writes for a channel without alarm function.
    static bool isAlarmItem(int item);
    // Progress bar maximum of the start-up read: 95 channels x 39 steps.
    static constexpr int kProgressMaximum = 3705;

    // The access code written before the extended reads (from the installation's file by
    // default).
    void setAccessCode(const AccessCode &code) { access = code; }
    const AccessCode &accessCode() const { return access; }

    // Called when an instrument refuses a single-item write because it is operated at its
    // keys (the engine shows the key-operation text for 2 s).
    void setKeyOperationHandler(std::function<void()> handler) { onKeyOperation = std::move(handler); }

    // Called when the line itself went away during the start-up read: returns once it is
    // back (the channel being read is then read again); throws ExchangesStopped when the
    // session ends meanwhile. Without it the read goes on, and every channel not yet read
    // counts as not connected.
    void setLineLostHandler(std::function<void()> handler) { onLineLost = std::move(handler); }

    // State 0: reads every value of every channel (or fills the demonstration values) and
    // fixes NotConnect_flag. Each channel's confirmed values are forgotten as its read begins
    // (SharedTables::unconfirm); an item that brings no value has none until it is answered
    // (asked again by Reask, or read by a poll, a re-read or a write).
    void Setdata_read();
    // Bit `item` set for each item the last start-up read of channel ch asked: items 0..6 and
    // 10..37 of an answering channel, and the extended items 7..9 when the access code was
    // valid; 0 for a channel that did not answer (or before the read).
    uint64_t startupAsked(int ch) const;
    // The items a start-up read asks of an answering channel, with or without the extended ones.
    static uint64_t startupItems(bool extended);
    // State 5: re-reads the 28 setting items of ReRead_ch.
    void ReadPara_setflg();
    // State 2: writes the item of the request to Req_ch and reads it back into its cell. The
    // cell then shows what the instrument confirmed (SharedTables::Para_confirmed): the value
    // the write's ACK or the read-back carried, else the one it confirmed before (a refusal
    // whose read-back brings no value, a channel that is not connected, a job stopped
    // part-way). In demonstration mode nothing is exchanged and the value counts as confirmed.
    void WritePara();
    // State 3: writes the 28 setting items of Req_ch, then reads back each item that was not
    // answered positively. Every item of the write then shows what the controller confirmed:
    // the value an ACK or a read-back carried, else the one it confirmed before. So an item
    // refused whose read-back brings no value, and every item the write does not send (the
    // alarm items of a channel without alarm function, all items of a channel that is not
    // connected, the items not reached when the job stops part-way: the program ending, a
    // component failure), show the controller's value, not the one a window filled in. In
    // demonstration mode nothing is exchanged and the values written count as confirmed.
    // Clears panel 4 and Req_busy.
    void Setdata_write();
    // State 4: writes the ticked items (Option_Check_value) to Req_ch, as state 3 does; an
    // item of its order unticked at the time of the write is not sent and shows the
    // controller's value. Clears panel 4 and Req_busy.
    void Setdata_writeSel();

    // The demonstration values of every channel.
    static void fillDemoValues(SharedTables &t);
    // The setting item a single-item write request stands for: Req_item when Req_code is
    // that item's code, else the setting item whose code Req_code is; -1 when neither.
    static int requestItem(const SharedTables &t);

private:
    void readChannel(int ch, int &progress);
    template <std::size_t N> void writeItems(const std::array<int, N> &order, bool ticked);
    // A positive reply to the write of `sent` as item of channel ch: the value it carries, or
    // else the value sent, is what the controller confirmed.
    void acknowledged(const QString &reply, int ch, int item, int16_t sent);

    Exchange &x;
    AccessCode access;
    PerChannel<uint64_t> asked{};
    bool accessProblemShown = false;
    std::function<void()> onKeyOperation;
    std::function<void()> onLineLost;
};

// Posts a single-item write of the current setting operation: item Set_item of channel
// Set_ch, whose new value the requester has stored in Para_data.
void WriteReq_set(SharedTables &t);
// Posts a single-item write of item (10..37) of channel ch (see postSeriesWrite for a write
// it replaces in the mailbox).
void postItemWrite(SharedTables &t, int ch, int item);

// Channel ch's setting items 10..37, all but `except`, show again what its controller last
// confirmed (Para_confirmed): a write of the values a window filled in will not run.
void showConfirmedRow(SharedTables &t, int ch, int except = -1);
// Posts the 28-item write of channel ch's row (state 3) without the busy flag, as the
// per-channel setting-file window does.
void postRowWrite(SharedTables &t, int ch);
// Posts one channel of a series (state 3: 28-item write, 4: ticked write) with the busy flag.
//
// The three posts above replace whatever waits in the one-slot mailbox. The cells a write
// waiting there would have sent show again what the controller confirmed, except those the
// post sends itself: the same cell of a single-item write, or the row of a multi-item write of
// the same channel (the window has just filled it). The windows post through their write
// queue and the series only once the mailbox is free, so they never replace a waiting write.
void postSeriesWrite(SharedTables &t, int state, int ch);

enum class ReqWait; // Engine.h
// How a series requester (all-channel file load, All-channels transmission) hands channel ch
// to the engine: the step waits until the mailbox is free, calls post() (which writes the
// channel's values and postSeriesWrite() with no events in between) and waits until the
// engine has written the channel. Anything but ReqWait::Done ends the series (the step has
// told the operator why). The program passes Engine::seriesStep.
using SeriesStep = std::function<ReqWait(int ch, const std::function<void()> &post)>;
// An empty pause kept for the callers that make it; returns at once.
inline void ShortWait() {}

} // namespace zdk
