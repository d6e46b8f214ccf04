#include "HeadlessPrompt.h"

#include <cstdio>

namespace zdk {

std::unique_ptr<HeadlessPrompt> HeadlessPrompt::fromEnvironment() {
    if (qEnvironmentVariable("ZDK_AUTO_ANSWER") != QLatin1String("1"))
        return nullptr;
    return std::unique_ptr<HeadlessPrompt>(new HeadlessPrompt);
}

HeadlessPrompt::HeadlessPrompt() { previous = Prompt::setHandler(this); }

HeadlessPrompt::~HeadlessPrompt() { Prompt::setHandler(previous); }

MsgResult HeadlessPrompt::message(QWidget *, const MessageQuery &query) {
    std::fprintf(stderr, "zdk480-monitor: message: %s: %s\n", qUtf8Printable(query.title),
                 qUtf8Printable(query.text));
    std::fflush(stderr);
    return query.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
}

QString HeadlessPrompt::file(QWidget *, const FileQuery &) { return {}; }

std::optional<QColor> HeadlessPrompt::color(QWidget *, const ColorQuery &) { return std::nullopt; }

void HeadlessPrompt::beep() {}

} // namespace zdk
