#include "WriteQueue.h"

#include "SettingTransfer.h"

namespace zdk {

namespace {
constexpr int16_t kStatePoll = 1;

bool validChannel(int ch) {
    return ch >= 0 && ch < kChannels;
}
} // namespace

bool WriteQueue::mailboxFree() const {
    return t.Comm_state == kStatePoll && t.Req_busy == 0 && !(seriesRunning && seriesRunning());
}

void WriteQueue::post(int item, int ch) {
    if (item < kFirstSetItem || item > kLastSetItem || !validChannel(ch))
        return;
    // The same cell's write still waits in the mailbox: the engine sends what the cell holds
    // when it takes the request, so the new value goes with it.
    const bool inMailbox =
        t.Comm_state == kStateWriteOne && t.Req_ch == ch && SettingTransfer::requestItem(t) == item;
    if (inMailbox)
        return;
    enqueue({item, ch, t.Para_data[ch][item], t.ReRead_flag != 0, {}});
}

void WriteQueue::postRow(int ch) {
    if (!validChannel(ch))
        return;
    // A 28-item write of this channel (not a step of a series) still waits in the mailbox:
    // it sends the row as it is when the engine takes it.
    const bool inMailbox = t.Comm_state == kStateWriteAll && t.Req_ch == ch && t.Req_busy == 0;
    if (inMailbox)
        return;
    Entry e{kRow, ch, 0, false, {}};
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
        e.row[item - kFirstSetItem] = t.Para_data[ch][item];
    enqueue(e);
}

void WriteQueue::enqueue(const Entry &e) {
    for (Entry &waitingEntry : queue) {
        if (waitingEntry.item == e.item && waitingEntry.ch == e.ch) {
            waitingEntry.value = e.value;
            waitingEntry.row = e.row;
            waitingEntry.reRead = waitingEntry.reRead || e.reRead;
            return;
        }
    }
    if (queue.isEmpty() && mailboxFree()) {
        send(e);
        return;
    }
    queue.append(e);
    postNext();
}

bool WriteQueue::postNext() {
    if (queue.isEmpty() || !mailboxFree())
        return false;
    send(queue.takeFirst());
    return true;
}

void WriteQueue::send(const Entry &e) {
    if (e.item == kRow) {
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
            t.Para_data[e.ch][item] = e.row[item - kFirstSetItem];
        postRowWrite(t, e.ch);
        if (rowPosted)
            rowPosted(e.ch);
        return;
    }
    t.Para_data[e.ch][e.item] = e.value;
    if (e.reRead)
        t.ReRead_flag = -1;
    postItemWrite(t, e.ch, e.item);
}

} // namespace zdk
