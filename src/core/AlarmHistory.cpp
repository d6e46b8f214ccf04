/*
 * Turns changes in the channels' status words into history entries and clears the auto-tuning item
 * when tuning ends. AlarmChk compares a status word with the remembered flags and calls
 * History_Write for each alarm that changed; other code can call History_Write directly. An entry
 * goes to the grid, then to the in-memory ring, then to the file. createFile must run first for
 * the file part to work, because it sets the name that appendToFile needs.
 */
#include "AlarmHistory.h"

#include "ChannelNames.h"
#include "CoreUi.h"
#include "DurableFile.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QDir>
#include <array>

namespace zdk {

namespace {

// The six alarm bits in the order their entries are written.
struct AlarmKind {
    const char *kind;
    int bit;
    // A pointer to member, so one loop in AlarmChk can read and set a different flag for each
    // table row.
    int16_t AlmFlags::*flag;
    int onId, offId;
};
// When several alarms change in one status word, their entries follow this order. message() uses
// the same table to find the text IDs.
constexpr std::array<AlarmKind, 6> kAlarmKinds = {{
    {"Alarm1", StatAlarm1, &AlmFlags::Alarm1, 400, 401},
    {"Alarm2", StatAlarm2, &AlmFlags::Alarm2, 402, 403},
    {"HB", StatHeaterBurnout, &AlmFlags::HB, 404, 405},
    {"LP", StatLoopBreak, &AlmFlags::LP, 406, 407},
    {"UPS", StatOverscale, &AlmFlags::UPS, 408, 409},
    {"DOWNS", StatUnderscale, &AlmFlags::DOWNS, 410, 411},
}};

constexpr int kNakId = 412;
constexpr int kChecksumId = 413;
constexpr int kWriteFailedId = 414;
constexpr int kCommErrorId = 415;
constexpr int kCommReleasedId = 416;

QString quoted(QString field) {
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // The pair is replaced before the single characters, so a CR LF becomes one blank instead of
    // two.
    field.replace(QLatin1String("\r\n"), QStringLiteral(" "));
    field.replace(QLatin1Char('\r'), QLatin1Char(' '));
    field.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

} // namespace

AlarmHistory::AlarmHistory(SharedTables &tables, CoreUi &ui, ChannelNames &names)
    : t(tables), ui(ui), names(names), now([] { return QDateTime::currentDateTime(); }) {}

// The function must be callable: History_Write calls it for every entry, and an empty
// std::function would throw there.
void AlarmHistory::setClock(std::function<QDateTime()> clock) { now = std::move(clock); }

// Reacts to changes, not to levels: a flag is 0 while the alarm is off and -1 while it is on. An
// alarm present in three status words in a row gives one entry, at the first of them.
void AlarmHistory::AlarmChk(int ch) {
    if (ch < 0 || ch >= kChannels)
        return;
    // The cast keeps a set top bit from being sign-extended: -32768 becomes 32768, with no higher
    // bits set.
    const int s = static_cast<uint16_t>(t.Stat_data[ch]);
    AlmFlags &f = t.Alarm_prev[ch];
    for (const AlarmKind &k : kAlarmKinds) {
        int16_t &flag = f.*(k.flag);
        if ((s & k.bit) && flag == 0) {
            flag = -1;
            History_Write(QLatin1String(k.kind), ch, -1);
        } else if (!(s & k.bit) && flag == -1) {
            flag = 0;
            History_Write(QLatin1String(k.kind), ch, 0);
        }
    }
    // The start of auto-tuning is only remembered, so that its end can be recognised later.
    if ((s & StatATRunning) && f.AT == 0) {
        f.AT = -1;
    } else if (!(s & StatATRunning) && f.AT == -1) {
        f.AT = 0;
        // The instrument's status word says auto-tuning has ended: its AT item is 0.
        t.Para_data[ch][ItemAT] = 0;
        t.confirm(ch, ItemAT, 0);
    }
}

// The meaning of state depends on kind. State 0 with "Alarm1" gives 401, the alarm went, but with
// an empty kind it gives 415, the error began.
QString AlarmHistory::message(const QString &kind, int state) {
    for (const AlarmKind &k : kAlarmKinds)
        if (kind == QLatin1String(k.kind))
            return LoadResString(state == -1 ? k.onId : k.offId);
    if (kind == QLatin1String("NAK"))
        return LoadResString(kNakId);
    if (kind == QLatin1String("CHKSUM"))
        return LoadResString(kChecksumId);
    if (kind.isEmpty())
        return LoadResString(state == 0 ? kCommErrorId : kCommReleasedId);
    return {};
}

void AlarmHistory::History_Write(const QString &kind, int ch, int state) {
    // The clock is read once, so that date and time belong to the same instant even at midnight.
    const QDateTime stamp = now();
    HistLine line;
    line.Date = dateText(stamp.date());
    line.Time = timeText(stamp.time());
    line.Channel = names.name(ch);
    line.Contents = message(kind, state);

    int row = t.Hist_row;
    // Rows count from 1. A stored row outside the ring restarts at 1 instead of indexing past
    // Hist_data.
    if (row < 1 || row > kHistRows)
        row = 1;
    ui.historyGridSetRow(row, {line.Date, line.Time, line.Channel, line.Contents});
    t.Hist_data[row] = line;
    // Blanks the grid row after the newest entry, which separates it from the oldest ones once the
    // ring has wrapped. After the last ring row this is one row beyond the ring. Hist_data keeps
    // its old entry there.
    ui.historyGridSetRow(row + 1, {QString(), QString(), QString(), QString()});
    t.Hist_row = static_cast<int16_t>(row == kHistRows ? 1 : row + 1);

    // The date is left out of the line; in the file it stands in the header that createFile
    // writes.
    const FileWriteResult written = appendToFile(fileLine({line.Time, line.Channel, line.Contents}));
    if (written.ok) {
        failureShown = false;
    } else if (!failureShown) {
        failureShown = true;
        ui.postMessage(written.describe(LoadResString(kWriteFailedId)));
    }
}

// The line is on the disk when this returns, or the file is as it was before.
FileWriteResult AlarmHistory::appendToFile(const QByteArray &bytes) {
    // Counts as a failure, so without a file the first entry still posts the operator's message.
    if (histFile.isEmpty())
        return {false, QString(), QString()}; // no file made for this run
    return DurableFile::append(histFile, bytes);
}

bool AlarmHistory::createFile(const QDateTime &start, const QString &programFolder) {
    // The name is kept even when the header cannot be written, so later entries try the same file
    // again. Being absolute, it does not depend on later changes of the working directory.
    histFile = QDir(programFolder).absoluteFilePath(QStringLiteral("History/") + fileNameFor(start));
    const QByteArray header =
        fileLine({QStringLiteral("ZDK-480 Alarm history"), QStringLiteral("    Data  : "),
                  dateText(start.date())}) +
        fileLine({QStringLiteral("Time"), QStringLiteral("Channel"), QStringLiteral("Contain")});
    return appendToFile(header).ok;
}

QString AlarmHistory::fileNameFor(const QDateTime &start) {
    const QDate d = start.date();
    const QTime tm = start.time();
    return QStringLiteral("His_%1_%2_%3_%4_%5.txt")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(tm.hour())
        .arg(tm.minute());
}

QString AlarmHistory::dateText(const QDate &date) {
    return QStringLiteral("%1/%2/%3").arg(date.year(), 4, 10, QLatin1Char('0')).arg(date.month()).arg(date.day());
}

QString AlarmHistory::timeText(const QTime &time) {
    const int h = time.hour();
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 gives 1.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(h12)
        .arg(time.minute())
        .arg(time.second())
        .arg(h < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

QByteArray AlarmHistory::fileLine(const QStringList &fields) {
    QStringList q;
    q.reserve(fields.size());
    for (const QString &f : fields)
        q.append(quoted(f));
    return (q.join(QLatin1Char(',')) + QLatin1String("\r\n")).toUtf8();
}

} // namespace zdk
