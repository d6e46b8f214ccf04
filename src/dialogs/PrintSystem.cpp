#include "PrintSystem.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace zdk {

namespace {

// Questions started and not yet ended (at most one: see ask()).
std::atomic<int> questionsOut{0};
bool waiting = false;

// How often the waiting thread looks whether the answer came.
constexpr int kLookMs = 10;

enum : int { kEnded = 1, kTimedOut = 2 };

// Serves the window's timers and repaints until done() or the deadline; the operator's input
// waits.
PrintSystem::Wait serveUntil(const std::function<bool()> &done, const QDeadlineTimer &deadline) {
    if (done())
        return PrintSystem::Wait::Answered;
    QEventLoop loop;
    QTimer look;
    look.setInterval(kLookMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.exit(kEnded);
        else if (deadline.hasExpired())
            loop.exit(kTimedOut);
    });
    look.start();
    // The program's end (QCoreApplication::exit) leaves every running loop with its own code.
    switch (loop.exec(QEventLoop::ExcludeUserInputEvents)) {
    case kEnded:
        return PrintSystem::Wait::Answered;
    case kTimedOut:
        return PrintSystem::Wait::NotInTime;
    default:
        return PrintSystem::Wait::Ending;
    }
}

} // namespace

PrintSystem::Wait PrintSystem::ask(std::function<void()> question, int ms) {
    const QDeadlineTimer deadline(ms);
    const bool wasWaiting = std::exchange(waiting, true);
    struct Restore {
        bool was;
        ~Restore() { waiting = was; }
    } restore{wasWaiting};

    // An earlier question that is still out ends first.
    Wait earlier = serveUntil([] { return questionsOut.load() == 0; }, deadline);
    if (earlier != Wait::Answered)
        return earlier;

    auto answered = std::make_shared<std::atomic<bool>>(false);
    ++questionsOut;
    std::thread([answered, question = std::move(question)]() mutable {
        question();
        question = nullptr; // what it owned goes before the next question may start
        answered->store(true);
        --questionsOut;
    }).detach();
    return serveUntil([answered] { return answered->load(); }, deadline);
}

bool PrintSystem::asking() {
    return waiting;
}

} // namespace zdk
