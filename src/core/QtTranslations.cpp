/*
 * Loads Qt's Japanese catalogues into the running application, which must exist before the call;
 * for English it returns an empty list before looking at the folder.
 */
#include "QtTranslations.h"

#include "StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace zdk {

QList<QTranslator *> installQtTranslations(const QString &folder) {
    QList<QTranslator *> installed;
    if (language() == Language::English)
        return installed;
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // The base modules (widgets, dialogs, printing) and the serial port, in Japanese: the one
    // language besides English.
    for (const char *module : {"qtbase", "qtserialport"}) {
        // For example, "qtbase" becomes qtbase_ja.qm inside the folder.
        const QString path = QDir(dir).filePath(QLatin1String(module) + QStringLiteral("_ja.qm"));
        auto *translator = new QTranslator(QCoreApplication::instance());
        // Loading comes first: a translator that failed to load is not installed.
        if (!translator->load(path) || !QCoreApplication::installTranslator(translator)) {
            qWarning("Qt's own texts stay English: %s cannot be read", qPrintable(path));
            // Its parent would otherwise keep the unused object until the application ends.
            delete translator;
            continue;
        }
        qInfo("Qt's own texts from %s", qPrintable(path));
        installed << translator;
    }
    return installed;
}

} // namespace zdk
