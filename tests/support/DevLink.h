// A symbolic link under /dev standing for a device name that comes back after an adapter was
// re-plugged (as a udev link does), for tests of a line that goes away and returns. Creating
// it needs root (as in CI); pointAt() is false otherwise. Removed when the object ends.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

namespace zdk {

class DevLink {
public:
    DevLink() : path(QStringLiteral("/dev/zdk480-test-%1").arg(::getpid())) {}
    ~DevLink() { QFile::remove(path); }
    DevLink(const DevLink &) = delete;
    DevLink &operator=(const DevLink &) = delete;

    // Points the link at target in one step, as a re-enumeration does.
    bool pointAt(const QString &target) {
        const QByteArray next = QFile::encodeName(path + QStringLiteral(".new"));
        ::unlink(next.constData());
        return ::symlink(QFile::encodeName(target).constData(), next.constData()) == 0 &&
               ::rename(next.constData(), QFile::encodeName(path).constData()) == 0;
    }
    // The port name the monitor is given: the link's name under /dev.
    QString portName() const { return QFileInfo(path).fileName(); }

    const QString path;
};

} // namespace zdk
