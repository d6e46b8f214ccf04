/*
 * An application-wide event filter that swallows each event once closed.
 */
#include "EndGate.h"

namespace zdk {

bool EndGate::eventFilter(QObject *watched, QEvent *event) {
    if (closed)
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace zdk
