// An isolated home for one run of the built monitor: its own data, configuration and runtime
// folders in a temporary directory, so a test never touches the user's preferences or files.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zdk {

struct MonitorHome {
    QTemporaryDir dir;

    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }
    QString dataDir() const { return dir.filePath(QStringLiteral("data")); }
    QString configDir() const { return dir.filePath(QStringLiteral("config")); }
    QString iniPath() const { return configDir() + QStringLiteral("/VELMOR DRAVIX.ini"); }
    QString programFolder() const { return dataDir() + QStringLiteral("/zdk480-monitor"); }

    // The built monitor ($ZDK_MONITOR) and the simulator ($ZDK_SIM) are there to run.
    static bool programsBuilt() {
        return QFileInfo(qEnvironmentVariable("ZDK_MONITOR")).isExecutable() &&
               QFileInfo(qEnvironmentVariable("ZDK_SIM")).isExecutable();
    }
    // The data, configuration and runtime folders (the runtime folder private to the user),
    // and these others below the home. False when one cannot be made.
    bool makeFolders(const QStringList &others = {}) const {
        for (const QString &d : QStringList{QStringLiteral("data"), QStringLiteral("config")} + others)
            if (!QDir(path()).mkpath(d))
                return false;
        return QDir(path()).mkpath(QStringLiteral("runtime")) &&
               QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner |
                                                                                  QFileDevice::WriteOwner |
                                                                                  QFileDevice::ExeOwner);
    }

    // The monitor's environment: offscreen, every message box answered with its first button.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataDir());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZDK_AUTO_ANSWER"), QStringLiteral("1"));
        env.remove(QStringLiteral("ZDK480_ACCESS_CODE_FILE"));
        return env;
    }
};

} // namespace zdk
