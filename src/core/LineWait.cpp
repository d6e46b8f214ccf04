#include "LineWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <utility>
#include <vector>

namespace zdk {

namespace {
int depth = 0;
QElapsedTimer sinceEvents;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> held;
bool inputSetAside = false; // events were served since the last release()
bool holdTicks = false;
} // namespace

void LineWait::eventsRan() {
    sinceEvents.start();
}

namespace {
void serve() {
    if (!QCoreApplication::instance() || depth > 0)
        return;
    ++depth;
    struct Leave {
        ~Leave() {
            --depth;
            sinceEvents.start();
        }
    } leave;
    inputSetAside = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void later(QObject *context, std::function<void()> f) {
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}
} // namespace

void LineWait::turn() {
    if (sinceEvents.isValid() && sinceEvents.elapsed() < kServeAfterMs)
        return;
    serve();
}

void LineWait::pause(int ms, const std::function<bool()> &stop) {
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = ms; left > 0; left = ms - clock.elapsed()) {
        serve();
        if (stop && stop())
            return;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(kPauseStepMs, std::max<qint64>(left, 1))));
    }
    serve();
}

bool LineWait::serving() {
    return depth > 0;
}

void LineWait::hold(QObject *context, std::function<void()> f) {
    held.emplace_back(context ? context : QCoreApplication::instance(), std::move(f));
}

void LineWait::release() {
    QCoreApplication *app = QCoreApplication::instance();
    if (std::exchange(inputSetAside, false) && app && !holdTicks) {
        // Posting wakes the event loop, and its next pass asks the window system for events
        // with input allowed. That pass first runs this call, which asks for a second call
        // (run at the pass after), and then its timers, whose ticks return at once, and only
        // then the window system's input: the ticks go on once that input was handled.
        holdTicks = true;
        later(app, [app] { later(app, [] { holdTicks = false; }); });
    }
    auto items = std::exchange(held, {});
    for (auto &[context, f] : items)
        if (context)
            later(context.data(), std::move(f));
}

bool LineWait::ticksHeld() {
    return holdTicks;
}

} // namespace zdk
