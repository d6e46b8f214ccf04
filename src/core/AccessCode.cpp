/*
 * Finds, reads and checks the access code. load() picks a candidate file, fromFile() turns its
 * content into a status, and fromText() applies the same check to text given directly. The code is
 * stored only after isValid() has accepted it, so it stays empty with any status other than Ok.
 * problemText() turns the status into the operator's message.
 */
#include "AccessCode.h"

#include "MessageIds.h"
#include "RegularFile.h"
#include "StringTable.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace zdk {

namespace {
constexpr qint64 kMaxFileBytes = 4096; // a longer file is not an access-code file
}

QStringList AccessCode::candidatePaths() {
    const QString fromEnv = qEnvironmentVariable("ZDK480_ACCESS_CODE_FILE");
    // A variable that is set but empty counts as not set, so the two standard places are tried.
    if (!fromEnv.isEmpty())
        return {fromEnv};
    return {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/zdk480/access-code"),
            QStringLiteral("/etc/zdk480/access-code")};
}

AccessCode AccessCode::load() {
    const QStringList paths = candidatePaths();
    // The first existing file decides, even when its content turns out invalid; later candidates
    // are not a fallback.
    for (const QString &p : paths)
        if (QFileInfo::exists(p))
            return fromFile(p);
    AccessCode none;
    none.file = paths.value(0);
    return none;
}

AccessCode AccessCode::fromFile(const QString &path) {
    AccessCode result;
    result.file = path;
    const FileBytes f = RegularFile::read(path, kMaxFileBytes);
    switch (f.status) {
    // Still possible after the check in load(), as the file can vanish in between.
    case FileBytes::Status::Missing:
        result.st = Status::Missing;
        return result;
    case FileBytes::Status::NotRegular:
    case FileBytes::Status::Failed:
        result.st = Status::Unreadable;
        result.reason = f.reason;
        return result;
    case FileBytes::Status::TooLarge: // a longer file is not an access-code file
        result.st = Status::Invalid;
        return result;
    case FileBytes::Status::Ok:
        break;
    }
    // Assumed until a line proves valid, so a file with nothing but blanks and comments ends as
    // Invalid.
    result.st = Status::Invalid;
    for (const QByteArray &raw : f.bytes.split('\n')) {
        // Trimming also removes the CR of a file with CR LF line ends.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (isValid(line)) {
            result.st = Status::Ok;
            result.code = line.toUpper();
        }
        // Only the first line with content counts: a valid code below a malformed one is not
        // reached.
        break;
    }
    return result;
}

AccessCode AccessCode::fromText(const QString &text) {
    AccessCode result;
    const QString t = text.trimmed();
    result.st = isValid(t) ? Status::Ok : Status::Invalid;
    if (result.st == Status::Ok)
        result.code = t.toUpper();
    return result;
}

bool AccessCode::isValid(const QString &text) {
    if (text.size() != 4)
        return false;
    // Plain ASCII ranges, since QChar::isDigit would also accept digits of other scripts.
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

QString AccessCode::problemText() const {
    switch (st) {
    case Status::Ok: return {};
    case Status::Invalid: return LoadResString(MsgId::AccessCodeInvalid).arg(file);
    case Status::Unreadable:
        return LoadResString(MsgId::FileCannotBeRead).arg(file, reason);
    case Status::Missing:
    default:
        return LoadResString(MsgId::AccessCodeMissing).arg(candidatePaths().join(QStringLiteral(", ")));
    }
}

} // namespace zdk
