// The per-user settings store: text values under application "VELMOR DRAVIX", section
// "ZDK-480 Monitor". Value names compare without regard to case; a missing value yields
// the caller's default. Backed by an INI file in the user's configuration folder
// (XDG_CONFIG_HOME moves it).
//
// The file is read only when it is a regular file of sensible size. One that exists but
// cannot be read (a folder, a FIFO, no access) is left alone: the store then starts empty and
// keeps this run's values in memory only, so the operator's file is never replaced by
// defaults; readProblem() tells why. A write that does not reach the file is told by sync().
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;
class QTemporaryDir;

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
    // Writes the values to the file. False when they could not be written; writeProblem()
    // then says why. Once a write has failed, the settings code reports that failure at every
    // later sync too: callers tell it once. A store that could not read its file at start
    // writes nothing (true).
    bool sync();
    QString fileName() const;

    // Empty, or the reason the file could not be read at start (the store then works in
    // memory only).
    QString readProblem() const { return readProblem_; }
    // The reason of the last failed sync().
    QString writeProblem() const { return writeProblem_; }

    // The user's store file: <configuration folder>/VELMOR DRAVIX.ini.
    static QString userFile();

    static constexpr const char *kApplication = "VELMOR DRAVIX";
    static constexpr const char *kSection = "ZDK-480 Monitor";

private:
    QString storedName(const QString &name) const;
    QString writeFailureReason() const;
    qint64 writtenSizeBound() const;

    QString path_;
    QString readProblem_;
    QString writeProblem_;
    std::unique_ptr<QTemporaryDir> memoryOnly_; // holds the stand-in file of a store in memory
    std::unique_ptr<QSettings> s;
};

} // namespace zdk
