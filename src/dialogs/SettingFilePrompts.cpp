/*
 * Carries the operator's side of saving and loading setting files: asking for a path, confirming a
 * replacement, and reporting refusals and failures. A save runs askSavePath and then write; a load
 * runs confirmLoad before askOpenPath. An empty path or a false result tells the caller to stop,
 * and by then any message due has been shown. Nothing is kept between calls, so the caller passes
 * in the busy state each time.
 */
#include "SettingFilePrompts.h"

#include "DurableFile.h"
#include "MessageIds.h"
#include "Prompt.h"
#include "StringTable.h"

#include <QFileInfo>
#include <QPushButton>

namespace zdk {

namespace {
constexpr int kSameNameText = 507; // "The same file name exists. Do you want to overwrite?"
constexpr int kNewNameText = 508;  // "Designate a new file name."

// Both dialogs start from this one query, so saving and loading agree on folder, filter and
// suffix.
FileQuery settingFileQuery() {
    FileQuery q;
    q.directory = SettingFile::folder();
    q.filter = SettingFile::dialogFilter();
    q.defaultSuffix = SettingFile::defaultSuffix();
    return q;
}
} // namespace

QString SettingFilePrompts::askSavePath(QWidget *parent) {
    const QString path = Prompt::saveFile(parent, settingFileQuery());
    if (path.isEmpty())
        return {};
    // The replacement question comes before anything is written; answering No ends the save
    // instead of reopening the dialog, so the operator has to start it again.
    if (QFileInfo::exists(path)) {
        const MsgResult answer =
            Prompt::message(parent, LoadResString(kSameNameText), {}, MsgButtons::YesNo, MsgIcon::Question);
        if (answer != MsgResult::Yes) {
            Prompt::refusal(parent, LoadResString(kNewNameText));
            return {};
        }
    }
    return QFileInfo(path).absoluteFilePath();
}

QString SettingFilePrompts::askOpenPath(QWidget *parent) {
    const QString path = Prompt::openFile(parent, settingFileQuery());
    // The empty path is passed through unconverted, because callers test isEmpty() to recognise a
    // cancel.
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

bool SettingFilePrompts::write(QWidget *parent, const QString &path, const QVector<SettingBlock> &blocks) {
    const FileWriteResult written = SettingFile::write(path, blocks);
    if (!written.ok)
        Prompt::refusal(parent, written.describe(LoadResString(MsgId::FileNotWritten)));
    return written.ok;
}

void SettingFilePrompts::refuse(QWidget *parent, int textId, const QString &detail) {
    QString text = LoadResString(textId);
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    Prompt::refusal(parent, text);
}

// The buttons come back in the order of textIds, and that position is the index given to onClick.
// With {781, 782, 767}, Save is 0, Load is 1 and Exit is 2.
QVector<QPushButton *> SettingFilePrompts::commandButtons(QWidget *parent, std::initializer_list<int> textIds,
                                                          const std::function<void(int)> &onClick) {
    QVector<QPushButton *> made;
    for (int textId : textIds) {
        // Taken before the append, so the first button gets 0.
        const int index = static_cast<int>(made.size());
        auto *button = new QPushButton(LoadResString(textId), parent);
        button->setObjectName(QStringLiteral("Command1_%1").arg(index));
        // Inside a QDialog push buttons are auto-default, and Enter could then press one of them.
        button->setAutoDefault(false);
        // The callback is captured by copy because clicks arrive after this function has returned;
        // with parent as context, the connection ends when parent is destroyed.
        QObject::connect(button, &QPushButton::clicked, parent, [onClick, index] { onClick(index); });
        made.append(button);
    }
    return made;
}

bool SettingFilePrompts::refuseWhileBusy(QWidget *parent, bool busy) {
    if (!busy)
        return false;
    Prompt::refusal(parent, LoadResString(MsgId::SeriesBusy));
    return true;
}

// The busy flag is the caller's reading from before the question. A series may start while dialogs
// are open, so a caller tests again before handing over, as SubDisp_AllSaveLoad::load does.
bool SettingFilePrompts::confirmLoad(QWidget *parent, bool busy, int questionId) {
    if (refuseWhileBusy(parent, busy))
        return false;
    return Prompt::message(parent, LoadResString(questionId), {}, MsgButtons::YesNo, MsgIcon::Warning) ==
           MsgResult::Yes;
}

} // namespace zdk
