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
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

void LineWait::turn() {
    if (sinceEvents.isValid() && sinceEvents.elapsed() < kServeAfterMs)
        return;
    serve();
}

void LineWait::pause(int ms) {
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = ms; left > 0; left = ms - clock.elapsed()) {
        serve();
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
    auto items = std::exchange(held, {});
    for (auto &[context, f] : items)
        if (context)
            QMetaObject::invokeMethod(context.data(), std::move(f), Qt::QueuedConnection);
}

} // namespace zdk
