// Writes that the operator starts from the main window and its windows (the switches, the
// value dialogs, the per-channel setting-file window's 28-item write), handed to the engine's
// one-slot mailbox without taking the place of a request that is still waiting there.
//
// The mailbox (Comm_state) holds one request; a post replaces whatever waits in it. A switch
// clicked while another write, a re-read or a step of a paced series was waiting would either
// lose that request or, were it to wait for nothing, lose its own value: the cell already
// shows the new state, the instrument never receives it, and the next poll or re-read puts
// the old value back. So a write that finds the mailbox busy waits here, with the value its
// cell held when it was asked for (a 28-item write with the channel's 28 setting values), and
// is posted as soon as the mailbox is free again (the refresh after each poll step calls
// postNext). Writes are posted in the order they were asked for; asking again for a cell (or
// a channel's 28 items) that still waits only updates the values to be sent, so two quick
// clicks on one switch still send one write of the resulting value.
//
// The mailbox is free when the engine polls (Comm_state 1), no series holds the busy flag
// (Req_busy) and no window is handing a series of channels to the engine.
#pragma once

#include "SharedData.h"

#include <QList>
#include <array>
#include <functional>

namespace zdk {

class WriteQueue {
public:
    explicit WriteQueue(SharedTables &tables) : t(tables) {}

    // Tells whether a window is handing a series of channels to the engine (between two of
    // its channels the busy flag is clear for a moment, and a post then would take the
    // series' place).
    void setSeriesRunning(std::function<bool()> running) { seriesRunning = std::move(running); }
    // Told each time a 28-item write goes into the mailbox (its channel).
    void setRowPosted(std::function<void(int ch)> posted) { rowPosted = std::move(posted); }

    // The write of setting item `item` (10..37) of channel `ch` (0..94), with the value its
    // cell of Para_data holds now (and, when ReRead_flag is set, the re-read of the channel
    // after it). Posted at once when the mailbox is free, else kept until postNext.
    // Anything outside those ranges is ignored.
    void post(int item, int ch);
    // The 28-item write of channel `ch` (Comm_state 3), with the 28 setting values its row of
    // Para_data holds now (the items not taken are read back). Posted or kept like post().
    void postRow(int ch);
    // Posts the oldest waiting write when the mailbox is free: its values go back into their
    // cells (a poll or a re-read may have put the instrument's old values there meanwhile)
    // and the request is posted. Returns true when it posted one.
    bool postNext();

    bool mailboxFree() const;
    int waiting() const { return int(queue.size()); }

private:
    static constexpr int kRow = -1; // Entry::item of a 28-item write
    using Row = std::array<int16_t, kLastSetItem - kFirstSetItem + 1>;
    struct Entry {
        int item;
        int ch;
        int16_t value;
        bool reRead;
        Row row;
    };
    // Puts e in the line, or updates the waiting write of the same cell or channel row.
    void enqueue(const Entry &e);
    void send(const Entry &e);

    SharedTables &t;
    std::function<bool()> seriesRunning;
    std::function<void(int ch)> rowPosted;
    QList<Entry> queue;
};

} // namespace zdk
