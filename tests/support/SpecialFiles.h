// Files that are no regular files, as an operator's folder or a file dialog may offer them,
// for the tests of every reader: makeSpecialFile(path, kind) puts one at path.
//   "folder"     a folder
//   "fifo"       a FIFO (a named pipe: opening it to read would wait for a writer)
//   "link-fifo"  a symbolic link to a FIFO made beside it (<path>.pipe)
//   "dangling"   a symbolic link to nothing
//   "/dev/zero"  (any absolute path) a symbolic link to it
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace zdk::test {

inline bool makeFifo(const QString &path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool makeSpecialFile(const QString &path, const QString &kind) {
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("fifo"))
        return makeFifo(path);
    if (kind == QLatin1String("link-fifo"))
        return makeFifo(path + QStringLiteral(".pipe")) && QFile::link(path + QStringLiteral(".pipe"), path);
    if (kind == QLatin1String("dangling"))
        return QFile::link(path + QStringLiteral(".nothing"), path);
    if (kind.startsWith(QLatin1Char('/')))
        return QFile::link(kind, path);
    return false;
}

} // namespace zdk::test
