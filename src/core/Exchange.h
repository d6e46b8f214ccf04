// One exchange with one instrument on the line, and the reactions every engine job gives
// to its reply. An exchange is a single Transact of the communication component with six
// fields: the address character (&H20 + channel index), a blank sub-address, the command
// (blank read, "P" write, "a" extended read, "q" closing write), the 4-character parameter
// code, the data (empty for a read, four upper-case hexadecimal digits for a write) and a
// mode number (3 for the start-up read of a channel after its presence probe, else 2).
// The first character of the reply classifies it.
#pragma once

#include "SharedData.h"

#include <QString>
#include <array>
#include <cstdint>

namespace velmor {
class Velmorcomm;
}

namespace zdk {

class CoreUi;

enum class ReplyClass { Positive, Negative, Checksum, NoReply };

// Thrown by Exchange::transact once exchanges have been stopped (the program is ending): the
// job that wanted the exchange unwinds at that boundary and the engine's tick ends.
struct ExchangesStopped {};

// Class of a reply text by its first character; anything unknown or empty is no reply.
ReplyClass classifyReply(const QString &reply);
// A negative reply whose third character is '5': the instrument is being operated at its keys.
bool isKeyOperationNak(const QString &reply);
// Address character of a channel index 0..94.
QString channelAddress(int ch);

namespace cmd {
inline constexpr char16_t Read = u' ';
inline constexpr char16_t Write = u'P';
inline constexpr char16_t ExtendedRead = u'a';
inline constexpr char16_t ClosingWrite = u'q';
} // namespace cmd

inline constexpr int16_t kModeNormal = 2;
inline constexpr int16_t kModeStartupRead = 3;

// Where the engine's own history entries and the alarm check go. The start-up hands the
// alarm history through HistoryAdapter; tests record the calls.
class HistorySink {
public:
    virtual ~HistorySink() = default;
    // Called right after a new status word of ch was stored in Stat_data.
    virtual void AlarmChk(int ch) = 0;
    // kind "NAK", "CHKSUM", or empty with state 0 (communication error began) / -1 (ended).
    virtual void History_Write(const QString &kind, int ch, int state) = 0;
};

// Hands the two calls to any object that has them (the alarm history).
template <typename T> class HistoryAdapter final : public HistorySink {
public:
    explicit HistoryAdapter(T &target) : target(target) {}
    void AlarmChk(int ch) override { target.AlarmChk(ch); }
    void History_Write(const QString &kind, int ch, int state) override {
        target.History_Write(kind, ch, state);
    }

private:
    T &target;
};

class Exchange {
public:
    Exchange(SharedTables &tables, velmor::Velmorcomm &comm, CoreUi &ui, HistorySink &history);

    velmor::Velmorcomm &comm() { return link; }
    SharedTables &tables() { return t; }
    CoreUi &ui() { return view; }
    HistorySink &history() { return hist; }

    // No exchange is made from now on: every later transact throws ExchangesStopped.
    void stopExchanges() { stopped = true; }
    bool exchangesStopped() const { return stopped; }

    // One Transact at channel ch's address; touches no flag, panel or table.
    QString transact(int ch, char16_t command, const QString &code, const QString &data,
                     int16_t mode);

    // The instrument asked by the last transact answered: it returned a reply text, or the
    // reply came spoiled on the line (garbled or cut: the component returns nothing for it,
    // see Velmorcomm::ReplySpoiled). Silence and nothing sent are no answer.
    bool answered(const QString &reply) const;

    // The common exchange: transact, then NoReply_flag = 0, then the class of the reply.
    ReplyClass exchange(int ch, char16_t command, const QString &code, const QString &data,
                        int16_t mode, QString *reply = nullptr);

    // The standard reactions to a reply for channel ch:
    //  positive: a read (item >= 0) stores the value (ReadDataSet); panel 1 "OK";
    //  negative: panel 1 "NG" and a "NAK" history entry;
    //  check-sum error: a "CHKSUM" history entry;
    //  no reply: the communication-error text is shown and NoReply_flag = -1.
    // A channel that keeps refusing gets one entry of each kind when it starts refusing, the
    // next one only after it has given a positive reply again (as a communication error gets
    // one entry per episode): a refusing channel answers every poll, and one entry per reply
    // would bury every alarm in the history.
    void react(ReplyClass cls, const QString &reply, int ch, int item = -1);

    // A read of item (its Para_code) with the standard reactions.
    ReplyClass read(int ch, int item, int16_t mode, char16_t command = cmd::Read);
    // A write with the standard reactions.
    ReplyClass write(int ch, char16_t command, const QString &code, const QString &data,
                     int16_t mode);

    // Stores the value of a positive reply for channel ch and item: 0 PV_data, 1 MV_data,
    // 2 Item2_data, 3 Stat_data (then the alarm check), 5 Opt1_data, 6 Opt2_data,
    // 7 Model_data, 8 Opt3_data, 9 Item9_data, 4 and 10..37 Para_data(ch, item). A reply
    // whose data field is not four hexadecimal digits stores nothing (returns false). A
    // stored value is what the instrument confirmed (SharedTables::confirm).
    bool ReadDataSet(const QString &reply, int ch, int item);

    // Pieces of the reactions, for the callers whose table differs: panel 1 "NG"; the
    // communication-error text and NoReply_flag = -1.
    void showNg();
    void showNoReply();

private:
    void showOk();
    void historyRefusal(int ch, uint8_t kind);

    SharedTables &t;
    velmor::Velmorcomm &link;
    CoreUi &view;
    HistorySink &hist;
    // The component's working fields of the exchange being built.
    QString address, subAddress;
    // Per channel, the refusal kinds already in the history since its last positive reply.
    std::array<uint8_t, kChannels> refusing{};
    bool stopped = false;
};

} // namespace zdk
