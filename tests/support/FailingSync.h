// A disk that cannot put a folder's entries on the disk: while a FailingFolderSync lives, the
// sync of a folder after a DurableFile write fails with EIO, as a failing disk's does; the
// syncs of files go through. The destructor puts the system's sync back. A FailingPutBack
// also fails every rename after the first, so a replaced file cannot be put back.
#pragma once

#include "DurableFile.h"

#include <QString>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

class FailingPutBack : public FailingFolderSync {
public:
    FailingPutBack() {
        DurableFile::setRenameFunction(
            [renames = 0](const char *from, const char *to, unsigned flags) mutable {
                if (++renames > 1) {
                    errno = EIO;
                    return -1;
                }
                return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
            });
    }
    ~FailingPutBack() { DurableFile::setRenameFunction({}); }
    FailingPutBack(const FailingPutBack &) = delete;
    FailingPutBack &operator=(const FailingPutBack &) = delete;
};

} // namespace zdk::test
