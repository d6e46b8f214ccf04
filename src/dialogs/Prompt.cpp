#include "Prompt.h"

#include "LineWait.h"
#include "StringTable.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace zdk {

namespace {

QMessageBox::Icon boxIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// The real dialogs.
class WidgetPrompt final : public PromptHandler {
public:
    MsgResult message(QWidget *parent, const MessageQuery &query) override {
        QMessageBox box(boxIcon(query.icon), query.title, query.text, boxButtons(query.buttons), parent);
        box.setTextFormat(Qt::PlainText); // paths and channel names shown as they are
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        default:
            break;
        }
        // A box with Ok / Cancel closed by its close box counts as Cancel (the escape button);
        // an OK-only box can only say Ok.
        return MsgResult::Ok;
    }

    QString file(QWidget *parent, const FileQuery &query) override {
        QFileDialog dialog(parent, query.caption, query.directory, query.filter);
        const bool save = query.mode == FileQuery::Mode::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The program asks its own overwrite question where one is due (setting files);
        // the logging file may be an existing file that is appended to.
        if (save)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!query.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(query.defaultSuffix);
        if (!query.fileName.isEmpty())
            dialog.selectFile(query.fileName);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QStringList chosen = dialog.selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.first();
    }

    std::optional<QColor> color(QWidget *parent, const ColorQuery &query) override {
        const QColor chosen = QColorDialog::getColor(query.initial, parent, query.title);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    }

    void beep() override { QApplication::beep(); }
};

WidgetPrompt widgetPrompt;
PromptHandler *current = &widgetPrompt;
bool ended = false;

// Asks, unless the program is ending: then, and when it ended while the question was open,
// the answer is the dismissed one.
template <typename Answer, typename Ask>
Answer unlessEnded(Answer dismissedAnswer, Ask ask) {
    if (ended)
        return dismissedAnswer;
    Answer answer = ask();
    return ended ? dismissedAnswer : answer;
}

QString fileQuery(QWidget *parent, FileQuery query, FileQuery::Mode mode) {
    query.mode = mode;
    return unlessEnded(QString(), [&] { return current->file(parent, query); });
}

// The answer of a box that was closed without a choice.
MsgResult dismissed(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::OkCancel:
        return MsgResult::Cancel;
    case MsgButtons::Ok:
        break;
    }
    return MsgResult::Ok;
}

} // namespace

MsgResult Prompt::message(QWidget *parent, const QString &text, const QString &title, MsgButtons buttons,
                          MsgIcon icon) {
    if (buttons == MsgButtons::Ok && LineWait::serving()) {
        // A notice raised while the engine waits on the line (a timer's, a report queued by
        // the tick): its own event loop would hold the tick up until the operator answers, so
        // it is shown after the tick (a parent deleted meanwhile drops it). Questions come
        // only from the operator's actions, which wait for the tick's end.
        LineWait::hold(parent, [owner = QPointer<QWidget>(parent), text, title, icon] {
            message(owner, text, title, MsgButtons::Ok, icon);
        });
        return MsgResult::Ok;
    }
    return unlessEnded(dismissed(buttons), [&] {
        return current->message(parent,
                                MessageQuery{text, title.isEmpty() ? applicationTitle() : title, buttons, icon});
    });
}

void Prompt::refusal(QWidget *parent, const QString &text) {
    message(parent, text);
}

QString Prompt::openFile(QWidget *parent, const FileQuery &query) {
    return fileQuery(parent, query, FileQuery::Mode::Open);
}

QString Prompt::saveFile(QWidget *parent, const FileQuery &query) {
    return fileQuery(parent, query, FileQuery::Mode::Save);
}

std::optional<QColor> Prompt::color(QWidget *parent, const QColor &initial, const QString &title) {
    return unlessEnded(std::optional<QColor>(), [&] { return current->color(parent, ColorQuery{initial, title}); });
}

void Prompt::endQuestions() {
    ended = true;
}

bool Prompt::questionsEnded() {
    return ended;
}

void Prompt::beep() {
    current->beep();
}

QString Prompt::applicationTitle() {
    // The program's own title (product code and release), the same in both languages; the
    // main window's caption, string-table text 1, is another text.
    return QStringLiteral("QRA-ZDK07T_R100");
}

PromptHandler *Prompt::setHandler(PromptHandler *handler) {
    PromptHandler *previous = current == &widgetPrompt ? nullptr : current;
    current = handler ? handler : &widgetPrompt;
    return previous;
}

PromptHandler *Prompt::handler() {
    return current == &widgetPrompt ? nullptr : current;
}

} // namespace zdk
