// One simulated controller on the line: its parameter table, how it answers a request, and
// the slow changes of its process (PV toward SV, output, alarms, auto-tuning).
#pragma once

#include "FrameCodec.h"

#include <QByteArray>
#include <cstdint>
#include <map>
#include <optional>

namespace zdk::sim {

// Settings shared by every simulated channel.
struct SimConfig {
    std::optional<QByteArray> accessCode; // unset: any four hex digits unlock
    qint64 atDurationMs = 3000;           // auto-tuning ends by itself after this
    bool drift = true;                    // PV, output, alarm and scale bits follow the process
    qint64 stepMs = 100;                  // process step
};

// What a channel answers to one request.
struct Answer {
    char kind = velmor::wire::kAck;
    char status = velmor::wire::kStatusOk;
    QByteArray data; // four hex digits on a positive reply
};

class Instrument {
public:
    Instrument(int channel, const SimConfig &config);

    Answer handle(const velmor::RequestFrame &request, qint64 nowMs);
    // Runs the process up to nowMs.
    void advance(qint64 nowMs);

    // Stores a raw value as the instrument's own (no clamping); false for an unknown code.
    bool poke(uint16_t code, int16_t value);
    // A change made at the instrument's keys: stores the value and raises the read-again bit.
    bool keyChange(uint16_t code, int16_t value);
    std::optional<int16_t> value(uint16_t code) const;

    static std::optional<uint16_t> parseCode(QByteArrayView text);

private:
    Answer read(uint16_t code);
    Answer extendedRead(uint16_t code);
    Answer write(uint16_t code, const QByteArray &data, qint64 nowMs);
    Answer closingWrite(uint16_t code, const QByteArray &data);
    bool validChoice(uint16_t code, int value) const;
    std::pair<int, int> limits(uint16_t code) const;
    std::pair<int, int> inputRange() const;
    void applyInputType();
    void startAutoTuning(qint64 nowMs);
    void stopAutoTuning(bool finished);
    void stepProcess();
    void updateStatusBits();
    int16_t &at(uint16_t code) { return values_[code]; }
    int16_t get(uint16_t code) const;

    const int channel_;
    const SimConfig &config_;
    std::map<uint16_t, int16_t> values_;
    bool unlocked_ = false;
    bool atRunning_ = false;
    qint64 atEndMs_ = 0;
    qint64 lastStepMs_ = -1;
    // Setting items read since the re-read trigger; all 28 read clears the read-again bit.
    bool rereadArmed_ = false;
    uint32_t rereadSeen_ = 0;
};

} // namespace zdk::sim
