#include "LineWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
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

void LineWait::turn() {
    if (!QCoreApplication::instance() || depth > 0)
        return;
    if (sinceEvents.isValid() && sinceEvents.elapsed() < kServeAfterMs)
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
