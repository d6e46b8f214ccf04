/*
 * Decides in whole epoch seconds when a log record is due. LogTime_set starts the interval, tick
 * reports a due record and sets the latch and the countdown, and countdown later releases the
 * latch.
 */
#include "LogClock.h"

#include <array>

namespace zdk {

namespace {
constexpr std::array<int, LogClock::kIntervals> kSeconds = {1,  2,  3,  4,   5,   6,   7,    8,   9,
                                                            10, 30, 60, 300, 600, 900, 1800, 3600};
} // namespace

int LogClock::intervalSeconds(int listIndex) {
    return listIndex >= 0 && listIndex < kIntervals ? kSeconds[listIndex] : 0;
}

LogClock::LogClock() {
    setNow(nullptr);
}

void LogClock::setNow(Now now) {
    // An empty function is replaced by the system clock, so now() has something to call.
    clock = now ? std::move(now) : Now([] { return QDateTime::currentDateTime(); });
}

QDateTime LogClock::now() const {
    return clock();
}

QDateTime LogClock::LogTime_set(int listIndex) {
    const int seconds = intervalSeconds(listIndex);
    interval = int16_t(seconds > 0 ? seconds : 1);
    const QDateTime reading = now();
    lastSecond = reading.toSecsSinceEpoch();
    next = lastSecond + interval;
    return reading;
}

std::optional<QDateTime> LogClock::tick() {
    const QDateTime reading = now();
    const qint64 second = reading.toSecsSinceEpoch();
    if (second < lastSecond) {
        // The clock was set back: count the interval from the new reading.
        lastSecond = second;
        next = second + interval;
    }
    if (second < next) {
        done = 0;
        return std::nullopt;
    }
    // The next due time counts from this reading, not from the missed one: with interval 10 and a
    // record due at 110, a tick at 113 sets the next to 123.
    countdownLeft = interval;
    lastSecond = second;
    next = second + interval;
    done = 1;
    return reading;
}

bool LogClock::countdown() {
    // An interval of 3 gives true three times, and the fourth call clears the latch and returns
    // false.
    if (countdownLeft > 0) {
        --countdownLeft;
        return true;
    }
    done = 0;
    return false;
}

} // namespace zdk
