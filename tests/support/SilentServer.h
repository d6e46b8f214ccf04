// A print system that takes the connection and never answers: a listening socket on the
// loopback that accepts every connection and never says a word (point CUPS_SERVER at
// "127.0.0.1:<port>").
#pragma once

#include <QList>
#include <QObject>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace zdk::test {

class SilentServer {
public:
    bool listen() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(listener, 16) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return false;
        port = ntohs(address.sin_port);
        notifier = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0 && onAccept)
                onAccept(fd);
            else if (fd >= 0)
                taken << fd;
        });
        return true;
    }
    // Closes every connection and the socket: a question still waiting on it ends.
    void close() {
        notifier.reset();
        for (int fd : std::exchange(taken, {}))
            ::close(fd);
        if (listener >= 0)
            ::close(std::exchange(listener, -1));
    }
    ~SilentServer() { close(); }
    quint16 port = 0;
    QList<int> taken; // connections accepted and never answered
    // Set before listen(): each connection is handed to it (which then owns it) instead.
    std::function<void(int fd)> onAccept;

private:
    int listener = -1;
    std::unique_ptr<QSocketNotifier> notifier;
};

} // namespace zdk::test
