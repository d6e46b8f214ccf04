// The cyclic poll, one exchange per step, and the communication-error bookkeeping around it.
//
// The cursor (Poll_ch, Poll_phase) walks every connected channel in channel order for one
// item, then the next item: PV, status word, MV, item 2, option word 1, AT, PV again.
// A channel that does not answer a poll enters communication error (one history entry per
// episode); only a positive recovery probe, made by the recovery tick three ticks after its
// polls are answered again, ends the error.
#pragma once

#include <QtGlobal>
#include <array>

namespace zdk {

class Exchange;

class Poller {
public:
    explicit Poller(Exchange &exchange);

    // Item polled in each phase 0..6.
    static constexpr std::array<int, 7> kPhaseItems = {0, 3, 1, 2, 5, 11, 0};

    // One poll step: one exchange with the channel under the cursor (none for a channel that
    // is not connected or in demonstration mode), the re-read rules after a status or AT
    // poll, the cursor advance to the next connected channel (at most one pass over the 95
    // channels) and the chart legend refresh.
    void Data_read();

    // Re-read rules after a status or AT poll of channel ch: a status word asking for its
    // setting values to be read again, or the end of auto-tuning, posts a re-read (state 5).
    // freshStatus: the status word in the table came from this step's reply (or the step
    // makes no exchange at all, as in demonstration mode); only such a word can ask for a
    // re-read.
    void statecomchk(int ch, bool freshStatus = true);

    // The recovery tick: counts down the channels in error whose polls are answered again
    // and probes each whose count reaches 0. A probe that is not answered positively starts
    // the count again.
    void recoveryTick();

    // Poll rounds completed: the cursor has walked all seven phases over the connected
    // channels and starts over this many times.
    quint64 rounds() const { return roundsDone; }

private:
    void commErrorEpisode(int ch);
    void recoveryProbe(int ch);
    void advanceCursor();

    Exchange &x;
    quint64 roundsDone = 0;
};

} // namespace zdk
