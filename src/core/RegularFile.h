// Reading a file that comes from outside the program (a setting file the operator picked, the
// chart settings files, the preferences, the access-code file). The file is opened only when it
// is a regular file, links followed: a FIFO, a device such as /dev/zero, a socket or a folder is
// refused without being read, so it can neither block the program nor fill its memory. At most
// a given number of bytes is read.
#pragma once

#include <QByteArray>
#include <QString>

namespace zdk {

struct FileBytes {
    enum class Status {
        Ok,         // bytes holds the whole file
        Missing,    // no file of that name
        NotRegular, // a folder, FIFO, device or socket
        TooLarge,   // longer than the bound: bytes holds its first maxBytes bytes
        Failed,     // it could not be opened or read
    };
    Status status = Status::Failed;
    QByteArray bytes;
    QString reason; // when not Ok: why, in words for the operator (the system's reason)

    bool ok() const { return status == Status::Ok; }
    // "The file <path> cannot be read: <reason>"
    QString problem(const QString &path) const;
};

class RegularFile {
public:
    RegularFile() = delete;

    // The bytes of the regular file at path, at most maxBytes of them.
    static FileBytes read(const QString &path, qint64 maxBytes);
};

} // namespace zdk
