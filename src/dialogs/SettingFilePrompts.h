// The operator's side of the setting files, shared by the windows that save and load them
// (per-channel and all-channel windows, the All-channels tab): the file dialogs (opening in
// Setdata under the program folder, filter *.dat, default extension dat), the question
// before an existing file is replaced, and the messages of a refused or failed file.
// Every question goes through Prompt.
#pragma once

#include "SettingFile.h"

#include <QString>

class QWidget;

namespace zdk {

class SettingFilePrompts {
public:
    SettingFilePrompts() = delete;

    // The file to save to, absolute. Empty when the operator cancelled the dialog, or chose an
    // existing file and answered No to "The same file name exists. Do you want to
    // overwrite?" (then "Designate a new file name." has been shown).
    static QString askSavePath(QWidget *parent);
    // The file to load, absolute; empty when the operator cancelled.
    static QString askOpenPath(QWidget *parent);

    // Writes the blocks; a failure is told to the operator (with the reason) and gives false.
    static bool write(QWidget *parent, const QString &path, const QVector<SettingBlock> &blocks);

    // A refusal: the string-table text textId, then the detail on a line of its own.
    static void refuse(QWidget *parent, int textId, const QString &detail = {});

    // Refuses a new transfer while a series of channels is being handed to the engine
    // (Req_busy set): a post now would take that series' place. True when refused.
    static bool refuseWhileBusy(QWidget *parent, int reqBusy);
};

} // namespace zdk
