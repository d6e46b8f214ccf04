#include "AccessCode.h"

#include "MessageIds.h"
#include "StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zdk {

namespace {
constexpr qint64 kMaxFileBytes = 4096; // a longer file is not an access-code file
}

QStringList AccessCode::candidatePaths() {
    const QString fromEnv = qEnvironmentVariable("ZDK480_ACCESS_CODE_FILE");
    if (!fromEnv.isEmpty())
        return {fromEnv};
    return {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/zdk480/access-code"),
            QStringLiteral("/etc/zdk480/access-code")};
}

AccessCode AccessCode::load() {
    const QStringList paths = candidatePaths();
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.st = QFileInfo::exists(path) ? Status::Invalid : Status::Missing;
        return result;
    }
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    result.st = Status::Invalid;
    if (bytes.size() > kMaxFileBytes)
        return result;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (isValid(line)) {
            result.st = Status::Ok;
            result.code = line.toUpper();
        }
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
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

QString AccessCode::problemText() const {
    switch (st) {
    case Status::Ok: return {};
    case Status::Invalid: return LoadResString(MsgId::AccessCodeInvalid).arg(file);
    case Status::Missing:
    default:
        return LoadResString(MsgId::AccessCodeMissing).arg(candidatePaths().join(QStringLiteral(", ")));
    }
}

} // namespace zdk
