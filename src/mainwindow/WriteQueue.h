// Single-item writes that the operator starts from the main window (the switches, the value
// dialogs), handed to the engine's one-slot mailbox without taking the place of a request that
// is still waiting there.
//
// The mailbox (Comm_state) holds one request; a post replaces whatever waits in it. A switch
// clicked while another write, a re-read or a step of a paced series was waiting would either
// lose that request or, were it to wait for nothing, lose its own value: the cell already
// shows the new state, the instrument never receives it, and the next poll or re-read puts
// the old value back. So a write that finds the mailbox busy waits here, with the value its
// cell held when it was asked for, and is posted as soon as the mailbox is free again (the
// refresh after each poll step calls postNext). Writes are posted in the order they were
// asked for; asking again for a cell that still waits only updates the value to be sent, so
// two quick clicks on one switch still send one write of the resulting value.
//
// The mailbox is free when the engine polls (Comm_state 1), no series holds the busy flag
// (Req_busy) and no window is handing a series of channels to the engine.
#pragma once

#include "SharedData.h"

#include <QList>
#include <functional>

namespace zdk {

class WriteQueue {
public:
    explicit WriteQueue(SharedTables &tables) : t(tables) {}

    // Tells whether a window is handing a series of channels to the engine (between two of
    // its channels the busy flag is clear for a moment, and a post then would take the
    // series' place).
    void setSeriesRunning(std::function<bool()> running) { seriesRunning = std::move(running); }

    // The write of setting item `item` (10..37) of channel `ch` (0..94), with the value its
    // cell of Para_data holds now (and, when ReRead_flag is set, the re-read of the channel
    // after it). Posted at once when the mailbox is free, else kept until postNext.
    // Anything outside those ranges is ignored.
    void post(int item, int ch);
    // Posts the oldest waiting write when the mailbox is free: its value goes back into its
    // cell (a poll may have read the instrument's old value meanwhile) and the request is
    // posted. Returns true when it posted one.
    bool postNext();

    bool mailboxFree() const;
    int waiting() const { return int(queue.size()); }

private:
    struct Entry {
        int item;
        int ch;
        int16_t value;
        bool reRead;
    };
    void send(const Entry &e);

    SharedTables &t;
    std::function<bool()> seriesRunning;
    QList<Entry> queue;
};

} // namespace zdk
