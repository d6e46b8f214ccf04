// The end of the user's session: SIGTERM, SIGHUP and SIGINT end the program through its
// shut-down path (preferences saved, port closed) instead of killing it mid-write. The
// signal only writes a byte to a pipe; the handler runs on the UI thread. Each signal is
// handed on: the engine ends the program at once, or after the job waiting on the line.
// The signals stay caught until the process exits: one that comes while the program tears
// itself down, after this object has gone, is swallowed instead of killing it half-way.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace zdk {

class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(std::function<void()> onEnd, QObject *parent = nullptr);
    ~SessionEnd() override;

private:
    std::function<void()> onEnd;
    QSocketNotifier *notifier = nullptr;
};

} // namespace zdk
