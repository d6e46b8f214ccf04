#include "WriteQueue.h"

#include "SettingTransfer.h"

namespace zdk {

namespace {
constexpr int16_t kStatePoll = 1;
constexpr int16_t kStateWriteOne = 2;
} // namespace

bool WriteQueue::mailboxFree() const {
    return t.Comm_state == kStatePoll && t.Req_busy == 0 && !(seriesRunning && seriesRunning());
}

void WriteQueue::post(int item, int ch) {
    if (item < kFirstSetItem || item > kLastSetItem || ch < 0 || ch >= kChannels)
        return;
    const Entry e{item, ch, t.Para_data[ch][item], t.ReRead_flag != 0};
    for (Entry &waitingEntry : queue) {
        if (waitingEntry.item == item && waitingEntry.ch == ch) {
            waitingEntry.value = e.value;
            waitingEntry.reRead = waitingEntry.reRead || e.reRead;
            return;
        }
    }
    // The same cell's write still waits in the mailbox: the engine sends what the cell holds
    // when it takes the request, so the new value goes with it.
    if (t.Comm_state == kStateWriteOne && t.Req_ch == ch && SettingTransfer::requestItem(t) == item)
        return;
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
    t.Para_data[e.ch][e.item] = e.value;
    if (e.reRead)
        t.ReRead_flag = -1;
    postItemWrite(t, e.ch, e.item);
}

} // namespace zdk
