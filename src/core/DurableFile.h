// Writing the monitor's own files so that a failing disk never leaves half a record and a
// power cut never takes what a write has reported as done:
//
//  - append(): one whole record at the end of a file that grows (the logging files, the
//    alarm-history file). The bytes are on the disk (written and synced) when it returns ok;
//    when any part of the write or the sync fails, the file is cut back to the length it had
//    before, so it only ever holds whole records. A file the append made and could not fill
//    is removed again.
//  - replace(): the whole content of a small file (setting files, chart settings files). The
//    new content goes to a temporary file in the same folder, is synced and renamed over the
//    old file, so a failure or a power cut leaves the old file or the new one, never a mix.
//    The replaced file is a new file with the old one's owner, group and permissions (where
//    the process may not give it the owner or the group, the group's permissions become those
//    of others, so no one gains access). A read-only file stays as it is. When the folder
//    cannot be synced after the rename, the new name is not known to be on the disk: the old
//    file is put back (a file the write made is removed again) and the write fails; when it
//    cannot be put back, it stays beside the file under its temporary name, which the reason
//    gives.
//
// A folder that cannot be opened for its sync (one the operator may write and search but not
// read) is taken as a file system without folder syncs: the write stands.
//
// Both follow symbolic links as opening the file would, through a chain of links and relative
// targets counted from each link's folder: the file at the end gets the new content (made
// when the last link dangles) and every link stays. Both write only regular files: a folder,
// a FIFO or a device in the file's place is refused, never opened for writing (a FIFO would
// block the program). A failure gives the file's path and the system's reason ("No space
// left on device") for the operator's message.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>

namespace zdk {

struct FileWriteResult {
    bool ok = true;
    QString path;   // the file written (absolute)
    QString reason; // the system's reason when the write failed

    // The message for the operator: text, then the path and the reason, each on a line of its
    // own.
    QString describe(const QString &text) const;
};

class DurableFile {
public:
    DurableFile() = delete;

    static FileWriteResult append(const QString &path, const QByteArray &bytes);
    static FileWriteResult replace(const QString &path, const QByteArray &bytes);

    // The system call that puts bytes into a file, as ::write(); both writers go through it.
    // Tests put one in its place that fails part-way, as a full disk does. Empty: ::write.
    using WriteFunction = std::function<ssize_t(int fd, const void *data, size_t size)>;
    static void setWriteFunction(WriteFunction write);
    // The system call that puts a file's or a folder's content on the disk, as ::fsync(); every
    // sync of both writers goes through it. Tests put one in its place that fails, as a failing
    // disk does. Empty: ::fsync (::fdatasync for an appended record).
    using SyncFunction = std::function<int(int fd)>;
    static void setSyncFunction(SyncFunction sync);
    // The system call that renames a file, as ::renameat2() from and to paths (flags 0 or
    // RENAME_EXCHANGE); every rename of replace() goes through it. Tests put one in its place
    // that fails. Empty: ::renameat2.
    using RenameFunction = std::function<int(const char *from, const char *to, unsigned flags)>;
    static void setRenameFunction(RenameFunction rename);
};

} // namespace zdk
