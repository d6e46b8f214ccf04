// The one-line texts of the port set-up at start: what the splash says while the address
// search runs, and why the communication-conditions dialog opened (no instrument answered,
// or the port could not be opened, with the system's reason). A port is named as the
// operator chose it and, where that differs, by the device it opens: "COM1 (/dev/ttyS0)".
#pragma once

#include <QString>
#include <Velmorcomm.h>

namespace zdk {

class PortNotice {
public:
    static QString portLabel(const QString &port);
    static QString searching(const QString &port);
    // The line went away during the start-up read, which waits for it.
    static QString lineLostAtStart(const QString &port);
    // After a failed search: anyReply tells whether anything at all came back.
    static QString searchFailed(const QString &port, bool anyReply);
    static QString notOpened(const QString &port, velmor::PortFault fault, const QString &reason);
};

} // namespace zdk
