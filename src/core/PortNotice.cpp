/*
 * Builds each notice by loading a string-table text and filling in the label from portLabel(),
 * plus a reason when the port did not open; no state is kept between calls.
 */
#include "PortNotice.h"

#include "MessageIds.h"
#include "StringTable.h"

namespace zdk {

QString PortNotice::portLabel(const QString &port) {
    const QString device = velmor::Velmorcomm::PortPath(port);
    // Without a differing device path the name stands alone, so no "COM1 ()" or doubled name
    // appears.
    if (device.isEmpty() || device == port)
        return port;
    // Both values go in with one arg() call, so a "%1" inside the port name is not filled again.
    return QStringLiteral("%1 (%2)").arg(port, device);
}

QString PortNotice::searching(const QString &port) {
    return LoadResString(MsgId::SearchingLine).arg(portLabel(port));
}

QString PortNotice::lineLostAtStart(const QString &port) {
    return LoadResString(MsgId::LineLostAtStart).arg(portLabel(port));
}

QString PortNotice::searchFailed(const QString &port, bool anyReply) {
    return LoadResString(anyReply ? MsgId::NoPositiveAnswer : MsgId::NoInstrumentAnswered)
        .arg(portLabel(port));
}

QString PortNotice::notOpened(const QString &port, velmor::PortFault fault, const QString &reason) {
    using velmor::PortFault;
    const QString label = portLabel(port);
    switch (fault) {
    case PortFault::None:
        return {};
    case PortFault::NoSuchDevice:
        // A table text stands in for the reason here; the caller's reason is not used.
        return LoadResString(MsgId::PortNotOpened).arg(label, LoadResString(MsgId::PortNoSuchDevice));
    case PortFault::NotSerialDevice:
        return LoadResString(MsgId::PortNotOpened).arg(label, LoadResString(MsgId::PortNotSerialDevice));
    case PortFault::PermissionDenied:
        return LoadResString(MsgId::PortAccessRefused).arg(label, reason);
    case PortFault::OpenFailed:
        break;
    }
    // Reached by OpenFailed, and by a fault value that matches no case.
    return LoadResString(MsgId::PortNotOpened).arg(label, reason);
}

} // namespace zdk
