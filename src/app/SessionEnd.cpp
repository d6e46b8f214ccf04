#include "SessionEnd.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zdk {

namespace {
// The socket pair that carries a signal to the UI thread, made once and never closed: a
// signal can come on any thread at any moment until the process exits, and the handler
// must never write into a descriptor that was closed or has been given to another file.
int pipeEnds[2] = {-1, -1};

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

bool openPipe() {
    if (pipeEnds[0] >= 0)
        return true;
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) == 0;
}

void drainPipe() {
    char buffer[16];
    while (::read(pipeEnds[1], buffer, sizeof buffer) > 0) {
    }
}
} // namespace

SessionEnd::SessionEnd(std::function<void()> onEnd, QObject *parent)
    : QObject(parent), onEnd(std::move(onEnd)) {
    if (!openPipe())
        return;
    drainPipe(); // what came after an earlier listener had gone was not meant for this one
    notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        drainPipe();
        // Every request is handed on: one that comes while an earlier one still waits for
        // the running job ends the program at once if it can.
        this->onEnd();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &sa, nullptr);
}

// The handler stays: once this goes the program is ending, and a further signal must not
// cut its teardown short. Its byte lands in the pipe, where nothing reads it any more.
SessionEnd::~SessionEnd() {
    delete notifier;
    notifier = nullptr;
}

} // namespace zdk
