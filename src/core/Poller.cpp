#include "Poller.h"

#include "CoreUi.h"
#include "Exchange.h"
#include "SharedData.h"
#include "StringTable.h"

namespace zdk {

namespace {
constexpr int kPhases = 7;
constexpr int kRetryTicks = 3;
constexpr int kCommErrorTextId = 451;
} // namespace

Poller::Poller(Exchange &exchange) : x(exchange) {}

void Poller::Data_read() {
    SharedTables &t = x.tables();
    CoreUi &ui = x.ui();
    if (t.Poll_ch < 0 || t.Poll_ch >= kChannels)
        t.Poll_ch = 0;
    if (t.Poll_phase < 0 || t.Poll_phase >= kPhases)
        t.Poll_phase = 0;
    const int ch = t.Poll_ch;
    const int item = kPhaseItems[t.Poll_phase];
    ui.setStatusPanel(1, {});

    bool exchanged = false;
    bool positive = false;
    if (t.NotConnect_flag[ch] != 1 && !t.Demo_flag) {
        exchanged = true;
        QString reply;
        const ReplyClass cls = x.exchange(ch, cmd::Read, t.Para_code[item], {}, kModeNormal, &reply);
        if (cls == ReplyClass::NoReply) {
            commErrorEpisode(ch);
        } else {
            x.react(cls, reply, ch, item);
            positive = cls == ReplyClass::Positive;
            if (positive && t.PollErr_flag[ch] == 1)
                t.PollErr_flag[ch] = 0;
        }
    }
    if (item == ItemStat || item == ItemAT)
        statecomchk(ch, !exchanged || (item == ItemStat && positive));

    advanceCursor();
    ui.setChartMaxCh(kChannels - 1);
}

void Poller::advanceCursor() {
    SharedTables &t = x.tables();
    // At most one pass: with no connected channel the cursor stops where the pass ends.
    for (int step = 0; step < kChannels; ++step) {
        if (++t.Poll_ch >= kChannels) {
            t.Poll_ch = 0;
            if (++t.Poll_phase >= kPhases) {
                t.Poll_phase = 0;
                ++roundsDone;
            }
        }
        if (t.NotConnect_flag[t.Poll_ch] != 1)
            return;
    }
}

void Poller::statecomchk(int ch, bool freshStatus) {
    SharedTables &t = x.tables();
    // Each status word that asks for a re-read gets one. A word kept in the table asks for
    // nothing new: not at the AT poll right after the re-read (the instrument has cleared
    // its bit, but its next status word is not read yet), and not while the channel is
    // silent (its 28 items would only pile up time-outs at every poll).
    if (t.Stat_data[ch] < 0 && freshStatus) {
        t.ReRead_ch = static_cast<int16_t>(ch);
        t.Comm_state = 5;
    }
    if (t.Para_data[ch][ItemAT] == 1) {
        t.AT_latch[ch] = -1;
    } else if (t.AT_latch[ch] == -1) {
        t.AT_latch[ch] = 0;
        t.ReRead_ch = static_cast<int16_t>(ch);
        t.Comm_state = 5;
    }
}

void Poller::commErrorEpisode(int ch) {
    SharedTables &t = x.tables();
    CoreUi &ui = x.ui();
    if (t.CommErr_flag[ch] == 0)
        ++t.CommErr_count; // the engine enables the recovery timer while the count is above 0
    t.CommErr_flag[ch] = 1;
    t.PollErr_flag[ch] = 1;
    t.PV_data[ch] = 0;
    t.Retry_count[ch] = kRetryTicks;
    ui.setTileCommErrorMark(0, true, LoadResString(kCommErrorTextId));
    if (t.ErrHist_flag[ch] == 0) {
        x.history().History_Write(QString(), ch, 0);
        t.ErrHist_flag[ch] = 1;
    }
    x.showNoReply();
}

void Poller::recoveryTick() {
    SharedTables &t = x.tables();
    for (int ch = 0; ch < kChannels; ++ch) {
        if (t.NotConnect_flag[ch] == 1 || t.Retry_count[ch] <= 0)
            continue;
        if (t.PollErr_flag[ch] == 0)
            --t.Retry_count[ch];
        if (t.Retry_count[ch] == 0)
            recoveryProbe(ch);
    }
}

void Poller::recoveryProbe(int ch) {
    SharedTables &t = x.tables();
    CoreUi &ui = x.ui();
    const QString reply = x.transact(ch, cmd::Read, t.Para_code[ItemPV], {}, kModeNormal);
    const ReplyClass cls = classifyReply(reply);
    if (cls != ReplyClass::Positive) {
        // The channel stays in error and is counted down again: three more recovery ticks with
        // its polls answered, then the next probe. (Left at 0, a channel whose one probe met a
        // refusal or a spoiled reply would stay in error for good while answering every poll.)
        t.Retry_count[ch] = kRetryTicks;
    }
    if (!x.answered(reply))
        return; // silence changes nothing
    t.NoReply_flag = 0;
    if (cls == ReplyClass::NoReply) {
        // A text that is no reply, or a reply spoiled on the line: the error text stays.
        t.NoReply_flag = -1;
        return;
    }
    x.react(cls, reply, ch, ItemPV);
    if (cls != ReplyClass::Positive)
        return;
    t.CommErr_flag[ch] = 0;
    x.history().History_Write(QString(), ch, -1);
    t.ErrHist_flag[ch] = 0;
    if (t.CommErr_count > 0)
        --t.CommErr_count;
    if (t.CommErr_count == 0)
        ui.setCommErrorTextVisible(false); // the engine then disables the recovery timer
}

} // namespace zdk
