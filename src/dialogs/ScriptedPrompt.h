// A PromptHandler for tests: installs itself while it lives, shows nothing, records every
// question in the order asked and answers from scripts.
//
//     ScriptedPrompt prompt;                    // installed until the end of the scope
//     prompt.messageAnswers << MsgResult::No;   // the next message box answers No
//     ... run the code ...
//     QCOMPARE(prompt.messages.size(), 1);
//     QCOMPARE(prompt.events, QStringList({"message", "beep"}));
//
// Without a scripted answer a message box answers its first button (Ok, or Yes), and file and
// colour dialogs are cancelled.
#pragma once

#include "Prompt.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace zdk {

class ScriptedPrompt final : public PromptHandler {
public:
    ScriptedPrompt();
    ~ScriptedPrompt() override;
    ScriptedPrompt(const ScriptedPrompt &) = delete;
    ScriptedPrompt &operator=(const ScriptedPrompt &) = delete;

    // What was asked.
    QList<MessageQuery> messages;
    QList<FileQuery> files;
    QList<ColorQuery> colors;
    int beeps = 0;
    // Every question and beep in order: "message", "file", "color", "beep".
    QStringList events;

    // Answers, consumed from the front.
    QList<MsgResult> messageAnswers;
    QStringList fileAnswers; // an empty string answers "cancelled"
    QList<std::optional<QColor>> colorAnswers;
    // Runs when a message box is asked, before it is answered (to look at the state then).
    std::function<void(const MessageQuery &)> onMessage;

    // The texts of the message boxes asked so far.
    QStringList messageTexts() const;
    void clear();

    MsgResult message(QWidget *parent, const MessageQuery &query) override;
    QString file(QWidget *parent, const FileQuery &query) override;
    std::optional<QColor> color(QWidget *parent, const ColorQuery &query) override;
    void beep() override;

private:
    PromptHandler *previous = nullptr;
};

} // namespace zdk
