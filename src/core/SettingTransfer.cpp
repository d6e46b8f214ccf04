#include "SettingTransfer.h"

#include "CoreUi.h"
#include "Exchange.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QScopeGuard>
#include <Velmorcomm.h>

namespace zdk {

namespace {
constexpr int kStepsPerChannel = 39;  // progress of a channel without answer
constexpr int kReadingTextId = 454;   // "Data is being read now."
const QString kNoCode = QStringLiteral("0000");

bool validChannel(int ch) { return ch >= 0 && ch < kChannels; }

// A post for channel ch (a single-item write of `item`, or a multi-item write when item is -1)
// is about to take the mailbox: a write waiting there will not run, and the cells it would
// have sent show again what the controller last confirmed, unless the post sends them itself
// (the same cell, or a multi-item write of the same channel, whose row is filled anew).
void replacingWaitingWrite(SharedTables &t, int ch, int item = -1) {
    const int waiting = t.Req_ch;
    if (!validChannel(waiting))
        return;
    if (t.Comm_state == kStateWriteOne) {
        const int waitingItem = SettingTransfer::requestItem(t);
        if (waitingItem < 0 || (waiting == ch && (item < 0 || item == waitingItem)))
            return;
        t.Para_data[waiting][waitingItem] = t.Para_confirmed[waiting][waitingItem];
    } else if (t.Comm_state == kStateWriteAll || t.Comm_state == kStateWriteTicked) {
        if (waiting == ch && item < 0)
            return;
        showConfirmedRow(t, waiting, waiting == ch ? item : -1);
    }
}
} // namespace

SettingTransfer::SettingTransfer(Exchange &exchange) : x(exchange), access(AccessCode::load()) {}

uint64_t SettingTransfer::startupItems(bool extended) {
    uint64_t items = 0;
    for (int item = 0; item <= kLastSetItem; ++item)
        if (extended || item < ItemModel || item > Item9)
            items |= uint64_t{1} << item;
    return items;
}

uint64_t SettingTransfer::startupAsked(int ch) const {
    return validChannel(ch) ? asked[ch] : 0;
}

bool SettingTransfer::isAlarmItem(int item) {
    switch (item) {
    case 16: case 17: case 18: case 27: case 28: case 29: case 33: case 36: return true;
    default: return false;
    }
}

void SettingTransfer::Setdata_read() {
    SharedTables &t = x.tables();
    if (t.Demo_flag) {
        fillDemoValues(t);
        return;
    }
    x.comm().PrepareRead1();
    x.comm().PrepareRead2();
    int progress = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        const int before = progress;
        readChannel(ch, progress);
        // An unplugged adapter is no absent instrument: once the line is back, this channel
        // (not read, or read in part) is read again, and the read goes on from there.
        while (onLineLost && x.comm().LineLost()) {
            onLineLost();
            progress = before;
            readChannel(ch, progress);
        }
    }
    x.ui().splashProgress(progress, kProgressMaximum);
}

void SettingTransfer::readChannel(int ch, int &progress) {
    SharedTables &t = x.tables();
    CoreUi &ui = x.ui();
    // What the channel's instrument confirmed before counts no more: each item has a value
    // again once it is answered.
    t.unconfirm(ch);
    asked[ch] = 0;
    // Presence probe: any reply at all means something answers at this address, a reply
    // spoiled on the line included (the channel then goes into communication error at its
    // first poll while its replies stay unreadable, and out of it as usual).
    if (!x.answered(x.transact(ch, cmd::Read, kNoCode, {}, kModeNormal))) {
        t.NotConnect_flag[ch] = 1;
        progress += kStepsPerChannel;
        ui.splashProgress(progress, kProgressMaximum);
        return;
    }
    t.NotConnect_flag[ch] = 0;
    asked[ch] = startupItems(access.valid());

    if (access.valid()) {
        x.write(ch, cmd::Write, kNoCode, access.value(), kModeStartupRead);
        for (int item : {ItemModel, ItemOpt3, Item9})
            x.read(ch, item, kModeStartupRead, cmd::ExtendedRead);
        x.write(ch, cmd::ClosingWrite, kNoCode, kNoCode, kModeStartupRead);
    } else if (!accessProblemShown) {
        accessProblemShown = true;
        ui.postMessage(access.problemText());
    }

    for (int item = 0; item <= kLastSetItem; ++item) {
        if (item < ItemModel || item > Item9)
            x.read(ch, item, kModeStartupRead);
        ++progress;
        ui.splashProgress(progress, kProgressMaximum);
    }
}

void SettingTransfer::ReadPara_setflg() {
    SharedTables &t = x.tables();
    CoreUi &ui = x.ui();
    const int r = t.ReRead_ch;
    // A channel that never answered is not asked (a re-read can follow a write posted for it).
    if (!t.Demo_flag && validChannel(r) && t.NotConnect_flag[r] != 1) {
        x.comm().PrepareRead1();
        x.comm().PrepareRead2();
        QString reply;
        const ReplyClass cls = x.exchange(r, cmd::Write, t.Para_code[kReReadItem],
                                          QStringLiteral("0001"), kModeNormal, &reply);
        if (isKeyOperationNak(reply)) {
            x.showNg();
            return; // operated at its keys: the whole re-read is abandoned
        }
        x.react(cls, reply, r);
        ui.setStatusPanel(4, LoadResString(kReadingTextId));
        for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
            x.read(r, item, kModeNormal);
    }
    ui.setStatusPanel(4, {});
    t.ReRead_flag = 0;
}

int SettingTransfer::requestItem(const SharedTables &t) {
    auto codeOf = [&t](int item) {
        return t.Para_code[item].isEmpty() ? QString::fromLatin1(kParaCodeTable[item])
                                           : t.Para_code[item];
    };
    if (t.Req_item >= kFirstSetItem && t.Req_item <= kLastSetItem && codeOf(t.Req_item) == t.Req_code)
        return t.Req_item;
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
        if (codeOf(item) == t.Req_code)
            return item;
    return -1;
}

void SettingTransfer::WritePara() {
    SharedTables &t = x.tables();
    const int ch = t.Req_ch;
    const int item = requestItem(t);
    if (!validChannel(ch) || item < 0)
        return;
    // However the job ends, the cell shows what the instrument confirmed: the value its ACK or
    // its read-back carried, else the one it confirmed before (a refusal whose read-back brings
    // nothing, a channel that is not connected, a job stopped part-way). In demonstration mode
    // the value written counts as confirmed.
    const auto done = qScopeGuard([&] { t.Para_data[ch][item] = t.Para_confirmed[ch][item]; });
    if (t.Demo_flag) {
        t.confirm(ch, item, t.Para_data[ch][item]);
        return;
    }
    if (t.NotConnect_flag[ch] == 1)
        return;
    const int16_t sent = t.Para_data[ch][item];
    QString reply;
    const ReplyClass cls = x.exchange(ch, cmd::Write, t.Para_code[item], hex4(sent), kModeNormal, &reply);
    if (isKeyOperationNak(reply)) {
        // Operated at its keys: the key-operation text for 2 s and a beep, no history entry.
        x.showNg();
        if (onKeyOperation)
            onKeyOperation();
    } else {
        x.react(cls, reply, ch);
        if (cls == ReplyClass::Positive)
            acknowledged(reply, ch, item, sent);
    }
    // Read-back whatever the write's reply was: after a refusal the cell holds the
    // instrument's value again.
    x.read(ch, item, kModeNormal);
    ShortWait();
}

void SettingTransfer::acknowledged(const QString &reply, int ch, int item, int16_t sent) {
    // The value a positive reply carries is the one the controller keeps (it clamps into its
    // own limits): stored as a read's would be. A reply without one confirms the value sent.
    if (x.ReadDataSet(reply, ch, item))
        return;
    SharedTables &t = x.tables();
    t.Para_data[ch][item] = sent;
    t.confirm(ch, item, sent);
}

template <std::size_t N>
void SettingTransfer::writeItems(const std::array<int, N> &order, bool ticked) {
    SharedTables &t = x.tables();
    const int w = t.Req_ch;
    if (validChannel(w)) {
        // However the job ends (an exchange throws when the program is ending or the component
        // fails), every item of the order shows what the controller confirmed: the value an ACK
        // or a read-back carried, else the one it confirmed before. An item the controller did
        // not take (not sent, refused, not acknowledged) thus never keeps the value the window
        // filled in, and neither the windows nor a setting file saved from them show a value
        // the controller does not hold. In demonstration mode the values written count as
        // confirmed.
        const auto done = qScopeGuard([&] {
            for (int item : order)
                t.Para_data[w][item] = t.Para_confirmed[w][item];
        });
        enum class Fate : uint8_t { NotSent, Taken, NotTaken };
        std::array<Fate, N> fate{};
        if (t.NotConnect_flag[w] != 1) {
            const bool noAlarm = t.Opt3_data[w] & Opt3NoAlarm;
            for (std::size_t i = 0; i < N; ++i) {
                const int item = order[i];
                if (noAlarm && isAlarmItem(item))
                    continue;
                if (ticked && t.Option_Check_value[item - kFirstSetItem] != 1)
                    continue;
                const int16_t sent = t.Para_data[w][item];
                if (t.Demo_flag) {
                    t.confirm(w, item, sent);
                    continue;
                }
                QString reply;
                const ReplyClass cls =
                    x.exchange(w, cmd::Write, t.Para_code[item], hex4(sent), kModeNormal, &reply);
                x.react(cls, reply, w);
                if (cls == ReplyClass::Positive)
                    acknowledged(reply, w, item, sent);
                fate[i] = cls == ReplyClass::Positive ? Fate::Taken : Fate::NotTaken;
            }
        }
        // Each item sent but not taken is then read back in write order, and a value the
        // read-back brings replaces the earlier one. Read-backs go on past a refused or
        // check-sum-error reply, an ACK without data or a reply spoiled on the line (garbled or
        // cut): the channel still talks, and such an item shows its confirmed value as after a
        // check-sum error. The first read-back that brings nothing at all ends them (the
        // channel has gone silent): the items not read back show their confirmed values.
        for (std::size_t i = 0; i < N; ++i) {
            if (fate[i] != Fate::NotTaken)
                continue;
            QString reply;
            const ReplyClass cls = x.exchange(w, cmd::Read, t.Para_code[order[i]], {}, kModeNormal, &reply);
            x.react(cls, reply, w, order[i]);
            if (!x.answered(reply))
                break;
        }
    }
    x.ui().setStatusPanel(4, {});
    t.Req_busy = 0;
}

void SettingTransfer::Setdata_write() { writeItems(kWriteOrder, false); }
void SettingTransfer::Setdata_writeSel() { writeItems(kTickedWriteOrder, true); }

void SettingTransfer::fillDemoValues(SharedTables &t) {
    for (int c = 0; c < kChannels; ++c) {
        t.NotConnect_flag[c] = 0;
        t.PV_data[c] = static_cast<int16_t>(c + 30);
        t.MV_data[c] = 1000;
        t.Item2_data[c] = static_cast<int16_t>(c + 100);
        t.Stat_data[c] = 0;
        t.Opt1_data[c] = 132;
        t.Opt2_data[c] = 4;
        t.Model_data[c] = 4;
        t.Opt3_data[c] = 0;
        t.Item9_data[c] = 0;
        auto &row = t.Para_data[c];
        row.fill(0);
        row[ItemSV] = static_cast<int16_t>(c + 100);
        row[ItemP] = 10;
        row[ItemI] = 200;
        row[ItemD] = 50;
        row[ItemCYC] = 30;
        row[ItemSVHL] = 1370;
        row[ItemOHL] = 100;
        row[ItemHYS] = 10;
        row[ItemA1HYS] = 10;
        row[ItemATBias] = 20;
        // Nothing is exchanged in demonstration mode: the values filled count as confirmed.
        const std::array<int16_t, Item9 + 1> monitored = {
            t.PV_data[c],   t.MV_data[c],   t.Item2_data[c], t.Stat_data[c], row[ItemStartWord],
            t.Opt1_data[c], t.Opt2_data[c], t.Model_data[c], t.Opt3_data[c], t.Item9_data[c]};
        for (int item = 0; item < kParaColumns; ++item)
            t.confirm(c, item, item <= Item9 ? monitored[item] : row[item]);
    }
}

void postItemWrite(SharedTables &t, int ch, int item) {
    if (item < kFirstSetItem || item > kLastSetItem)
        return;
    replacingWaitingWrite(t, ch, item);
    t.Req_code = QString::fromLatin1(kParaCodeTable[item]);
    t.Req_item = static_cast<int16_t>(item);
    t.Req_ch = static_cast<int16_t>(ch);
    t.Comm_state = kStateWriteOne;
}

void WriteReq_set(SharedTables &t) { postItemWrite(t, t.Set_ch, t.Set_item); }

void showConfirmedRow(SharedTables &t, int ch, int except) {
    if (!validChannel(ch))
        return;
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
        if (item != except)
            t.Para_data[ch][item] = t.Para_confirmed[ch][item];
}

void postRowWrite(SharedTables &t, int ch) {
    replacingWaitingWrite(t, ch);
    t.Req_ch = static_cast<int16_t>(ch);
    t.Comm_state = kStateWriteAll;
}

void postSeriesWrite(SharedTables &t, int state, int ch) {
    replacingWaitingWrite(t, ch);
    t.Req_busy = -1;
    t.Req_ch = static_cast<int16_t>(ch);
    t.Comm_state = static_cast<int16_t>(state);
}

} // namespace zdk
