// Access to the two chart settings files in the program folder. Every operation opens the
// file by its absolute path, reads or writes its records and closes it again; no file is held
// open.
//
// A file shorter than 796 bytes (cut off, or written by hand) never breaks the chart: reading
// takes the whole records it has and the defaults of a new file for the rest, and writing a
// record first completes such a file (or a missing one) with those defaults, so the file on
// disk is always whole after a write.
//
// Every write replaces the whole file: the new content goes to a temporary file beside it,
// is synced and renamed over it, so a failing write or a power cut leaves the old file or the
// new one, never a mix.
#pragma once

#include "ChartRecords.h"
#include "DurableFile.h"

#include <QString>
#include <QVector>
#include <initializer_list>
#include <utility>

namespace zdk {

class ChartFiles {
public:
    enum class ReadStatus {
        Ok,         // all 199 records read
        Missing,    // no such file; the image holds the defaults
        Short,      // shorter than 796 bytes; missing records hold the defaults
        Unreadable, // exists but cannot be opened or read; the image holds the defaults
    };
    using Record = std::pair<int, int32_t>; // record number, value

    // folder empty: the program folder (zdk::programFolder()), looked up at each access.
    explicit ChartFiles(const QString &folder = {});
    void setFolder(const QString &folder) { folder_ = folder; }
    QString folder() const;

    static QString fileName(ChartTrace kind); // "ZDKCHART1.DAT" / "ZDKCHART2.DAT"
    QString path(ChartTrace kind) const;

    ReadStatus readAll(ChartTrace kind, ChartRecordImage &image) const;
    // Creates the file or replaces its whole content.
    bool writeAll(ChartTrace kind, const ChartRecordImage &image) const;
    // Writes the given records of one file in the given order, in one opening.
    bool writeRecords(ChartTrace kind, std::initializer_list<Record> records) const;
    bool writeRecords(ChartTrace kind, const QVector<Record> &records) const;
    // Shared records: the same writes to ZDKCHART1.DAT, then to ZDKCHART2.DAT. Both files
    // are tried; false when either write failed.
    bool writeShared(std::initializer_list<Record> records) const;

    // What went wrong in the last failing operation ("<path>: <reason>").
    QString lastError() const { return error_; }
    // The file and the system's reason of the last failing write.
    const FileWriteResult &lastWriteFailure() const { return writeFailure_; }

private:
    bool currentBytes(ChartTrace kind, QByteArray &bytes) const;
    bool replace(ChartTrace kind, const QByteArray &bytes) const;
    bool fail(const QString &file, const QString &reason) const; // records it; false

    QString folder_;
    mutable QString error_;
    mutable FileWriteResult writeFailure_;
};

} // namespace zdk
