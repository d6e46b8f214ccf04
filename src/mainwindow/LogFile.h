// The logging file: a comma-separated text file in UTF-8 with CR LF line ends.
//
//     "Process variable data"                          title line, no comma after it
//     "Date  : ","Time  :","Ch01","Ch03",               column line: one column per channel
//     "3/5/24","9:07:03 AM UTC","25.3","",              one record per interval
//
// Each start of logging writes a header block (title and column line) and its first record;
// a continued file holds one header block per start, each followed by its own records.
// Every field is quoted; a double quote inside a field is doubled, so spreadsheet programs
// read the line as written. The column and record lines keep a comma after their last field.
// Dates and times take the short date and long time form of the user's locale. A channel in
// communication error gives an empty field.
//
// Each write opens the file, writes, syncs and closes it; no handle stays open between
// records.
// No widget here.
#pragma once

#include "DurableFile.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace zdk {

class LogFile {
public:
    static constexpr int kNameChars = 12; // a column heading keeps the first 12 characters

    // One field: the text between double quotes, a double quote inside it doubled.
    static QString field(const QString &text);
    // A channel name as its column heading: the first 12 characters (a character outside the
    // basic plane counts as one and is never split).
    static QString columnName(const QString &name);

    // Title line and column line (names already taken from the store; cut here).
    static QByteArray headerBlock(const QStringList &names);
    // One record: the date and time of `when` as the locale writes them, then one field per
    // column.
    static QByteArray recordLine(const QDateTime &when, const QStringList &values,
                                 const QLocale &locale = QLocale());
    static QString dateText(const QDateTime &when, const QLocale &locale = QLocale());
    static QString timeText(const QDateTime &when, const QLocale &locale = QLocale());

    // <program folder>/Logging/<yyyy>/<mm>
    static QString monthFolder(const QString &programFolder, const QDate &date);
    // The default logging file of a moment: <month folder>/<y>_<m>_<d>_<h>_<min>_<s>.csv, the
    // numbers without leading zeros.
    static QString defaultPath(const QString &programFolder, const QDateTime &now);
    // Makes Logging, the year and the month folder under the program folder, each only when
    // no file or folder of that name is there yet. True when all three are folders.
    static bool makeFolders(const QString &programFolder, const QDate &date);

    enum class Mode { Append, Replace };
    // Writes the bytes as a whole (Append: at the end, the file made when missing; Replace: as
    // the file's new content) and has them on the disk before it returns. A write that fails
    // leaves the file as it was, so the file only ever holds whole lines.
    static FileWriteResult write(const QString &path, const QByteArray &bytes, Mode mode);
};

} // namespace zdk
