/*
 * Finds the program's per-user data folder and makes it, missing parents included, before
 * returning its path.
 */
#include "ProgramFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace zdk {

QString programFolder() {
    QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty base would resolve against the current directory.
    if (home.isEmpty())
        home = QDir::home().absoluteFilePath(QStringLiteral(".local/share"));
    const QString folder = QDir(QDir(home).absoluteFilePath(QLatin1String(kAppFolderName))).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

} // namespace zdk
