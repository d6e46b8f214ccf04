// The operator's side of the setting files, shared by the windows that save and load them
// (per-channel and all-channel windows, the All-channels tab): the file dialogs (opening in
// Setdata under the program folder, filter *.dat, default extension dat), the question
// before an existing file is replaced, and the messages of a refused or failed file.
// Every question goes through Prompt.
#pragma once

#include "SettingFile.h"

#include <QString>
#include <QVector>
#include <functional>
#include <initializer_list>

class QPushButton;
class QWidget;

namespace zdk {

// String-table texts that both setting-file windows show.
namespace SettingFileText {
constexpr int Exit = 767;     // "Exit"
constexpr int Save = 781;     // "Save-->"
constexpr int Load = 782;     // "Load<--"
constexpr int ATSave = 506;   // a channel to save is auto-tuning
constexpr int Changing = 453; // "Data is being changed now." (status-bar panel 4)
} // namespace SettingFileText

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

    // The window's button array Command1(0..): one button per text ID (caption from the string
    // table, object name "Command1_<index>"), each click calling onClick(index).
    static QVector<QPushButton *> commandButtons(QWidget *parent, std::initializer_list<int> textIds,
                                                 const std::function<void(int)> &onClick);

    // Refuses a new transfer while a series of channels is being handed to the engine
    // (Req_busy set, or a window handing one over): a post now would take that series' place.
    // True when refused.
    static bool refuseWhileBusy(QWidget *parent, bool busy);

    // Before a load: refuses while a series runs (as refuseWhileBusy), then asks the overtype
    // question questionId (Yes and No, exclamation mark). True when the load may go on.
    static bool confirmLoad(QWidget *parent, bool busy, int questionId);
};

} // namespace zdk
