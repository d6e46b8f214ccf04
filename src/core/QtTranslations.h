// Qt's own texts in the interface language: the standard buttons of message boxes ("Yes",
// "No", "Cancel"), the file, colour and print dialogs, the serial port's error texts. They come
// from Qt's translation catalogues in the Qt installation's translations folder (Debian:
// qt6-translations-l10n), chosen by the same language as the string tables.
#pragma once

#include <QList>
#include <QString>

class QTranslator;

namespace zdk {

// Installs the catalogues of the Qt modules the program uses for language(), from folder (the
// Qt installation's translations folder when empty); call after initLanguage(). English needs
// none. A catalogue that is missing or unreadable is reported on the log and left out: those
// texts stay English. Each one installed is named on the log. Returns the catalogues
// installed, owned by the application object (deleting one uninstalls it).
QList<QTranslator *> installQtTranslations(const QString &folder = {});

} // namespace zdk
