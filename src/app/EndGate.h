// Once the program has decided to end, nothing more may run: no timer tick (a poll on the
// closed port would enter a false communication error in the alarm history), no queued
// message box, no input. Installed on the application, the gate lets every event through
// until close() and none afterwards, while the event loop unwinds.
#pragma once

#include <QObject>

namespace zdk {

class EndGate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void close() { closed = true; }
    bool isClosed() const { return closed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool closed = false;
};

} // namespace zdk
