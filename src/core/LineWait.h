// What runs while the engine waits on the line. A job inside one tick (the start-up read, the
// address search, a 28-item write to a silent channel) may wait for many replies. The
// communication component hands its wait hook a turn at least every 25 ms (turn()); once the
// event loop has not run for kServeAfterMs, a turn serves the window system, repaints, timers
// and the end signals. The operator's input waits for the end of the tick, and the engine's
// tick guard keeps every other tick out. A short tick (one poll exchange) serves nothing: its
// window shows each tick's result whole.
//
// The input set aside during a tick is delivered right after it, before the next tick starts
// (see release()). A message box raised meanwhile (a timer's notice, a report queued by the
// tick) would run its own event loop and hold the tick up until the operator answers: it is
// held and shown after the tick.
#pragma once

#include <QObject>
#include <functional>

namespace zdk {

class LineWait {
public:
    LineWait() = delete;

    // Events have not run for this long when a turn serves them.
    static constexpr int kServeAfterMs = 50;

    // The event loop has just run (a tick or job starts).
    static void eventsRan();
    // A turn of the wait hook: serves the pending events once, holding back the operator's
    // input, when they have not run for kServeAfterMs.
    static void turn();
    // A wait with nothing on the line (a line that went away, waited for inside a job):
    // serves the pending events, holding back the operator's input, every kPauseStepMs or so
    // for about ms milliseconds, or until stop() (looked at after each serving) is true.
    static void pause(int ms, const std::function<bool()> &stop = {});
    static constexpr int kPauseStepMs = 20;
    // True while a turn serves events.
    static bool serving();

    // Keeps f until release(). A context that is deleted meanwhile drops it.
    static void hold(QObject *context, std::function<void()> f);
    // The tick has ended: hands everything held to the event loop, to run after the running
    // handler. When events were served during the tick, the window system may still keep the
    // input it set aside, and gives it only when it is next asked with input allowed (some
    // platforms only once something wakes them): the ticks then wait for two passes of the
    // event loop (ticksHeld()), the first of which delivers that input.
    static void release();
    // True while input set aside during the last tick may still be waiting: no tick starts.
    static bool ticksHeld();
};

} // namespace zdk
