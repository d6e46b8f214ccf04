/*
 * Swaps itself into Prompt and puts the replaced handler back on destruction, so nested instances
 * must go in reverse order of creation; each question is recorded before it is answered.
 */
#include "ScriptedPrompt.h"

namespace zdk {

ScriptedPrompt::ScriptedPrompt() {
    previous = Prompt::setHandler(this);
}

ScriptedPrompt::~ScriptedPrompt() {
    Prompt::setHandler(previous);
}

QStringList ScriptedPrompt::messageTexts() const {
    QStringList texts;
    for (const MessageQuery &m : messages)
        texts << m.text;
    return texts;
}

void ScriptedPrompt::clear() {
    // Only the records go: scripted answers not yet used, and onMessage, stay in force.
    messages.clear();
    files.clear();
    colors.clear();
    beeps = 0;
    events.clear();
}

MsgResult ScriptedPrompt::message(QWidget *, const MessageQuery &query) {
    messages << query;
    events << QStringLiteral("message");
    // Runs before the script is looked at, so the hook can still add the answer to this very box.
    if (onMessage)
        onMessage(query);
    if (!messageAnswers.isEmpty())
        return messageAnswers.takeFirst();
    return query.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
}

QString ScriptedPrompt::file(QWidget *, const FileQuery &query) {
    files << query;
    events << QStringLiteral("file");
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

std::optional<QColor> ScriptedPrompt::color(QWidget *, const ColorQuery &query) {
    colors << query;
    events << QStringLiteral("color");
    return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.takeFirst();
}

void ScriptedPrompt::beep() {
    ++beeps;
    events << QStringLiteral("beep");
}

} // namespace zdk
