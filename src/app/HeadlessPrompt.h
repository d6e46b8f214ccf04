// Unattended runs (the end-to-end tests, a display-less check of the program): with the
// environment variable ZDK_AUTO_ANSWER set to 1, every message box is answered at once with
// its first button (OK, or Yes), file and colour dialogs are cancelled, and each box's
// title and text are written to standard error as
//     zdk480-monitor: message: <title>: <text>
// With ZDK_AUTO_ANSWER set to "wait", each box and dialog is written to standard error the same
// way as it opens (file dialogs as "file: <caption>") and stays open, as one the operator
// leaves unanswered, until the program ends.
// Without the variable nothing changes: the real dialogs are shown.
#pragma once

#include "Prompt.h"

#include <memory>

namespace zdk {

class HeadlessPrompt final : public PromptHandler {
public:
    // Installed while it lives; nullptr when the variable is not set.
    static std::unique_ptr<HeadlessPrompt> fromEnvironment();
    ~HeadlessPrompt() override;

    MsgResult message(QWidget *parent, const MessageQuery &query) override;
    QString file(QWidget *parent, const FileQuery &query) override;
    std::optional<QColor> color(QWidget *parent, const ColorQuery &query) override;
    void beep() override;

private:
    explicit HeadlessPrompt(bool wait);
    void waitForEnd() const;
    PromptHandler *previous = nullptr;
    bool wait = false;
};

} // namespace zdk
