#include "ChartFiles.h"

#include "ProgramFolder.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>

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
    image = defaultChartRecords();
    // Records beyond the 199th are never read; a FIFO or device is not read at all.
    const QString name = path(kind);
    FileBytes file = RegularFile::read(name, kFileBytes);
    switch (file.status) {
    case FileBytes::Status::Missing:
        return ReadStatus::Missing;
    case FileBytes::Status::NotRegular:
    case FileBytes::Status::Failed:
        error_ = file.problem(name);
        return ReadStatus::Unreadable;
    case FileBytes::Status::Ok:
    case FileBytes::Status::TooLarge:
        break;
    }
    const int whole = int(file.bytes.size()) / kRecordBytes;
    for (int record = 1; record <= whole; ++record)
        image[record - 1] = decodeChartRecord(record, file.bytes.constData() + offsetOf(record));
    return whole == kCount ? ReadStatus::Ok : ReadStatus::Short;
}

// Opens the file for writing, completes a missing or short file with the default records,
// runs writeAll(file) and closes; records the reason of a failure.
template <typename WriteAll> bool ChartFiles::update(ChartTrace kind, WriteAll &&writeAll) const {
    QFile file(path(kind));
    if (!file.open(QIODevice::ReadWrite)) {
        error_ = file.fileName() + QStringLiteral(": ") + file.errorString();
        return false;
    }
    bool ok = true;
    const qint64 size = file.size();
    if (size < kFileBytes) {
        const ChartRecordImage defaults = defaultChartRecords();
        const int whole = int(size / kRecordBytes);
        ok = file.seek(offsetOf(whole + 1));
        for (int record = whole + 1; ok && record <= kCount; ++record)
            ok = file.write(encodeChartRecord(record, defaults[record - 1])) == kRecordBytes;
    }
    ok = ok && writeAll(file);
    ok = file.flush() && ok;
    if (!ok)
        error_ = file.fileName() + QStringLiteral(": ") + file.errorString();
    file.close();
    return ok;
}

bool ChartFiles::writeAll(ChartTrace kind, const ChartRecordImage &image) const {
    QFile file(path(kind));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = file.fileName() + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const bool ok = file.write(encodeChartRecords(image)) == kFileBytes && file.flush();
    if (!ok)
        error_ = file.fileName() + QStringLiteral(": ") + file.errorString();
    return ok;
}

bool ChartFiles::writeRecords(ChartTrace kind, std::initializer_list<Record> records) const {
    return writeRecords(kind, QVector<Record>(records));
}

bool ChartFiles::writeRecords(ChartTrace kind, const QVector<Record> &records) const {
    for (const Record &r : records)
        if (!validRecord(r.first))
            return false;
    return update(kind, [&](QFile &file) {
        for (const Record &r : records)
            if (!file.seek(offsetOf(r.first)) ||
                file.write(encodeChartRecord(r.first, r.second)) != kRecordBytes)
                return false;
        return true;
    });
}

bool ChartFiles::writeShared(std::initializer_list<Record> records) const {
    const bool first = writeRecords(ChartTrace::Pv, records);
    const bool second = writeRecords(ChartTrace::Sv, records);
    return first && second;
}

} // namespace zdk
