#include "SettingsStore.h"

#include <QSettings>

namespace zdk {

SettingsStore::SettingsStore(const QString &file) {
    if (file.isEmpty())
        s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                        QString::fromLatin1(kApplication));
    else
        s = std::make_unique<QSettings>(file, QSettings::IniFormat);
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
    // A list or other non-text value is not a valid text value: treat it as missing.
    if (!v.canConvert<QString>() || v.typeId() == QMetaType::QStringList)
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

void SettingsStore::sync() { s->sync(); }

QString SettingsStore::fileName() const { return s->fileName(); }

} // namespace zdk
