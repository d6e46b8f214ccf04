/*
 * Carries one request to an instrument and turns its reply into changes of the shared tables, the
 * status panel and the history. read() and write() take the same path: exchange() sends through
 * transact() and classifies the reply, then react() applies the outcome, and for a read also
 * stores the value through ReadDataSet(). The refusing bits carry state from one exchange to the
 * next. Once exchanges are stopped, transact() throws, so nothing after it on that path runs.
 */
#include "Exchange.h"

#include "CoreUi.h"
#include "SharedData.h"

#include <Velmorcomm.h>

namespace zdk {

namespace {
// Bits of Exchange::refusing.
constexpr uint8_t kRefusedNak = 1;
// Separate bits let one channel hold both kinds at once: after a NAK and a check-sum refusal its
// entry is 3.
constexpr uint8_t kRefusedChecksum = 2;
} // namespace

ReplyClass classifyReply(const QString &reply) {
    // Tested first because at(0) needs at least one character.
    if (reply.isEmpty())
        return ReplyClass::NoReply;
    switch (reply.at(0).unicode()) {
    case velmor::kReplyPositive: return ReplyClass::Positive;
    case velmor::kReplyNegative: return ReplyClass::Negative;
    case velmor::kReplyChecksum: return ReplyClass::Checksum;
    default: return ReplyClass::NoReply;
    }
}

bool isKeyOperationNak(const QString &reply) {
    // The length test must precede at(2); a shorter negative reply counts as an ordinary refusal.
    return classifyReply(reply) == ReplyClass::Negative && reply.size() >= 3 &&
           reply.at(2) == QLatin1Char('5');
}

// Channel 0 gives the blank (0x20), channel 10 gives '*' (0x2A).
QString channelAddress(int ch) { return QString(QChar(char16_t(0x20 + ch))); }

Exchange::Exchange(SharedTables &tables, velmor::Velmorcomm &comm, CoreUi &ui, HistorySink &history)
    : t(tables), link(comm), view(ui), hist(history) {
    // The load handler fills the item table before the first exchange; an engine made
    // without it (a tool, a test) gets the same fixed codes.
    for (int i = 0; i < kParaCodes; ++i)
        if (t.Para_code[i].isEmpty())
            t.Para_code[i] = QString::fromLatin1(kParaCodeTable[i]);
}

QString Exchange::transact(int ch, char16_t command, const QString &code, const QString &data,
                           int16_t mode) {
    // Checked before the fields are built, so the throw leaves NoReply_flag, the panel and the
    // tables as they were.
    if (stopped)
        throw ExchangesStopped{};
    address = channelAddress(ch);
    subAddress = QStringLiteral(" ");
    QString command_(QChar{command});
    // The component hands the fields back as sent; working copies keep the item table and
    // the request untouched whatever comes back.
    QString code_ = code;
    QString data_ = data;
    return link.Transact(address, subAddress, command_, code_, data_, mode);
}

bool Exchange::answered(const QString &reply) const {
    return !reply.isEmpty() || link.ReplySpoiled();
}

ReplyClass Exchange::exchange(int ch, char16_t command, const QString &code, const QString &data,
                              int16_t mode, QString *reply) {
    const QString r = transact(ch, command, code, data, mode);
    // Cleared for every class and before react(), which sets it to -1 again on silence; clearing
    // it later would lose that.
    t.NoReply_flag = 0;
    if (reply)
        *reply = r;
    return classifyReply(r);
}

void Exchange::react(ReplyClass cls, const QString &reply, int ch, int item) {
    switch (cls) {
    case ReplyClass::Positive:
        // Writes pass no item, so item stays -1 and their positive reply stores nothing.
        if (item >= 0)
            ReadDataSet(reply, ch, item);
        showOk();
        if (ch >= 0 && ch < kChannels)
            refusing[ch] = 0;
        break;
    case ReplyClass::Negative:
        showNg();
        historyRefusal(ch, kRefusedNak);
        break;
    case ReplyClass::Checksum:
        historyRefusal(ch, kRefusedChecksum);
        break;
    case ReplyClass::NoReply:
        showNoReply();
        break;
    }
}

ReplyClass Exchange::read(int ch, int item, int16_t mode, char16_t command) {
    QString reply;
    const ReplyClass cls = exchange(ch, command, t.Para_code[item], {}, mode, &reply);
    react(cls, reply, ch, item);
    return cls;
}

ReplyClass Exchange::write(int ch, char16_t command, const QString &code, const QString &data,
                           int16_t mode) {
    QString reply;
    const ReplyClass cls = exchange(ch, command, code, data, mode, &reply);
    react(cls, reply, ch);
    return cls;
}

bool Exchange::ReadDataSet(const QString &reply, int ch, int item) {
    if (ch < 0 || ch >= kChannels || item < 0 || item > kLastSetItem)
        return false;
    int16_t v = 0;
    // Parsed into a local first, so a malformed field leaves the old table value in place.
    if (!parseHex4(link.ReplyData(reply, 1), v))
        return false;
    switch (item) {
    case ItemPV: t.PV_data[ch] = v; break;
    case ItemMV: t.MV_data[ch] = v; break;
    case Item2: t.Item2_data[ch] = v; break;
    case ItemStat:
        t.Stat_data[ch] = v;
        hist.AlarmChk(ch);
        break;
    case ItemOpt1: t.Opt1_data[ch] = v; break;
    case ItemOpt2: t.Opt2_data[ch] = v; break;
    case ItemModel: t.Model_data[ch] = v; break;
    case ItemOpt3: t.Opt3_data[ch] = v; break;
    case Item9: t.Item9_data[ch] = v; break;
    default: t.Para_data[ch][item] = v; break;
    }
    t.confirm(ch, item, v);
    return true;
}

void Exchange::showOk() { view.setStatusPanel(1, QStringLiteral("OK")); }
void Exchange::showNg() { view.setStatusPanel(1, QStringLiteral("NG")); }
void Exchange::historyRefusal(int ch, uint8_t kind) {
    if (ch >= 0 && ch < kChannels) {
        // The sequence NAK, NAK, CHKSUM logs the first and third reply and takes the bits from 0
        // to 1, 1 and 3.
        if (refusing[ch] & kind)
            return; // still refusing since its entry
        refusing[ch] |= kind;
    }
    hist.History_Write(kind == kRefusedNak ? QStringLiteral("NAK") : QStringLiteral("CHKSUM"), ch, 0);
}

void Exchange::showNoReply() {
    view.setCommErrorTextVisible(true);
    t.NoReply_flag = -1;
}

} // namespace zdk
