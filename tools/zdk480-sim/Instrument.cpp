/*
 * Simulates one channel's controller as a map from parameter code to 16-bit value, filled from
 * constant tables. A request first brings the process up to its own time, then its command picks a
 * read, an extended read, a write or the closing write, each answered with an acknowledgement or a
 * reasoned refusal. Writes pass per-code limits that depend on other stored values, and may in
 * turn change SV, the SV limits or auto-tuning. Stepping the process moves PV and output and
 * recomputes the alarm and range bits in the status word. That word also carries the auto-tuning
 * and read-again flags, so each part changes its own bits and leaves the rest.
 */
#include "Instrument.h"

#include <algorithm>
#include <array>

namespace zdk::sim {

using velmor::wire::kAck;
using velmor::wire::kNak;

namespace {

// The kind decides how a code is treated. Monitor and Extended refuse writes, and Extended answers
// the extended read command alone, once unlocked. An out-of-range Number is clamped and accepted,
// while an invalid Choice is refused.
enum class Kind { Monitor, Extended, Number, Choice };

struct Param {
    uint16_t code;
    Kind kind;
    int16_t initial;
};

// Codes of this instrument.
enum : uint16_t {
    // kProbe and kTrigger stand in neither table, so findParam does not know them. Each command
    // that accepts them has to test for them before its table lookup.
    kProbe = 0x0000,
    kTrigger = 0x0070,
    kPV = 0x0080,
    kMV = 0x0081,
    kWord2 = 0x0083,
    kStatus = 0x0085,
    kStartWord = 0x00A0,
    kOpt1 = 0x00A1,
    kOpt2 = 0x00A2,
    kModel = 0xFB9C,
    kOpt3 = 0xFBA0,
    kWord9 = 0xFBA2,
    kSV = 0x0001,
    kAT = 0x0003,
    kP = 0x0004,
    kI = 0x0006,
    kD = 0x0007,
    kCYC = 0x0008,
    kA1 = 0x000B,
    kLPT = 0x0010,
    kLPH = 0x0011,
    kLOCK = 0x0012,
    kSVHL = 0x0013,
    kSVLL = 0x0014,
    kSO = 0x0015,
    kPVFILT = 0x001B,
    kOHL = 0x001C,
    kOLL = 0x001D,
    kHYS = 0x001E,
    kA1ACT = 0x0023,
    kA1HYS = 0x0025,
    kA1TIM = 0x0029,
    kRATU = 0x0033,
    kRATD = 0x0034,
    kOutOff = 0x0037,
    kA1Rev = 0x0040,
    kInput = 0x0044,
    kDirRev = 0x0045,
    kEvent = 0x0046,
    kATBias = 0x0047,
};

// Status word bits.
enum : uint16_t {
    kStOutput = 0x1,
    kStAlarm1 = 0x4,
    kStOver = 0x100,
    kStUnder = 0x200,
    kStAT = 0x800,
    kStReadAgain = 0x8000,
};

// Sizes the table and the bit mask in rereadSeen_, a 32-bit word, so the count has to stay below
// 32 for the shift in read() to work.
constexpr int kSettingCount = 28;

// Monitored words, then the 28 setting items in their item order.
constexpr std::array<Param, 10> kMonitored = {{
    {kPV, Kind::Monitor, 20},
    {kMV, Kind::Monitor, 0},
    {kWord2, Kind::Monitor, 0},
    {kStatus, Kind::Monitor, kStOutput},
    {kStartWord, Kind::Monitor, 0},
    {kOpt1, Kind::Monitor, 0x84},
    {kOpt2, Kind::Monitor, 0x04},
    {kModel, Kind::Extended, 0x04},
    {kOpt3, Kind::Extended, 0},
    {kWord9, Kind::Extended, 0},
}};
// An item's position is its bit in rereadSeen_: kSV is bit 0, kATBias bit 27. The initial kSVLL
// and kSVHL (0 and 1370) repeat the first row of kInputTypes, because the constructor does not
// derive them from kInput.
constexpr std::array<Param, kSettingCount> kSettings = {{
    {kSV, Kind::Number, 0},      {kAT, Kind::Choice, 0},      {kP, Kind::Number, 30},
    {kI, Kind::Number, 200},     {kD, Kind::Number, 50},      {kCYC, Kind::Number, 30},
    {kA1, Kind::Number, 0},      {kLPT, Kind::Number, 0},     {kLPH, Kind::Number, 0},
    {kLOCK, Kind::Choice, 0},    {kSVHL, Kind::Number, 1370}, {kSVLL, Kind::Number, 0},
    {kSO, Kind::Number, 0},      {kPVFILT, Kind::Number, 0},  {kOHL, Kind::Number, 100},
    {kOLL, Kind::Number, 0},     {kHYS, Kind::Number, 10},    {kA1ACT, Kind::Choice, 0},
    {kA1HYS, Kind::Number, 10},  {kA1TIM, Kind::Number, 0},   {kRATU, Kind::Number, 0},
    {kRATD, Kind::Number, 0},    {kOutOff, Kind::Choice, 0},  {kA1Rev, Kind::Choice, 0},
    {kInput, Kind::Choice, 0},   {kDirRev, Kind::Choice, 0},  {kEvent, Kind::Choice, 0},
    {kATBias, Kind::Number, 20},
}};

const Param *findParam(uint16_t code) {
    for (const Param &p : kMonitored)
        if (p.code == code)
            return &p;
    for (const Param &p : kSettings)
        if (p.code == code)
            return &p;
    return nullptr;
}

int settingIndex(uint16_t code) {
    for (int i = 0; i < kSettingCount; ++i)
        if (kSettings[i].code == code)
            return i;
    return -1;
}

// low and high are raw values, compared directly with PV and SV. tenths scales no range here; it
// widens the limit of kLPH.
struct InputType {
    int low, high;
    bool tenths;
};
// The value of kInput is the row number. A row added here also needs the upper bound in
// validChoice and the kATBias cases in limits.
constexpr std::array<InputType, 18> kInputTypes = {{
    {0, 1370, false},
    {0, 1000, false},
    {0, 1390, false},
    {0, 1300, false},
    {0, 800, false},
    {-1999, 8500, true},
    {-1999, 5000, true},
    {-200, 850, false},
    {-200, 500, false},
    {0, 2500, false},
    {0, 1800, false},
    {0, 2500, false},
    {0, 2300, false},
    {0, 1500, false},
    {-1999, 9999, true},
    {-1999, 9000, true},
    {-300, 1500, false},
    {-300, 900, false},
}};
// Takes the place of kInputTypes while kModel has the kModelRestricted bit, again indexed by
// kInput.
constexpr std::array<InputType, 4> kRestrictedTypes = {{
    {0, 400, false},
    {0, 4000, true},
    {0, 750, false},
    {0, 7500, true},
}};
constexpr int kModelRestricted = 0x2;
constexpr int kOpt1Alarm1 = 0x4;
constexpr int kOpt2Wide = 0x10;
constexpr int kOpt3NoAlarm = 0x80;
constexpr int kAmbient = 20;

// The unsigned cast turns a negative value into its two's complement digits: -5 becomes FFFB, and
// 20 becomes 0014.
QByteArray hex4(int16_t v) {
    return QByteArray::number(static_cast<uint16_t>(v), 16).toUpper().rightJustified(4, '0');
}

Answer ack(int16_t value) {
    return {kAck, velmor::wire::kStatusOk, hex4(value)};
}
// The positive reply to a write that stores no value (the access code, the closing write,
// the re-read trigger): no data field. The access code in particular is a key of the
// installation and never goes back on the line.
Answer done() {
    return {kAck, velmor::wire::kStatusOk, {}};
}
Answer nak(char reason) {
    return {kNak, reason, {}};
}

} // namespace

// The configuration is kept by reference: it must outlive the instrument, and a change to it takes
// effect on the next call.
Instrument::Instrument(int channel, const SimConfig &config) : channel_(channel), config_(config) {
    for (const Param &p : kMonitored)
        values_[p.code] = p.initial;
    for (const Param &p : kSettings)
        values_[p.code] = p.initial;
    // Replaces the table's 0 with a value that tells channels apart: channel 7 reads 107.
    values_[kWord2] = static_cast<int16_t>(channel + 100);
}

// The check comes first because toUInt gives 0 for text it cannot convert, and 0 is the valid code
// kProbe.
std::optional<uint16_t> Instrument::parseCode(QByteArrayView text) {
    if (!velmor::FrameCodec::isHex4(text))
        return std::nullopt;
    return static_cast<uint16_t>(text.toByteArray().toUInt(nullptr, 16));
}

// Looks up without inserting, whereas at() creates a missing entry.
int16_t Instrument::get(uint16_t code) const {
    const auto it = values_.find(code);
    return it == values_.end() ? 0 : it->second;
}

std::optional<int16_t> Instrument::value(uint16_t code) const {
    if (!findParam(code))
        return std::nullopt;
    return get(code);
}

// Skips the kind, the limits and the follow-up changes of write(), so stored values can contradict
// each other; inputRange and the clamps have to cope with that.
bool Instrument::poke(uint16_t code, int16_t value) {
    if (!findParam(code))
        return false;
    at(code) = value;
    // No time is passed in, so auto-tuning counts from the last process step, or from 0 before the
    // first one. Any non-zero value ends up stored as 1.
    if (code == kAT)
        value ? startAutoTuning(lastStepMs_ < 0 ? 0 : lastStepMs_) : stopAutoTuning(false);
    return true;
}

bool Instrument::keyChange(uint16_t code, int16_t value) {
    if (!poke(code, value))
        return false;
    at(kStatus) = static_cast<int16_t>(get(kStatus) | kStReadAgain);
    rereadArmed_ = false; // a re-read under way no longer holds the instrument's settings
    return true;
}

// Advancing first lets the reply show the state at nowMs, including an auto-tuning that has just
// ended.
Answer Instrument::handle(const velmor::RequestFrame &request, qint64 nowMs) {
    advance(nowMs);
    const auto code = parseCode(request.code);
    if (!code)
        return nak(velmor::wire::kNakUnknownCode);
    switch (request.command) {
    case ' ':
        return read(*code);
    case 'a':
        return extendedRead(*code);
    case 'P':
        return write(*code, request.data, nowMs);
    case 'q':
        return closingWrite(*code, request.data);
    default:
        return nak(velmor::wire::kNakNotAllowed);
    }
}

Answer Instrument::read(uint16_t code) {
    if (code == kProbe)
        return ack(0);
    const Param *p = findParam(code);
    // kTrigger has no table entry, so it must be caught before the null check to be refused as not
    // allowed instead of unknown. Extended words are refused here even when unlocked.
    if (code == kTrigger || (p && p->kind == Kind::Extended))
        return nak(velmor::wire::kNakNotAllowed);
    if (!p)
        return nak(velmor::wire::kNakUnknownCode);
    // Items may be read in any order and more than once, since each only sets its own bit. When
    // all 28 bits are set (0x0FFFFFFF) the read-again flag drops.
    if (const int i = settingIndex(code); i >= 0 && rereadArmed_) {
        rereadSeen_ |= 1u << i;
        if (rereadSeen_ == (1u << kSettingCount) - 1) {
            rereadArmed_ = false;
            at(kStatus) = static_cast<int16_t>(get(kStatus) & ~kStReadAgain);
        }
    }
    return ack(get(code));
}

Answer Instrument::extendedRead(uint16_t code) {
    const Param *p = findParam(code);
    if (!p || p->kind != Kind::Extended || !unlocked_)
        return nak(velmor::wire::kNakNotAllowed);
    return ack(get(code));
}

Answer Instrument::closingWrite(uint16_t code, const QByteArray &data) {
    if (code != kProbe)
        return nak(velmor::wire::kNakNotAllowed);
    Q_UNUSED(data) // any data closes
    unlocked_ = false;
    return done();
}

Answer Instrument::write(uint16_t code, const QByteArray &data, qint64 nowMs) {
    if (data.isEmpty())
        return nak(velmor::wire::kNakBadData);
    const auto raw = static_cast<int16_t>(data.toUInt(nullptr, 16));
    if (code == kProbe) { // the access code that opens the extended reads
        // Assigned, not just set: a wrong code also locks an instrument that was already unlocked.
        unlocked_ = !config_.accessCode || *config_.accessCode == data;
        return unlocked_ ? done() : nak(velmor::wire::kNakBadData);
    }
    // Repeating the trigger starts the count again from nothing. The read-again bit stays up until
    // the reads are complete.
    if (code == kTrigger) {
        if (raw != 1)
            return nak(velmor::wire::kNakBadData);
        rereadArmed_ = true;
        rereadSeen_ = 0;
        return done();
    }
    const Param *p = findParam(code);
    if (!p)
        return nak(velmor::wire::kNakUnknownCode);
    if (p->kind == Kind::Monitor || p->kind == Kind::Extended)
        return nak(velmor::wire::kNakNotAllowed);
    if (p->kind == Kind::Choice) {
        if (!validChoice(code, raw))
            return nak(velmor::wire::kNakBadData);
        at(code) = raw;
    } else {
        // std::clamp is undefined when low exceeds high, which poked values can cause; the max
        // then makes low the result. Normally 120 written to kOHL is stored, and answered, as 100.
        const auto [low, high] = limits(code);
        at(code) = static_cast<int16_t>(std::clamp<int>(raw, low, std::max(low, high)));
    }
    switch (code) {
    case kAT:
        raw ? startAutoTuning(nowMs) : stopAutoTuning(false);
        break;
    case kInput:
        applyInputType();
        break;
    // A moved limit drags SV along: with SV at 900, writing 800 to kSVHL leaves SV at 800.
    case kSVHL:
    case kSVLL:
        at(kSV) =
            static_cast<int16_t>(std::clamp<int>(get(kSV), get(kSVLL), std::max(get(kSVLL), get(kSVHL))));
        break;
    default:
        break;
    }
    // With drift off the output, alarm and scale bits keep whatever was poked into them.
    if (config_.drift)
        updateStatusBits();
    return ack(get(code));
}

bool Instrument::validChoice(uint16_t code, int value) const {
    switch (code) {
    case kLOCK:
        return value >= 0 && value <= 3;
    case kA1ACT:
        return value >= 0 && value <= 12;
    case kInput:
        return value >= 0 && value <= ((get(kModel) & kModelRestricted) ? 3 : 17);
    default:
        return value == 0 || value == 1;
    }
}

// A poked type outside the active table falls back to the first row, 0 to 1370, so the index never
// leaves the array.
std::pair<int, int> Instrument::inputRange() const {
    const int type = get(kInput);
    if (get(kModel) & kModelRestricted) {
        if (type >= 0 && type < int(kRestrictedTypes.size()))
            return {kRestrictedTypes[type].low, kRestrictedTypes[type].high};
    } else if (type >= 0 && type < int(kInputTypes.size())) {
        return {kInputTypes[type].low, kInputTypes[type].high};
    }
    return {kInputTypes[0].low, kInputTypes[0].high};
}

// Limits come from the values stored now, so the order of writes matters. With kSVHL at 400,
// writing 500 to kSVLL stores 400; raise kSVHL first.
std::pair<int, int> Instrument::limits(uint16_t code) const {
    const auto [inLow, inHigh] = inputRange();
    const int type = get(kInput);
    const bool restricted = get(kModel) & kModelRestricted;
    // Types 1 and 3 repeat the tenths flags of kRestrictedTypes, so the two must be changed
    // together.
    const bool tenths = restricted
                            ? (type == 1 || type == 3)
                            : (type >= 0 && type < int(kInputTypes.size()) && kInputTypes[type].tenths);
    const bool wide = get(kOpt2) & kOpt2Wide;
    switch (code) {
    case kSV:
        return {get(kSVLL), get(kSVHL)};
    case kP:
        return {inLow, inHigh};
    case kI:
    case kD:
        return {0, 3600};
    case kCYC:
        return {1, 120};
    // For types 1 to 8 updateStatusBits uses the value as a distance from SV, signed for 1 to 4
    // and not negative for 5 to 8. The others compare it with PV itself, so it takes the input
    // range.
    case kA1: {
        const int type1 = get(kA1ACT);
        if (type1 >= 1 && type1 <= 4)
            return {-inHigh, inHigh};
        if (type1 >= 5 && type1 <= 8)
            return {0, inHigh};
        return {inLow, inHigh};
    }
    case kLPT:
        return {0, 200};
    case kLPH:
        return {0, tenths ? 1500 : 150};
    case kSVHL:
        return {get(kSVLL), inHigh};
    case kSVLL:
        return {inLow, get(kSVHL)};
    case kSO:
        return {-1000, 1000};
    case kPVFILT:
        return {0, 100};
    // kOHL and kOLL bound each other, so the low limit cannot be written above the high one.
    case kOHL:
        return {get(kOLL), wide ? 105 : 100};
    case kOLL:
        return {wide ? -5 : 0, get(kOHL)};
    case kHYS:
    case kA1HYS:
        return {1, 1000};
    case kA1TIM:
    case kRATU:
    case kRATD:
        return {0, 9999};
    case kATBias: {
        if (restricted)
            return {0, type == 0 ? 50 : type == 1 ? 500 : type == 2 ? 100 : 1000};
        if ((type >= 0 && type <= 4) || type == 7 || type == 8)
            return {0, 50};
        if (type == 5 || type == 6)
            return {0, 500};
        if ((type >= 9 && type <= 13) || type == 16 || type == 17)
            return {0, 100};
        return {0, 1000};
    }
    default:
        return {-32768, 32767};
    }
}

// A new input type brings its own measuring range: the SV limits follow it and SV stays inside.
void Instrument::applyInputType() {
    // inputRange reads kInput, so the new type must be stored before this runs. Going from type 0
    // to 7 sets the limits to -200 and 850, and an SV of 1000 becomes 850.
    const auto [low, high] = inputRange();
    at(kSVLL) = static_cast<int16_t>(low);
    at(kSVHL) = static_cast<int16_t>(high);
    at(kSV) = static_cast<int16_t>(std::clamp<int>(get(kSV), low, high));
}

// Starting again while running moves the end time back by a full duration from nowMs.
void Instrument::startAutoTuning(qint64 nowMs) {
    atRunning_ = true;
    atEndMs_ = nowMs + config_.atDurationMs;
    at(kAT) = 1;
    at(kStatus) = static_cast<int16_t>(get(kStatus) | kStAT);
}

// A finished auto-tuning leaves new PID terms behind; a cancelled one leaves them alone.
void Instrument::stopAutoTuning(bool finished) {
    atRunning_ = false;
    at(kAT) = 0;
    at(kStatus) = static_cast<int16_t>(get(kStatus) & ~kStAT);
    // The terms depend on the channel, so results can be told apart: channel 37 gets P 27, I 187
    // and D 57.
    if (finished) {
        at(kP) = static_cast<int16_t>(20 + channel_ % 10);
        at(kI) = static_cast<int16_t>(150 + channel_);
        at(kD) = static_cast<int16_t>(40 + channel_ % 20);
    }
}

void Instrument::advance(qint64 nowMs) {
    if (atRunning_ && nowMs >= atEndMs_)
        stopAutoTuning(true);
    // At 100 ms a step, a gap above 100 s is skipped without any step.
    if (lastStepMs_ < 0 || nowMs - lastStepMs_ > 1000 * config_.stepMs)
        lastStepMs_ = nowMs; // first call, or a long pause: do not replay it step by step
    // Adding whole steps keeps the remainder: from 1000 to 1250 ms runs two steps and leaves 1200.
    // Time moves on with drift off too, so nothing is caught up later. stepMs must be above zero
    // or the loop would not end.
    while (nowMs - lastStepMs_ >= config_.stepMs) {
        lastStepMs_ += config_.stepMs;
        if (config_.drift)
            stepProcess();
    }
}

// One process step: PV moves toward SV while the output is on, toward the room otherwise.
void Instrument::stepProcess() {
    const bool outputOn = get(kOutOff) == 0;
    const int pv = get(kPV);
    const int sv = get(kSV);
    const int target = outputOn ? sv : kAmbient;
    const int diff = target - pv;
    // Division truncates, so a difference under 8 would give no movement; the sign then moves PV
    // by 1 until it meets the target. A difference of 80 moves it by 10.
    const int move = diff / 8 != 0 ? diff / 8 : (diff > 0) - (diff < 0);
    at(kPV) = static_cast<int16_t>(pv + move);

    int mv = 0;
    if (outputOn) {
        const int p = get(kP);
        const int low = get(kOLL) * 10, high = get(kOHL) * 10;
        // Output is in tenths of a percent, hence the limits times ten, and rests at 500 when PV
        // equals SV. With P 30 and PV 6 below SV it is 500 + 200 = 700. P 0 switches between the
        // limits, and abs allows for input ranges that let P be negative.
        mv = p == 0 ? (pv < sv ? high : low)
                    : std::clamp(500 + (sv - pv) * 1000 / std::abs(p), low, std::max(low, high));
    }
    at(kMV) = static_cast<int16_t>(mv);
    updateStatusBits();
}

void Instrument::updateStatusBits() {
    const int pv = get(kPV), sv = get(kSV), a1 = get(kA1);
    bool alarm = false;
    // The alarm needs its bit in kOpt1 and no kOpt3NoAlarm. With SV 200 and A1 10, types 1 and 2
    // trip above 210, 3 and 4 below 190, 5 and 6 outside that band, and 7 and 8 within it, ends
    // included.
    if ((get(kOpt1) & kOpt1Alarm1) && !(get(kOpt3) & kOpt3NoAlarm)) {
        switch (get(kA1ACT)) {
        case 1:
        case 2:
            alarm = pv > sv + a1;
            break;
        case 3:
        case 4:
            alarm = pv < sv - a1;
            break;
        case 5:
        case 6:
            alarm = pv > sv + a1 || pv < sv - a1;
            break;
        case 7:
        case 8:
            alarm = pv >= sv - a1 && pv <= sv + a1;
            break;
        case 9:
        case 10:
            alarm = pv > a1;
            break;
        case 11:
        case 12:
            alarm = pv < a1;
            break;
        default:
            break;
        }
    }
    const auto [low, high] = inputRange();
    // Clears just the four bits worked out here, so the auto-tuning and read-again flags survive
    // each step.
    uint16_t st = static_cast<uint16_t>(get(kStatus)) & ~(kStOutput | kStAlarm1 | kStOver | kStUnder);
    if (get(kOutOff) == 0)
        st |= kStOutput;
    if (alarm)
        st |= kStAlarm1;
    if (pv > high)
        st |= kStOver;
    if (pv < low)
        st |= kStUnder;
    at(kStatus) = static_cast<int16_t>(st);
}

} // namespace zdk::sim
