// The clock of data logging: when the next record of a run is due.
//
// A record is due at a whole second, one interval after the second of the previous record
// (or of the start of the run). The due time is an absolute moment, so midnight, a change
// of month and a daylight-saving change move nothing; a record written late moves every
// later one and missed intervals are not made up (one record per late tick, never a burst).
// When the system clock is set back past the last record, the next record is due one
// interval after the new clock reading instead of waiting for the old due time to come
// round again; when it is set forward past the due time, the next tick writes.
//
// The wall clock is read through a seam so that tests can drive the clock by hand.
// No widget here.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <optional>

namespace zdk {

class LogClock {
public:
    using Now = std::function<QDateTime()>;

    static constexpr int kIntervals = 17; // entries of the interval list
    // Seconds between records for list index 0..16 ("1 sec" .. "1 h"); 0 for any other index.
    static int intervalSeconds(int listIndex);

    LogClock();
    // nullptr: the system clock again.
    void setNow(Now now);
    QDateTime now() const;

    // LogTime_set: the interval of the list index (1 s for an index outside 0..16), and the
    // next record due one interval after the current second. Returns the clock reading.
    QDateTime LogTime_set(int listIndex);

    // One tick of the logging clock (Timer1). Returns the clock reading when a record is due
    // now (the due time then moves one interval past this second), nothing otherwise.
    std::optional<QDateTime> tick();

    // One tick of the countdown (Timer2). Returns false when the countdown has run down and
    // released the record latch (the countdown timer then stops).
    bool countdown();

    int16_t Log_interval() const { return interval; }
    // Due time of the next record, seconds since the epoch.
    qint64 Log_next() const { return next; }
    // 1 from a record until a tick sees the clock before the due time or the countdown ends.
    int16_t Log_done() const { return done; }
    int16_t Log_countdown() const { return countdownLeft; }

private:
    Now clock;
    int16_t interval = 0;
    qint64 next = 0;       // due second of the next record
    qint64 lastSecond = 0; // second of the last record (or of LogTime_set)
    int16_t done = 0;
    int16_t countdownLeft = 0;
};

} // namespace zdk
