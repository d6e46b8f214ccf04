// The operator's help: QRAZDK07T_E for the English user interface, QRAZDK07T_J otherwise. The
// help files are installed beside the program, not built with it; they are looked for as
// HTML or PDF under a few folders and shown by the desktop's viewer.
#pragma once

#include <QString>
#include <QStringList>

namespace zdk {

class HelpFile {
public:
    // "QRAZDK07T_E" when string 2 of the table in use is the English table's text of
    // string 2 (letter case included), else "QRAZDK07T_J".
    static QString baseName();
    // Where an installed help file may lie, in the order they are searched: the program
    // folder's "help" folder, the program's own folder and its "help" folder, and
    // share/zdk480-monitor/help beside the program's bin folder.
    static QStringList defaultFolders();
    // The first existing file baseName + ".html", ".htm" or ".pdf" in the folders, as an
    // absolute path; empty when there is none.
    static QString find(const QString &baseName, const QStringList &folders);
    // The message shown when the help file is not installed or cannot be opened.
    static QString notFoundText(const QString &baseName);
    static QString notOpenedText(const QString &path);
};

} // namespace zdk
