// A file's bytes, read or written whole, for the tests that compare files byte for byte.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zdk::test {

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file made anew with these bytes.
inline bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace zdk::test
