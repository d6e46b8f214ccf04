/*
 * Chooses the help file's name by language, searches a list of folders for it and words the
 * messages for a failed search or opening.
 */
#include "HelpFile.h"

#include "MessageIds.h"
#include "ProgramFolder.h"
#include "StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zdk {

QString HelpFile::baseName() {
    // The language in use is recognised by its text: string 2 is loaded from the current table and
    // from the English one, and equal texts mean English.
    const bool english = LoadResString(2) == LoadResString(2, Language::English);
    return english ? QStringLiteral("QRAZDK07T_E") : QStringLiteral("QRAZDK07T_J");
}

QStringList HelpFile::defaultFolders() {
    const QString bin = QCoreApplication::applicationDirPath();
    return {QDir(programFolder()).filePath(QStringLiteral("help")), bin,
            QDir(bin).filePath(QStringLiteral("help")),
            QDir::cleanPath(bin + QStringLiteral("/../share/") + QString::fromLatin1(kAppFolderName) +
                            QStringLiteral("/help"))};
}

QString HelpFile::find(const QString &name, const QStringList &folders) {
    static const char *const suffixes[] = {".html", ".htm", ".pdf"};
    // Folder order outranks suffix order: a .pdf in the first folder wins over an .html in the
    // second.
    for (const QString &folder : folders) {
        // An empty path would make QDir search the current directory.
        if (folder.isEmpty())
            continue;
        for (const char *suffix : suffixes) {
            const QFileInfo file(QDir(folder).filePath(name + QLatin1String(suffix)));
            // A directory of that name or an unreadable file is passed over and the search goes
            // on.
            if (file.isFile() && file.isReadable())
                return file.absoluteFilePath();
        }
    }
    return {};
}

QString HelpFile::notFoundText(const QString &name) {
    return LoadResString(MsgId::HelpNotInstalled).arg(name);
}

QString HelpFile::notOpenedText(const QString &path) {
    return LoadResString(MsgId::HelpNotOpened).arg(path);
}

} // namespace zdk
