/*
 * Answers prompts without a dialog: each request is written to standard error, held in a nested
 * event loop in wait mode, then given a fixed reply. The constructor puts the object in place as
 * Prompt's handler and the destructor puts the former one back, so nested instances must go in
 * reverse order of creation.
 */
#include "HeadlessPrompt.h"

#include <QEventLoop>
#include <cstdio>

namespace zdk {

namespace {
void report(const char *kind, const QString &first, const QString &second = {}) {
    // Null means no second part; an empty but non-null text still prints its colon.
    if (second.isNull())
        std::fprintf(stderr, "zdk480-monitor: %s: %s\n", kind, qUtf8Printable(first));
    else
        std::fprintf(stderr, "zdk480-monitor: %s: %s: %s\n", kind, qUtf8Printable(first), qUtf8Printable(second));
    std::fflush(stderr);
}
} // namespace

std::unique_ptr<HeadlessPrompt> HeadlessPrompt::fromEnvironment() {
    const QString mode = qEnvironmentVariable("ZDK_AUTO_ANSWER");
    if (mode != QLatin1String("1") && mode != QLatin1String("wait"))
        return nullptr;
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<HeadlessPrompt>(new HeadlessPrompt(mode == QLatin1String("wait")));
}

HeadlessPrompt::HeadlessPrompt(bool wait) : wait(wait) { previous = Prompt::setHandler(this); }

HeadlessPrompt::~HeadlessPrompt() { Prompt::setHandler(previous); }

// Like a dialog's own event loop: it returns when the program ends.
void HeadlessPrompt::waitForEnd() const {
    if (wait)
        QEventLoop().exec();
}

MsgResult HeadlessPrompt::message(QWidget *, const MessageQuery &query) {
    report("message", query.title, query.text);
    waitForEnd();
    return query.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
}

QString HeadlessPrompt::file(QWidget *, const FileQuery &query) {
    report("file", query.caption);
    waitForEnd();
    return {};
}

std::optional<QColor> HeadlessPrompt::color(QWidget *, const ColorQuery &query) {
    report("colour", query.title);
    waitForEnd();
    return std::nullopt;
}

void HeadlessPrompt::beep() {}

} // namespace zdk
