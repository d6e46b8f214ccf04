#include "SettingsStore.h"

#include "RegularFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>

namespace zdk {

namespace {
// The monitor's store holds some 230 short values; a file far larger is not one of it.
constexpr qint64 kLargestStore = 1 << 20;
} // namespace

QString SettingsStore::userFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           QString::fromLatin1(kApplication) + QStringLiteral(".ini");
}

SettingsStore::SettingsStore(const QString &file) : path_(file.isEmpty() ? userFile() : file) {
    // Looked at before the settings code opens it: that would wait on a FIFO for good.
    const FileBytes existing = RegularFile::read(path_, kLargestStore);
    if (existing.ok() || existing.status == FileBytes::Status::Missing) {
        s = std::make_unique<QSettings>(path_, QSettings::IniFormat);
    } else {
        readProblem_ = existing.reason;
        memoryOnly_ = std::make_unique<QTemporaryDir>();
        s = std::make_unique<QSettings>(memoryOnly_->filePath(QStringLiteral("store.ini")),
                                        QSettings::IniFormat);
    }
    s->beginGroup(QString::fromLatin1(kSection));
}

SettingsStore::~SettingsStore() {
    s->endGroup();
    s->sync();
}

QString SettingsStore::storedName(const QString &name) const {
    if (s->contains(name))
        return name;
    const QStringList keys = s->childKeys();
    for (const QString &k : keys)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return {};
}

QString SettingsStore::get(const QString &name, const QString &defaultValue) const {
    const QString key = storedName(name);
    if (key.isEmpty())
        return defaultValue;
    const QVariant v = s->value(key);
    // The settings file splits a text at its commas (Chname03=Line,x comes back as "Line" and
    // "x", blanks next to a comma dropped); joined again it is the text as stored.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    // Any other non-text value is not a valid text value: treat it as missing.
    if (!v.canConvert<QString>())
        return defaultValue;
    return v.toString();
}

void SettingsStore::set(const QString &name, const QString &value) {
    QString key = storedName(name);
    if (key.isEmpty())
        key = name;
    s->setValue(key, value);
}

bool SettingsStore::contains(const QString &name) const { return !storedName(name).isEmpty(); }

void SettingsStore::remove(const QString &name) {
    const QString key = storedName(name);
    if (!key.isEmpty())
        s->remove(key);
}

QStringList SettingsStore::names() const { return s->childKeys(); }

bool SettingsStore::sync() {
    s->sync();
    if (memoryOnly_ || s->status() == QSettings::NoError)
        return true;
    writeProblem_ = writeFailureReason();
    return false;
}

// The settings code tells only that a write failed: the same replacement of the file, tried
// without being carried out, gives the system's reason. (It keeps its first error for good,
// so after a failure the reason found then stands.)
QString SettingsStore::writeFailureReason() const {
    if (QFileInfo(path_).isDir())
        return qt_error_string(EISDIR);
    QSaveFile probe(path_);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.cancelWriting();
    return writeProblem_.isEmpty() ? qt_error_string(EACCES) : writeProblem_;
}

QString SettingsStore::fileName() const {
    return path_;
}

} // namespace zdk
