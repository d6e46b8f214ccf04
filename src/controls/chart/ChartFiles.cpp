/*
 * Reads and rewrites the two chart settings files, one per trace, as rows of fixed-size records
 * numbered from 1. Reading decodes the whole records over a default image. Changing some records
 * goes through currentBytes, which loads and completes the file, then patches the bytes in memory
 * and hands everything to replace, so the file is not edited in place. File failures leave their
 * reason in error_, and on the writing side in writeFailure_ as well.
 */
#include "ChartFiles.h"

#include "MessageIds.h"
#include "ProgramFolder.h"
#include "StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zdk {

using namespace chartrec;

namespace {
bool validRecord(int record) {
    return record >= 1 && record <= kCount;
}

qint64 offsetOf(int record) {
    return qint64(record - 1) * kRecordBytes;
}
} // namespace

ChartFiles::ChartFiles(const QString &folder) : folder_(folder) {}

QString ChartFiles::folder() const {
    return folder_.isEmpty() ? programFolder() : folder_;
}

QString ChartFiles::fileName(ChartTrace kind) {
    return kind == ChartTrace::Pv ? QStringLiteral("ZDKCHART1.DAT") : QStringLiteral("ZDKCHART2.DAT");
}

QString ChartFiles::path(ChartTrace kind) const {
    return QDir(folder()).absoluteFilePath(fileName(kind));
}

ChartFiles::ReadStatus ChartFiles::readAll(ChartTrace kind, ChartRecordImage &image) const {
    // Starting from the defaults means that every return below leaves a filled image, whatever the
    // status.
    image = defaultChartRecords();
    QFile file(path(kind));
    if (!file.exists())
        return ReadStatus::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.fileName() + QStringLiteral(": ") + file.errorString();
        return ReadStatus::Unreadable;
    }
    const QByteArray bytes = file.read(kFileBytes);
    if (file.error() != QFileDevice::NoError) {
        error_ = file.fileName() + QStringLiteral(": ") + file.errorString();
        return ReadStatus::Unreadable;
    }
    // Integer division drops a part record at the end: two and a half records give 2, and the
    // records after them keep their defaults.
    const int whole = int(bytes.size()) / kRecordBytes;
    for (int record = 1; record <= whole; ++record)
        image[record - 1] = decodeChartRecord(record, bytes.constData() + offsetOf(record));
    return whole == kCount ? ReadStatus::Ok : ReadStatus::Short;
}

// The file's bytes as a rewrite starts from: what it holds, completed with the default
// records when it is missing or short (a part record counts as missing). Only a regular file
// is read, and only up to a bound: a chart settings file is 796 bytes.
bool ChartFiles::currentBytes(ChartTrace kind, QByteArray &bytes) const {
    constexpr qint64 kLargest = 64 * 1024;
    const QFileInfo info(path(kind));
    bytes.clear();
    if (info.exists()) {
        QFile file(info.absoluteFilePath());
        if (!info.isFile())
            return fail(info.absoluteFilePath(), LoadResString(MsgId::NotRegularFile));
        if (!file.open(QIODevice::ReadOnly))
            return fail(file.fileName(), file.errorString());
        // One byte beyond the bound is requested, so a file that is too large can be told from one
        // of exactly 65536 bytes.
        bytes = file.read(kLargest + 1);
        if (file.error() != QFileDevice::NoError)
            return fail(file.fileName(), file.errorString());
        if (bytes.size() > kLargest)
            return fail(file.fileName(), LoadResString(MsgId::FileTooLarge));
    }
    if (bytes.size() < kFileBytes) {
        const int whole = int(bytes.size()) / kRecordBytes;
        // offsetOf(whole + 1) is the length of the whole records; cutting there first keeps the
        // appended defaults on record boundaries.
        bytes.truncate(offsetOf(whole + 1));
        bytes += encodeChartRecords(defaultChartRecords()).mid(offsetOf(whole + 1));
    }
    return true;
}

// Replaces the whole file (a temporary file renamed over it): a failure leaves it as it was.
bool ChartFiles::replace(ChartTrace kind, const QByteArray &bytes) const {
    const FileWriteResult written = DurableFile::replace(path(kind), bytes);
    return written.ok || fail(written.path, written.reason);
}

bool ChartFiles::fail(const QString &file, const QString &reason) const {
    error_ = file + QStringLiteral(": ") + reason;
    writeFailure_ = {false, file, reason};
    return false;
}

bool ChartFiles::writeAll(ChartTrace kind, const ChartRecordImage &image) const {
    return replace(kind, encodeChartRecords(image));
}

bool ChartFiles::writeRecords(ChartTrace kind, std::initializer_list<Record> records) const {
    return writeRecords(kind, QVector<Record>(records));
}

bool ChartFiles::writeRecords(ChartTrace kind, const QVector<Record> &records) const {
    // All numbers are checked before the file is touched; offsetOf would give a negative position
    // for record 0.
    for (const Record &r : records)
        if (!validRecord(r.first))
            return false;
    QByteArray bytes;
    if (!currentBytes(kind, bytes))
        return false;
    // As long as encodeChartRecord gives kRecordBytes bytes, the other records and any bytes past
    // the last one stay as read.
    for (const Record &r : records)
        bytes.replace(offsetOf(r.first), kRecordBytes, encodeChartRecord(r.first, r.second));
    return replace(kind, bytes);
}

bool ChartFiles::writeShared(std::initializer_list<Record> records) const {
    const bool first = writeRecords(ChartTrace::Pv, records);
    // Runs even when the first write failed; joining the calls themselves with && would skip it.
    // After one failure the two files can hold different records.
    const bool second = writeRecords(ChartTrace::Sv, records);
    return first && second;
}

} // namespace zdk
