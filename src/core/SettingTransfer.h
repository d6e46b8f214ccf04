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

// The engine's mailbox (Comm_state) holding a multi-item write of Req_ch's row.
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
    // State 2: writes the item of the request to Req_ch and reads it back into its cell.
    void WritePara();
    // State 3: writes the 28 setting items of Req_ch, then reads back each item that was not
    // answered positively; such an item whose read-back brings no value gets back the value
    // its cell held before the row was filled (its kept row, see keepRowBeforeWrite). So does
    // every item of the write that is not sent: the alarm items of a channel without alarm
    // function, all items of a channel that is not connected, and the items not reached when
    // the job stops part-way (the program ending, a component failure). In demonstration mode
    // nothing is exchanged and the filled values stand. The kept row is let go in every case.
    // Clears panel 4 and Req_busy.
    void Setdata_write();
    // State 4: writes the ticked items (Option_Check_value) to Req_ch, as state 3 does; an
    // item of its order unticked at the time of the write is not sent and gets its kept value
    // back. Clears panel 4 and Req_busy.
    void Setdata_writeSel();

    // The demonstration values of every channel.
    static void fillDemoValues(SharedTables &t);
    // The setting item a single-item write request stands for: Req_item when Req_code is
    // that item's code, else the setting item whose code Req_code is; -1 when neither.
    static int requestItem(const SharedTables &t);

private:
    void readChannel(int ch, int &progress);
    template <std::size_t N> void writeItems(const std::array<int, N> &order, bool ticked);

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
// Posts a single-item write of item (10..37) of channel ch (see postSeriesWrite for a
// multi-item write it replaces in the mailbox).
void postItemWrite(SharedTables &t, int ch, int item);

// The row a multi-item write falls back on. A window that fills channel ch's row of Para_data
// for a multi-item write (state 3 or 4) calls keepRowBeforeWrite right before the fill and
// hands the write over right after it, with no events in between; an item that the
// controller does not get or does not take then shows again what the table held before.
//
// keepRowBeforeWrite: when a write of ch's row waits (KeptForWaitingWrite), the fill joins it
// and its kept row stays as it is: the row the table held before the first fill that has not
// been written. Otherwise (nothing kept, or a row kept for a fill that was never handed over)
// the row is kept as it is now (KeptForFill).
void keepRowBeforeWrite(SharedTables &t, int ch);
// The write of ch's filled row has been handed over: put into the mailbox, into a window's
// write queue, or joined to a write of that row that waits there. A kept row is now held for
// that write (KeptForWaitingWrite) until it runs (the write lets it go) or never runs
// (giveKeptRowBack). Nothing changes when no row is kept.
void keptRowWaits(SharedTables &t, int ch);
// A write of ch's filled row will not run (taken back, or replaced by a newer post): the
// row's setting items 10..37, all but `except`, get their kept values back, and the kept row
// is let go. Nothing happens when no row is kept.
void giveKeptRowBack(SharedTables &t, int ch, int except = -1);
// Posts the 28-item write of channel ch's row (state 3) without the busy flag, as the
// per-channel setting-file window does, and holds its kept row for it (keptRowWaits).
void postRowWrite(SharedTables &t, int ch);
// Posts one channel of a series (state 3: 28-item write, 4: ticked write) with the busy flag,
// and holds its kept row for it (keptRowWaits).
//
// The three posts above replace whatever waits in the one-slot mailbox. A multi-item write of
// another channel waiting there gives its kept row back first; so does one of the same
// channel replaced by a single-item write (all but the posted item). A multi-item post of the
// same channel takes the waiting write's place with the row as it is (it joined the kept
// row). The windows post through their write queue and the series only once the mailbox is
// free, so they never replace a waiting multi-item write.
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
