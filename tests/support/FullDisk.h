// A file system that fills up, for the monitor's file writes: while a FullDisk lives, the
// writes of DurableFile let `room` more bytes through and then fail with ENOSPC, as a full
// disk does part-way through a record. freeSpace() makes room again; the destructor puts the
// system's write back.
#pragma once

#include "DurableFile.h"

#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <unistd.h>

namespace zdk::test {

class FullDisk {
public:
    explicit FullDisk(qint64 room = 0) : left(room) {
        DurableFile::setWriteFunction([this](int fd, const void *data, size_t size) -> ssize_t {
            if (left <= 0) {
                errno = ENOSPC;
                return -1;
            }
            const ssize_t written = ::write(fd, data, std::min(size, size_t(left)));
            if (written > 0)
                left -= written;
            return written;
        });
    }
    ~FullDisk() { DurableFile::setWriteFunction({}); }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    void freeSpace() { left = std::numeric_limits<qint64>::max(); }

    // The reason the system gives for a full disk ("No space left on device").
    static QString reason() { return qt_error_string(ENOSPC); }

    // The cases of one table: how much of the record still fits. Column "room": bytes that
    // fit; a negative number: all of the record but that many bytes (see roomFor).
    static void addRows() {
        QTest::addColumn<int>("room");
        QTest::newRow("nothing fits") << 0;
        QTest::newRow("a few bytes fit") << 5;
        QTest::newRow("all but the last byte fits") << -1;
    }
    static qint64 roomFor(int room, qint64 recordSize) { return room >= 0 ? room : recordSize + room; }

private:
    qint64 left;
};

} // namespace zdk::test
