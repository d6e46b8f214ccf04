// The one road through which the program asks the operator something outside its own windows:
// message boxes, file open/save dialogs, the colour dialog and the beep. Every caller goes
// through Prompt; nobody creates a QMessageBox, QFileDialog or QColorDialog or calls
// QApplication::beep() directly.
//
// Tests install a PromptHandler (see ScriptedPrompt) that records every question and answers
// it from a script without showing anything.
#pragma once

#include "CoreUi.h" // MsgButtons, MsgIcon, MsgResult

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace zdk {

// A message box as it is about to be shown. The title is already resolved (a box given no
// title of its own shows the application title).
struct MessageQuery {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

// A file open or save dialog.
struct FileQuery {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString caption;       // window title; empty: the platform's
    QString directory;     // initial folder
    QString fileName;      // proposed file name (relative to directory, or absolute)
    QString filter;        // e.g. "Text files (*.txt);;All files (*)"
    QString defaultSuffix; // added when the operator types a name without one, e.g. "txt"
};

// The colour dialog.
struct ColorQuery {
    QColor initial;
    QString title; // empty: the platform's
};

// Answers the questions. The default handler shows the real dialogs.
class PromptHandler {
public:
    virtual ~PromptHandler() = default;
    virtual MsgResult message(QWidget *parent, const MessageQuery &query) = 0;
    // The chosen absolute path; empty when the operator cancelled.
    virtual QString file(QWidget *parent, const FileQuery &query) = 0;
    // The chosen colour; nullopt when the operator cancelled.
    virtual std::optional<QColor> color(QWidget *parent, const ColorQuery &query) = 0;
    virtual void beep() = 0;
};

class Prompt {
public:
    Prompt() = delete;

    // A message box. title empty: the application title (applicationTitle()).
    static MsgResult message(QWidget *parent, const QString &text, const QString &title = {},
                             MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
    // A refusal: the application title, an OK button only, no icon.
    static void refusal(QWidget *parent, const QString &text);
    static QString openFile(QWidget *parent, const FileQuery &query);
    static QString saveFile(QWidget *parent, const FileQuery &query);
    static std::optional<QColor> color(QWidget *parent, const QColor &initial, const QString &title = {});
    static void beep();

    // The program is ending. Called on its end path right before QCoreApplication::exit, which
    // is what makes a box or dialog still open return (it leaves every running event loop).
    // From then on the answer of a question that was open counts as dismissed, whatever it
    // was (a message box its No, Cancel or OK, a file or colour dialog cancelled), and every
    // later question returns at once with that answer, showing nothing. The program's own
    // modal windows (the printer choice, the print system's password question) look at
    // questionsEnded() and do not open.
    static void endQuestions();
    static bool questionsEnded();

    // The title a message box shows when it has none of its own.
    static QString applicationTitle();

    // Installs a handler (nullptr: the real dialogs again); returns the one it replaces.
    static PromptHandler *setHandler(PromptHandler *handler);
    static PromptHandler *handler();
};

} // namespace zdk
