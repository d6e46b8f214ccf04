// The simulated instrument line: a pseudo-terminal whose far end the monitor opens as its serial
// port, up to 95 instruments behind it, the faults that can be switched on per channel, reply
// timing (delay, pacing at the line's baud rate) and the exchange log.
#pragma once

#include "FrameCodec.h"
#include "Instrument.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <poll.h>

namespace zdk::sim {

constexpr int kChannelCount = 95;

// How a channel treats the requests addressed to it, besides answering normally.
enum class Fault { Normal, Silent, Nak, KeyNak, Checksum, BadSum, Garble, Cut, Dup, Stray };

// Parses "all", or a comma list of indexes and ranges ("0,2,5-9"); empty when malformed.
std::optional<std::vector<int>> parseChannels(const QString &text);
std::optional<Fault> faultByName(const QString &name);
const char *faultName(Fault fault);

class Line {
public:
    Line();
    ~Line();
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;

    // Opens the pseudo-terminal; returns its device path, or "" with a message in error.
    QString open(QString &error);
    bool openLog(const QString &path);

    SimConfig &config() { return config_; }
    Instrument &instrument(int channel) { return *instruments_[channel]; }
    void setAnswering(int channel, bool on) { answering_[channel] = on; }
    void setFault(int channel, Fault fault) { faults_[channel] = fault; }
    void setChannelDelay(int channel, int ms) { channelDelayMs_[channel] = ms; }
    void setDelay(int ms) { delayMs_ = ms; }
    void setPace(int baud) { paceBaud_ = baud; }

    // Reads requests, answers them, runs the instruments. Returns after at most maxWaitNs
    // (or earlier when another descriptor in extraFds is readable; their revents are filled).
    void serviceOnce(std::vector<struct pollfd> &extraFds, qint64 maxWaitNs);
    qint64 nowMs() const;

private:
    void takeInput();
    void handleFrame(QByteArrayView frame, bool checksumOk);
    void queueReply(const QByteArray &bytes, int channel, qsizetype requestBytes);
    void flushOutput();
    void log(int channel, const velmor::RequestFrame &request, const QByteArray &reply, const char *fault);
    qint64 nowNs() const;
    qint64 nextDueNs() const;

    SimConfig config_;
    std::vector<std::unique_ptr<Instrument>> instruments_;
    std::array<bool, kChannelCount> answering_{};
    std::array<Fault, kChannelCount> faults_{};
    std::array<int, kChannelCount> channelDelayMs_{};
    int delayMs_ = 0;
    int paceBaud_ = 0;

    int master_ = -1;
    int slave_ = -1; // held open so the line stays up while the monitor has its port closed
    QByteArray input_;
    qint64 lastInputNs_ = 0;
    struct Chunk {
        qint64 dueNs;
        QByteArray bytes;
    };
    std::deque<Chunk> output_;
    qint64 lineFreeNs_ = 0;
    qint64 startNs_ = 0;
    qint64 lastAdvanceMs_ = 0;
    FILE *log_ = nullptr;
};

} // namespace zdk::sim
