// The per-user settings store: text values under application "VELMOR DRAVIX", section
// "ZDK-480 Monitor". Value names compare without regard to case; a missing value yields
// the caller's default. Backed by an INI file in the user's configuration folder
// (XDG_CONFIG_HOME moves it).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace zdk {

class SettingsStore {
public:
    // file empty: the user's store. A path: that INI file (tests, tools).
    explicit SettingsStore(const QString &file = {});
    ~SettingsStore();

    QString get(const QString &name, const QString &defaultValue = {}) const;
    void set(const QString &name, const QString &value);
    bool contains(const QString &name) const;
    void remove(const QString &name);
    QStringList names() const;
    void sync();
    QString fileName() const;

    static constexpr const char *kApplication = "VELMOR DRAVIX";
    static constexpr const char *kSection = "ZDK-480 Monitor";

private:
    QString storedName(const QString &name) const;
    std::unique_ptr<QSettings> s;
};

} // namespace zdk
