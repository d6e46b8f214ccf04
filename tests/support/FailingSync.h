// A disk that cannot put a folder's entries on the disk: while a FailingFolderSync lives, the
// sync of a folder after a DurableFile write fails with EIO, as a failing disk's does; the
// syncs of files go through. The destructor puts the system's sync back.
#pragma once

#include "DurableFile.h"

#include <QString>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zdk::test {

class FailingFolderSync {
public:
    FailingFolderSync() {
        DurableFile::setSyncFunction([](int fd) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
                errno = EIO;
                return -1;
            }
            return ::fsync(fd);
        });
    }
    ~FailingFolderSync() { DurableFile::setSyncFunction({}); }
    FailingFolderSync(const FailingFolderSync &) = delete;
    FailingFolderSync &operator=(const FailingFolderSync &) = delete;

    // The reason the system gives ("Input/output error").
    static QString reason() { return qt_error_string(EIO); }
};

} // namespace zdk::test
