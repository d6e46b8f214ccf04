#include "HelpFile.h"

#include "ProgramFolder.h"
#include "StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zdk {

QString HelpFile::baseName() {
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
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        for (const char *suffix : suffixes) {
            const QFileInfo file(QDir(folder).filePath(name + QLatin1String(suffix)));
            if (file.isFile() && file.isReadable())
                return file.absoluteFilePath();
        }
    }
    return {};
}

QString HelpFile::notFoundText(const QString &name) {
    if (language() == Language::Japanese)
        return QStringLiteral("ヘルプファイル %1 がインストールされていません。").arg(name);
    return QStringLiteral("The help file %1 is not installed.").arg(name);
}

QString HelpFile::notOpenedText(const QString &path) {
    if (language() == Language::Japanese)
        return QStringLiteral("ヘルプファイル %1 を開けません。").arg(path);
    return QStringLiteral("The help file %1 could not be opened.").arg(path);
}

} // namespace zdk
