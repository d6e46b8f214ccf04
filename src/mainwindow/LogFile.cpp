/*
 * Forms the CSV text of a log and the folders and name it is stored under. headerBlock and
 * recordLine both build their columns with fieldLine, so headings and values share one quoting and
 * the same order: date, time, then channels. makeFolders creates the folders that monthFolder
 * names, and write either adds to a file or replaces it.
 */
#include "LogFile.h"

#include "StringTable.h"

#include <QDir>
#include <QFileInfo>

namespace zdk {

namespace {
constexpr int kTitleId = 556;
constexpr int kDateHeadingId = 557;
constexpr int kTimeHeadingId = 558;
constexpr char kLineEnd[] = "\r\n";

// Every field followed by a comma, then the line end.
QByteArray fieldLine(const QStringList &fields) {
    QString line;
    for (const QString &f : fields) {
        // The last field gets a comma as well, so the fields a and b give "a","b", and then the
        // line end.
        line += LogFile::field(f);
        line += QLatin1Char(',');
    }
    return line.toUtf8() + kLineEnd;
}

bool makeFolder(const QDir &parent, const QString &name) {
    // exists is also true for a plain file of that name, so the result is checked to be a folder
    // before it counts as success.
    if (!parent.exists(name) && !parent.mkdir(name))
        return false;
    return QFileInfo(parent.filePath(name)).isDir();
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
QString fourDigits(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}
} // namespace

QString LogFile::field(const QString &text) {
    QString quoted = text;
    // A quote inside a field is doubled, as CSV readers expect: 5" pipe becomes "5"" pipe".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString LogFile::columnName(const QString &name) {
    int units = 0;
    // The limit counts characters, while QString counts UTF-16 units. A surrogate pair is one
    // character of two units, so the cut never splits it; a pair followed by a plain letter is two
    // characters but three units.
    for (int chars = 0; chars < kNameChars && units < name.size(); ++chars)
        units += name.at(units).isHighSurrogate() && units + 1 < name.size() ? 2 : 1;
    return name.left(units);
}

QByteArray LogFile::headerBlock(const QStringList &names) {
    QStringList columns{LoadResString(kDateHeadingId), LoadResString(kTimeHeadingId)};
    for (const QString &n : names)
        columns << columnName(n);
    // The title stands alone on its line and, unlike the column lines, has no comma after it.
    return field(LoadResString(kTitleId)).toUtf8() + kLineEnd + fieldLine(columns);
}

QByteArray LogFile::recordLine(const QDateTime &when, const QStringList &values, const QLocale &locale) {
    return fieldLine(QStringList{dateText(when, locale), timeText(when, locale)} + values);
}

QString LogFile::dateText(const QDateTime &when, const QLocale &locale) {
    return locale.toString(when.date(), QLocale::ShortFormat);
}

// The locale's long time form without its time-zone field: the records carry the wall-clock
// time as the operator reads it, and a zone name would only spoil the column for spreadsheets.
static QString withoutZone(const QString &format) {
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        // Text between apostrophes in a time format is literal, so a t inside it is kept. Outside,
        // h:mm:ss AP t loses the t, and simplified then removes the space left at the end.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.simplified();
}

QString LogFile::timeText(const QDateTime &when, const QLocale &locale) {
    return locale.toString(when.time(), withoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString LogFile::monthFolder(const QString &programFolder, const QDate &date) {
    // Month and year are padded, so March 2024 gives Logging/2024/03.
    return QDir(programFolder)
        .filePath(QStringLiteral("Logging/%1/%2").arg(fourDigits(date.year()), twoDigits(date.month())));
}

QString LogFile::defaultPath(const QString &programFolder, const QDateTime &now) {
    const QDate d = now.date();
    const QTime t = now.time();
    // The name's parts are not padded: 5 March 2024 at 09:07:02 gives 2024_3_5_9_7_2.csv. Two logs
    // started in the same second get the same name.
    const QString name = QStringLiteral("%1_%2_%3_%4_%5_%6.csv")
                             .arg(d.year())
                             .arg(d.month())
                             .arg(d.day())
                             .arg(t.hour())
                             .arg(t.minute())
                             .arg(t.second());
    return QDir(monthFolder(programFolder, d)).filePath(name);
}

bool LogFile::makeFolders(const QString &programFolder, const QDate &date) {
    const QDir root(programFolder);
    const QString year = fourDigits(date.year());
    // mkdir makes one level at a time, so each parent must come first; the chain stops at the
    // first folder that fails.
    return makeFolder(root, QStringLiteral("Logging")) &&
           makeFolder(QDir(root.filePath(QStringLiteral("Logging"))), year) &&
           makeFolder(QDir(root.filePath(QStringLiteral("Logging/") + year)), twoDigits(date.month()));
}

FileWriteResult LogFile::write(const QString &path, const QByteArray &bytes, Mode mode) {
    return mode == Mode::Append ? DurableFile::append(path, bytes) : DurableFile::replace(path, bytes);
}

} // namespace zdk
