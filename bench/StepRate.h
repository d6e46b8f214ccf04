// Steps per second of a repeated step: a short warm-up, then `steps` timed calls of
// step(i), i = 0 .. steps - 1.
#pragma once

#include <QElapsedTimer>
#include <functional>

namespace zdk::bench {

inline double stepsPerSecond(int steps, const std::function<void(int)> &step, int warmUp = 50) {
    for (int i = 0; i < warmUp; ++i)
        step(i);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < steps; ++i)
        step(i);
    const double seconds = clock.nsecsElapsed() / 1e9;
    return seconds > 0 ? steps / seconds : 0.0;
}

} // namespace zdk::bench
