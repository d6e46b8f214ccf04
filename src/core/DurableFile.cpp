#include "DurableFile.h"

#include "MessageIds.h"
#include "StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zdk {

namespace {

DurableFile::WriteFunction &writeFunction() {
    static DurableFile::WriteFunction function;
    return function;
}

QString systemReason(int error) {
    return qt_error_string(error);
}

FileWriteResult failed(FileWriteResult result, const QString &reason) {
    result.ok = false;
    result.reason = reason;
    return result;
}

bool isRegular(const struct stat &st) {
    return S_ISREG(st.st_mode);
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    int release() {
        const int kept = fd;
        fd = -1;
        return kept;
    }
};

// Writes every byte; 0, or the errno of the first failure.
int writeAll(int fd, const QByteArray &bytes) {
    const DurableFile::WriteFunction &write = writeFunction();
    const char *at = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = write ? write(fd, at, left) : ::write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        at += n;
        left -= size_t(n);
    }
    return 0;
}

// A new name or a rename in the folder reaches the disk only with the folder's own sync.
void syncFolder(const QString &folder) {
    Descriptor dir{::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
}

} // namespace

QString FileWriteResult::describe(const QString &text) const {
    QString message = text;
    for (const QString &line : {path, reason})
        if (!line.isEmpty())
            message += QLatin1Char('\n') + line;
    return message;
}

void DurableFile::setWriteFunction(WriteFunction write) {
    writeFunction() = std::move(write);
}

FileWriteResult DurableFile::append(const QString &path, const QByteArray &bytes) {
    FileWriteResult result;
    result.path = QFileInfo(path).absoluteFilePath();
    const QByteArray name = QFile::encodeName(result.path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !isRegular(st))
        return failed(result, LoadResString(MsgId::NotRegularFile));

    // Not blocking: a FIFO put in the file's place after the look above must not hang here.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    bool made = true;
    Descriptor file{::open(name.constData(), kFlags | O_CREAT | O_EXCL, 0666)};
    if (file.fd < 0 && errno == EEXIST) {
        made = false;
        file.fd = ::open(name.constData(), kFlags);
    }
    if (file.fd < 0)
        return failed(result, systemReason(errno));
    if (::fstat(file.fd, &st) != 0 || !isRegular(st))
        return failed(result, LoadResString(MsgId::NotRegularFile));
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    const off_t before = st.st_size;

    int error = writeAll(file.fd, bytes);
    if (error == 0 && ::fdatasync(file.fd) != 0)
        error = errno;
    if (error == 0) {
        if (made)
            syncFolder(QFileInfo(result.path).absolutePath());
        return result;
    }

    // Back to what the file was: gone when this write made it, else its earlier length.
    result = failed(result, systemReason(error));
    if (made) {
        ::unlink(name.constData());
    } else if (::ftruncate(file.fd, before) != 0) {
        result.reason += QLatin1Char('\n') + LoadResString(MsgId::NotCutBack).arg(systemReason(errno));
    } else {
        ::fdatasync(file.fd);
    }
    return result;
}

FileWriteResult DurableFile::replace(const QString &path, const QByteArray &bytes) {
    FileWriteResult result;
    result.path = QFileInfo(path).absoluteFilePath();
    // A link is followed: the file it points at gets the new content, the link stays.
    const QFileInfo info(result.path);
    const QFileInfo target(info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath()
                                                                                   : result.path);
    const QByteArray name = QFile::encodeName(target.absoluteFilePath());
    struct stat old {};
    const bool exists = ::stat(name.constData(), &old) == 0;
    if (exists && !isRegular(old))
        return failed(result, LoadResString(MsgId::NotRegularFile));
    if (exists && ::access(name.constData(), W_OK) != 0)
        return failed(result, systemReason(errno));

    // The temporary file: hidden, beside the file, a name no one else uses.
    const QString folder = target.absolutePath();
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 16 && file.fd < 0; ++attempt) {
        temporary =
            QFile::encodeName(folder + QStringLiteral("/.") + target.fileName().left(64) + QLatin1Char('.') +
                              QString::number(QRandomGenerator::global()->generate(), 36));
        file.fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST)
            break;
    }
    if (file.fd < 0)
        return failed(result, systemReason(errno));
    if (exists)
        ::fchmod(file.fd, old.st_mode & 07777);

    int error = writeAll(file.fd, bytes);
    if (error == 0 && ::fsync(file.fd) != 0)
        error = errno;
    if (::close(file.release()) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), name.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return failed(result, systemReason(error));
    }
    syncFolder(folder);
    return result;
}

} // namespace zdk
