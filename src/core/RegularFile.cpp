/*
 * Reads a file into memory up to a byte limit, after making sure that it is a regular file. The
 * path is checked by name, opened, and checked again through the descriptor before a growing
 * buffer is filled. Failures come back as a status with a reason text.
 */
#include "RegularFile.h"

#include "MessageIds.h"
#include "StringTable.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zdk {

namespace {

FileBytes failure(FileBytes::Status status, const QString &reason) {
    FileBytes r;
    r.status = status;
    r.reason = reason;
    return r;
}

// Only ENOENT counts as Missing; other errors, such as a refused permission, give Failed.
FileBytes systemFailure(int error) {
    return failure(error == ENOENT ? FileBytes::Status::Missing : FileBytes::Status::Failed,
                   qt_error_string(error));
}

FileBytes notRegular() {
    return failure(FileBytes::Status::NotRegular, LoadResString(MsgId::NotRegularFile));
}

} // namespace

QString FileBytes::problem(const QString &path) const {
    return LoadResString(MsgId::FileCannotBeRead).arg(path, reason);
}

FileBytes RegularFile::read(const QString &path, qint64 maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a device can have effects of its own.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return systemFailure(errno);
    if (!S_ISREG(st.st_mode))
        return notRegular();

    // Without waiting, should it have been swapped for a FIFO since; checked again once open.
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return systemFailure(errno);
    // fstat looks at the file actually opened, whatever the name points to by now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular();
    }

    FileBytes r;
    r.status = FileBytes::Status::Ok;
    // With a limit of 100, a file of 250 bytes stops the loop at 101, and the result is cut to 100
    // and marked TooLarge.
    const qint64 wanted = maxBytes + 1; // one byte more tells a file that is too long
    qint64 got = 0;
    // The extra byte leaves room for the read that reports the end without growing the buffer. The
    // 4096 minimum serves files that state a size of 0 yet have content, as under /proc.
    r.bytes.resize(qMin<qint64>(wanted, qMax<qint64>(st.st_size + 1, 4096)));
    while (got < wanted) {
        if (got == r.bytes.size())
            r.bytes.resize(qMin<qint64>(wanted, r.bytes.size() * 2));
        const ssize_t n = ::read(fd, r.bytes.data() + got, size_t(r.bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first, since close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return failure(FileBytes::Status::Failed, qt_error_string(error));
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > maxBytes) {
        got = maxBytes;
        r.status = FileBytes::Status::TooLarge;
        r.reason = LoadResString(MsgId::FileLargerThan).arg(maxBytes);
    }
    // Drops the unused tail of the buffer.
    r.bytes.truncate(got);
    return r;
}

} // namespace zdk
