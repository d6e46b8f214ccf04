// An isolated home for one run of the built monitor: its own data, configuration and runtime
// folders in a temporary directory, so a test never touches the user's preferences or files.
#pragma once

#include "SimProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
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

    // The built monitor ($ZDK_MONITOR) and the simulator are there to be run.
    static bool programsBuilt() {
        return QFileInfo(SimProcess::executable()).isExecutable() &&
               QFileInfo(qEnvironmentVariable("ZDK_MONITOR")).isExecutable();
    }

    // The folders of a run: data, config/zdk480 (the access-code file's) and a runtime folder
    // only the user may enter, as the session provides it.
    bool makeFolders() const {
        const QDir root(path());
        for (const char *d : {"data", "config/zdk480", "runtime"})
            if (!root.mkpath(QLatin1String(d)))
                return false;
        return QFile::setPermissions(filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner |
                                                                              QFileDevice::WriteOwner |
                                                                              QFileDevice::ExeOwner);
    }

    // The folders of a run and the installation's access-code file. False when any of it failed.
    bool prepare(const QByteArray &accessCode) const {
        if (!isValid() || !makeFolders())
            return false;
        QFile code(configDir() + QStringLiteral("/zdk480/access-code"));
        return code.open(QIODevice::WriteOnly) && code.write(accessCode + '\n') == accessCode.size() + 1;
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
