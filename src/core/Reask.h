// The items of the start-up read that brought no value, asked again.
//
// A reply lost on the line during the start-up read (a refusal for now, a check-sum error, a
// garbled or cut reply, a moment of silence) leaves its item without a value, and most items
// are never polled. Each such item of a channel that answers (connected, not in communication
// error, outside demonstration mode) is asked again until it brings a value: until the
// instrument has confirmed one for it (SharedTables::isConfirmed), whichever exchange brought
// it (this one, a poll, a re-read, a write's positive reply).
//
// Pace: one item per poll round, asked in place of the poll step of the tick that follows
// the round's end, one exchange per tick. An extended item (model word, option word 3, the
// extended word) is asked as at start: the access-code write, its read and the closing write,
// in three ticks in a row. Items are taken in turn over all channels (channel order, item
// order), so an item that never answers costs one step per round of its turn and holds no
// other item back. Nothing missing: nothing asked, no tick taken from the poll.
//
// Replies get the usual reactions, but a refusal (NAK, check-sum error) of an item asked
// again is put into the alarm history once per item and kind: the channel answers its polls
// between two asks, so an instrument that refuses one item for good would otherwise add an
// entry every round.
#pragma once

#include "SharedData.h"

#include <QtGlobal>
#include <cstdint>

namespace zdk {

class Exchange;
class SettingTransfer;
enum class ReplyClass;

class Reask {
public:
    Reask(Exchange &exchange, const SettingTransfer &transfer);

    // In a poll tick, before the poll step: makes one exchange of an item asked again and
    // returns true when one is due (the poll step then waits for the next tick), else returns
    // false. round: the poll rounds completed so far (Poller::rounds).
    bool step(quint64 round);

private:
    // Where an extended item's three exchanges stand.
    enum class Extended { None, Read, Close };

    bool answers(int ch) const;
    // The next missing item after the last one asked, over every channel that answers;
    // false when none is missing.
    bool nextMissing(int &ch, int &item) const;
    void ask(int ch, int item);
    void extendedStep();
    // The standard reactions, with one history entry per item and kind of refusal; `mark` is
    // the item, or kAccessMark / kCloseMark for the writes around an extended read.
    void react(ReplyClass cls, const QString &reply, int ch, int item, int mark);

    static constexpr int kAccessMark = kParaColumns;
    static constexpr int kCloseMark = kParaColumns + 1;

    Exchange &x;
    const SettingTransfer &transfer;
    quint64 lastRound = 0;
    int lastCh = kChannels - 1, lastItem = kParaColumns - 1; // the last item asked
    Extended extended = Extended::None;
    int extendedCh = 0, extendedItem = 0;
    // Per channel, the marks whose refusal in an ask is already in the history.
    PerChannel<uint64_t> nakNoted{}, checksumNoted{};
};

} // namespace zdk
