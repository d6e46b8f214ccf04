#include "SettingsStore.h"

#include "RegularFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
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

// The settings code tells only that a write failed. Its way of writing is tried again
// without being carried out, so that the system gives the reason of the step that failed: a
// new file beside the store's file (a folder that takes no new file), then as many bytes as
// the file's new content can take (a full disk). (The settings code keeps its first error for
// good, so after a failure the reason found then stands.)
QString SettingsStore::writeFailureReason() const {
    if (QFileInfo(path_).isDir())
        return qt_error_string(EISDIR);
    QSaveFile probe(path_);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    const QByteArray filler(writtenSizeBound(), ' ');
    const bool written = probe.write(filler) == filler.size() && probe.flush();
    const QString reason = probe.errorString();
    probe.cancelWriting();
    if (!written)
        return reason;
    return writeProblem_.isEmpty() ? qt_error_string(EACCES) : writeProblem_;
}

// The most the settings code can write for the values: each name and text in the file's
// form, where an escaped character takes at most six bytes (%U3042), and never
// less than the file holds now.
qint64 SettingsStore::writtenSizeBound() const {
    constexpr qint64 kMostPerCharacter = 6;
    constexpr qint64 kSectionLine = 64; // [ZDK-480%20Monitor]
    constexpr qint64 kPerValue = 8;     // "=", quotes, the line end
    qint64 size = kSectionLine;
    for (const QString &name : s->childKeys())
        size += kMostPerCharacter * (name.size() + get(name).size()) + kPerValue;
    return std::max(size, QFileInfo(path_).size());
}

QString SettingsStore::fileName() const {
    return path_;
}

} // namespace zdk
