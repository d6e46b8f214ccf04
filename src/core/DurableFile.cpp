#include "DurableFile.h"

#include "MessageIds.h"
#include "StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zdk {

namespace {

DurableFile::WriteFunction &writeFunction() {
    static DurableFile::WriteFunction function;
    return function;
}

DurableFile::SyncFunction &syncFunction() {
    static DurableFile::SyncFunction function;
    return function;
}

DurableFile::RenameFunction &renameFunction() {
    static DurableFile::RenameFunction function;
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

// Puts what was written on the disk (dataOnly: the bytes and the length, not the times); 0,
// or the errno of the failure.
int syncDescriptor(int fd, bool dataOnly) {
    const DurableFile::SyncFunction &sync = syncFunction();
    const int done = sync ? sync(fd) : dataOnly ? ::fdatasync(fd) : ::fsync(fd);
    return done == 0 ? 0 : errno;
}

// The folder part of a path: everything before its last slash ("/" for a file at the root).
QByteArray folderOf(const QByteArray &name) {
    const qsizetype slash = name.lastIndexOf('/');
    return slash > 0 ? name.left(slash) : QByteArrayLiteral("/");
}

// A new name or a rename in the folder reaches the disk only with the folder's own sync; 0,
// or the errno of the failure. A file system that has no sync for a folder (EINVAL) keeps
// its names its own way: nothing more can be done there. The same holds where the folder
// cannot be opened for its sync (EACCES or EPERM: one the operator may write and search but
// not read). A failing sync of the opened folder is a failed write.
int syncFolder(const QByteArray &folder) {
    Descriptor dir{::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0)
        return errno == EACCES || errno == EPERM ? 0 : errno;
    const int error = syncDescriptor(dir.fd, false);
    return error == EINVAL ? 0 : error;
}

// Gives the file of one name another name (flags as ::renameat2's); 0, or the errno of the
// failure.
int renameFile(const QByteArray &from, const QByteArray &to, unsigned flags) {
    const DurableFile::RenameFunction &rename = renameFunction();
    const int done = rename ? rename(from.constData(), to.constData(), flags)
                            : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags);
    return done == 0 ? 0 : errno;
}

// Swaps the files of two names in one step; 0, or the errno of the failure (EINVAL where the
// file system cannot).
int swapNames(const QByteArray &a, const QByteArray &b) {
    return renameFile(a, b, RENAME_EXCHANGE);
}

// Follows the symbolic links at the end of a path as opening the file would: through a chain
// of links, a relative target counting from its link's folder. The path then names the file
// (or, after a dangling link, the place where opening for writing would make it). False when
// the chain does not end (ELOOP).
bool followLinks(QByteArray &name) {
    constexpr int kMostLinks = 40; // the system's own limit
    for (int hops = 0; hops < kMostLinks; ++hops) {
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size())
            return true; // not a link (or a target no path can hold: opening will say so)
        target.truncate(n);
        name = target.startsWith('/') ? target : folderOf(name) + '/' + target;
    }
    return false;
}

// The replacing file gets the old one's owner, group and permissions, as far as the process
// may give them: the owner and the group, else the group alone. Where the group is not kept,
// its permissions become those of others, so no one gains access; a set-user or set-group
// bit goes with an owner or a group that is not kept.
void keepOwnerAndMode(int fd, const struct stat &old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Neither: the new file keeps the process's owner and group (looked at below).
    }
    mode_t mode = old.st_mode & 07777;
    struct stat now {};
    const bool known = ::fstat(fd, &now) == 0;
    if (!known || now.st_uid != old.st_uid)
        mode &= ~mode_t(S_ISUID);
    if (!known || now.st_gid != old.st_gid)
        mode = (mode & ~mode_t(S_ISGID | S_IRWXG)) | ((mode & S_IRWXO) << 3);
    ::fchmod(fd, mode);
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

void DurableFile::setSyncFunction(SyncFunction sync) {
    syncFunction() = std::move(sync);
}

void DurableFile::setRenameFunction(RenameFunction rename) {
    renameFunction() = std::move(rename);
}

FileWriteResult DurableFile::append(const QString &path, const QByteArray &bytes) {
    FileWriteResult result;
    result.path = QFileInfo(path).absoluteFilePath();
    QByteArray name = QFile::encodeName(result.path);
    if (!followLinks(name))
        return failed(result, systemReason(ELOOP));
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !isRegular(st))
        return failed(result, LoadResString(MsgId::NotRegularTarget));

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
        return failed(result, LoadResString(MsgId::NotRegularTarget));
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    const off_t before = st.st_size;

    int error = writeAll(file.fd, bytes);
    if (error == 0)
        error = syncDescriptor(file.fd, true);
    if (error == 0 && made)
        error = syncFolder(folderOf(name));
    if (error == 0)
        return result;

    // Back to what the file was: gone when this write made it, else its earlier length.
    result = failed(result, systemReason(error));
    if (made) {
        ::unlink(name.constData());
    } else if (::ftruncate(file.fd, before) != 0) {
        result.reason += QLatin1Char('\n') + LoadResString(MsgId::NotCutBack).arg(systemReason(errno));
    } else {
        syncDescriptor(file.fd, true);
    }
    return result;
}

FileWriteResult DurableFile::replace(const QString &path, const QByteArray &bytes) {
    FileWriteResult result;
    result.path = QFileInfo(path).absoluteFilePath();
    // A link is followed: the file it points at gets the new content, the link stays.
    QByteArray name = QFile::encodeName(result.path);
    if (!followLinks(name))
        return failed(result, systemReason(ELOOP));
    struct stat old {};
    const bool exists = ::stat(name.constData(), &old) == 0;
    if (exists && !isRegular(old))
        return failed(result, LoadResString(MsgId::NotRegularTarget));
    if (exists && ::access(name.constData(), W_OK) != 0)
        return failed(result, systemReason(errno));

    // The temporary file: hidden, beside the file, a name no one else uses.
    const QByteArray folder = folderOf(name);
    const QString fileName = QFile::decodeName(name.mid(name.lastIndexOf('/') + 1));
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 16 && file.fd < 0; ++attempt) {
        temporary = folder + "/." +
                    QFile::encodeName(fileName.left(64) + QLatin1Char('.') +
                                      QString::number(QRandomGenerator::global()->generate(), 36));
        file.fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST)
            break;
    }
    if (file.fd < 0)
        return failed(result, systemReason(errno));
    if (exists)
        keepOwnerAndMode(file.fd, old);

    int error = writeAll(file.fd, bytes);
    if (error == 0)
        error = syncDescriptor(file.fd, false);
    if (::close(file.release()) != 0 && error == 0)
        error = errno;
    // Swapped with the new file rather than renamed over, the old file keeps the temporary
    // name until the folder is on the disk, so that a failing folder sync can put it back. A
    // file system that cannot swap two names gets the plain rename.
    bool swapped = false;
    if (error == 0) {
        swapped = exists && swapNames(temporary, name) == 0;
        if (!swapped)
            error = renameFile(temporary, name, 0);
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return failed(result, systemReason(error));
    }
    error = syncFolder(folder);
    if (error == 0) {
        if (swapped)
            ::unlink(temporary.constData());
        return result;
    }

    // The new name is not known to be on the disk: the write fails, and the file goes back
    // to what it was (its own folder sync is tried again; it failed a moment ago). When the
    // old file cannot be swapped back, it stays under the temporary name, and the message
    // names it: the earlier content is not lost.
    result = failed(result, systemReason(error));
    int undone = 0;
    if (swapped)
        undone = swapNames(temporary, name);
    else if (exists)
        undone = EOPNOTSUPP; // renamed over: the old file is gone
    else
        undone = ::unlink(name.constData()) == 0 ? 0 : errno;
    if (undone == 0) {
        ::unlink(temporary.constData());
        syncFolder(folder);
        return result;
    }
    result.reason += QLatin1Char('\n') + LoadResString(MsgId::NotPutBack).arg(systemReason(undone));
    if (swapped)
        result.reason +=
            QLatin1Char('\n') + LoadResString(MsgId::EarlierContentKept).arg(QFile::decodeName(temporary));
    return result;
}

} // namespace zdk
