/*
 * Works through the start-up items that still lack a confirmed value, a single exchange per call
 * of step. step first carries on an extended item already under way; otherwise, once per new poll
 * round, nextMissing picks a channel and item and ask sends the request. The position of the last
 * item asked and the stage of the extended sequence are kept between calls. Replies pass through
 * react, which holds back repeated refusals before Exchange sees them.
 */
#include "Reask.h"

#include "Exchange.h"
#include "SettingTransfer.h"

#include <bit>

namespace zdk {

namespace {
const QString kNoCode = QStringLiteral("0000");

bool isExtended(int item) {
    return item >= ItemModel && item <= Item9;
}
} // namespace

Reask::Reask(Exchange &exchange, const SettingTransfer &transfer) : x(exchange), transfer(transfer) {}

bool Reask::answers(int ch) const {
    const SharedTables &t = x.tables();
    return !t.Demo_flag && t.NotConnect_flag[ch] != 1 && t.CommErr_flag[ch] == 0;
}

bool Reask::nextMissing(int &ch, int &item) const {
    const SharedTables &t = x.tables();
    // Bits 0 to lastItem: a lastItem of 5 gives binary 111111. The shift needs lastItem + 1 to
    // stay below 64.
    const uint64_t upToLast = (uint64_t{1} << (lastItem + 1)) - 1;
    // The last channel's items after the one asked last, every other channel in turn, then the
    // last channel's items up to that one.
    for (int n = 0; n <= kChannels; ++n) {
        // The last channel comes up twice, at n = 0 and n = kChannels, with opposite halves of its
        // mask. The initial position is the last item of the last channel, so the first search
        // starts at channel 0, item 0.
        const int c = (lastCh + n) % kChannels;
        // Items not asked at start stay out, so extended ones appear here only if the access code
        // was valid then.
        uint64_t missing = answers(c) ? transfer.startupAsked(c) & ~t.Confirmed_mask[c] : 0;
        if (n == 0)
            missing &= ~upToLast;
        else if (n == kChannels)
            missing &= upToLast;
        if (missing != 0) {
            ch = c;
            // The lowest set bit is the lowest item: binary 101000 gives 3.
            item = std::countr_zero(missing);
            return true;
        }
    }
    return false;
}

bool Reask::step(quint64 round) {
    if (extended != Extended::None) {
        if (x.tables().Demo_flag) {
            extended = Extended::None; // no exchange in demonstration mode
        } else {
            extendedStep();
            return true;
        }
    }
    if (round == lastRound)
        return false;
    // Noted before the search, so a round with nothing missing is searched only once.
    lastRound = round;
    int ch = 0, item = 0;
    if (!nextMissing(ch, item))
        return false;
    // Moved on whatever the reply will be, so an item without an answer waits for its next turn.
    lastCh = ch;
    lastItem = item;
    ask(ch, item);
    return true;
}

void Reask::ask(int ch, int item) {
    if (isExtended(item)) {
        // Opened by the access code and closed again, as at start.
        QString reply;
        const ReplyClass cls =
            x.exchange(ch, cmd::Write, kNoCode, transfer.accessCode().value(), kModeNormal, &reply);
        react(cls, reply, ch, -1, kAccessMark);
        // The sequence goes on even after a refused access write; the next two calls of step read
        // and close.
        extended = Extended::Read;
        extendedCh = ch;
        extendedItem = item;
        return;
    }
    QString reply;
    const ReplyClass cls = x.exchange(ch, cmd::Read, x.tables().Para_code[item], {}, kModeNormal, &reply);
    react(cls, reply, ch, item, item);
}

void Reask::extendedStep() {
    const int ch = extendedCh;
    QString reply;
    if (extended == Extended::Read) {
        const ReplyClass cls =
            x.exchange(ch, cmd::ExtendedRead, x.tables().Para_code[extendedItem], {}, kModeNormal, &reply);
        react(cls, reply, ch, extendedItem, extendedItem);
        extended = Extended::Close;
        return;
    }
    extended = Extended::None;
    const ReplyClass cls = x.exchange(ch, cmd::ClosingWrite, kNoCode, kNoCode, kModeNormal, &reply);
    react(cls, reply, ch, -1, kCloseMark);
}

// The mark is separate from the item because the writes pass item -1, which cannot serve as a bit
// number.
void Reask::react(ReplyClass cls, const QString &reply, int ch, int item, int mark) {
    if (cls == ReplyClass::Negative || cls == ReplyClass::Checksum) {
        // Each kind has its own mask, so an item refused once by NAK and once by check-sum error
        // gets through twice.
        uint64_t &noted = cls == ReplyClass::Negative ? nakNoted[ch] : checksumNoted[ch];
        const uint64_t bit = uint64_t{1} << mark;
        if (noted & bit) {
            if (cls == ReplyClass::Negative)
                x.showNg(); // refused again: the panel says so, the history already does
            return;
        }
        noted |= bit;
    }
    x.react(cls, reply, ch, item);
}

} // namespace zdk
