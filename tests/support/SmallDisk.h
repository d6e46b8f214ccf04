// A small file system of its own on a test's folder: a tmpfs of `bytes` mounted there, so
// that a write can meet a disk that is really full (the system's own ENOSPC, also for code
// that writes through the settings code or Qt's files). Mounting needs the superuser:
// mounted() is false otherwise, and the test skips. fill() takes every byte that is left;
// the destructor unmounts it, and what was on it goes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zdk::test {

class SmallDisk {
public:
    SmallDisk(const QString &folder, qint64 bytes) : folder_(QFile::encodeName(folder)) {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        mounted_ =
            ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return mounted_; }

    // Writes a file of filler until the disk is full. True when it ends full (ENOSPC).
    bool fill() const {
        const QByteArray path = folder_ + "/.filler";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        ssize_t n = 0;
        while ((n = ::write(fd, block.constData(), size_t(block.size()))) > 0) {
        }
        const bool full = n < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

} // namespace zdk::test
