// Alarm detection and the alarm history. Every new status word of a channel is compared
// with the alarm bits last seen for it (Alarm_prev); each alarm that comes or goes becomes
// an entry. The engine adds entries of its own (refused exchanges, check-sum errors, start
// and end of a communication-error episode). Each entry goes to the history view's grid,
// to the in-memory ring of 100 rows (Hist_data / Hist_row) and, as one line, to the
// alarm-history file of this run: History/His_<y>_<m>_<d>_<h>_<n>.txt in the program
// folder, UTF-8, CR LF, every field in double quotes. A line is on the disk when its entry
// returns; a line that cannot be written whole leaves the file as it was (DurableFile), and
// the message names the file and the system's reason.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace zdk {

struct SharedTables;
class CoreUi;
class ChannelNames;
struct FileWriteResult;

class AlarmHistory {
public:
    AlarmHistory(SharedTables &tables, CoreUi &ui, ChannelNames &names);

    // Compares Stat_data(ch) with Alarm_prev(ch): alarm 1, alarm 2, heater burnout, loop
    // break, overscale, underscale each give an entry when they come or go; the end of
    // auto-tuning sets Para_data(ch, 11) to 0 without an entry.
    void AlarmChk(int ch);

    // Adds one entry. kind: "Alarm1", "Alarm2", "HB", "LP", "UPS", "DOWNS" (state -1 the
    // alarm came, any other the alarm went), "NAK", "CHKSUM", or empty (state 0 the
    // communication error began, any other it ended). Any other kind gives an empty message.
    void History_Write(const QString &kind, int ch, int state);

    // Creates this run's file in <programFolder>/History from the start time and writes
    // the two header lines. A file of that name from an earlier start in the same minute
    // keeps its lines: the new header lines are appended after them. Returns false when the
    // file could not be written (the entries then report the failure).
    bool createFile(const QDateTime &start, const QString &programFolder);

    // The file of this run (empty before createFile).
    QString Hist_file() const { return histFile; }

    // The clock of the entries and of the file name (tests set a fixed one).
    void setClock(std::function<QDateTime()> clock);

    // "His_2024_3_5_9_7.txt" for a start on 5 March 2024 at 09:07.
    static QString fileNameFor(const QDateTime &start);
    // "2024/3/5": four-digit year, month and day without leading zeros.
    static QString dateText(const QDate &date);
    // "1:5:9 PM" for 13:05:09: hour 1..12, minutes and seconds without leading zeros.
    static QString timeText(const QTime &time);
    // One file line: each field in double quotes (a double quote inside a field doubled,
    // line breaks inside a field turned into blanks), joined by commas, ended by CR LF,
    // UTF-8.
    static QByteArray fileLine(const QStringList &fields);
    // The message of an entry in the current language.
    static QString message(const QString &kind, int state);

private:
    FileWriteResult appendToFile(const QByteArray &bytes);

    SharedTables &t;
    CoreUi &ui;
    ChannelNames &names;
    std::function<QDateTime()> now;
    QString histFile;
    // A failing file gives one message, then none until a line is written again.
    bool failureShown = false;
};

} // namespace zdk
