// A print server that takes jobs only from known users: every request without the one login
// it knows gets "401 Unauthorized" with Basic authentication; a request with it gets a
// successful answer in the print system's own format (IPP), which names one printer for the
// printer list, the default printer and a printer's attributes, takes a job (counted in jobs
// once its document has come), and hands out the printer's description file. As a real print
// server does, it names its printer by "localhost" (or by printerAt), so the print library
// fetches the description on connections of its own. Point CUPS_SERVER at
// "127.0.0.1:<port>". Served on the thread that makes it, by its event loop.
#pragma once

#include "SilentServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace zdk::test {

class LoginServer {
public:
    // The login it knows ("user", "password"); none: every request is refused.
    explicit LoginServer(QByteArray user = {}, QByteArray password = {}, QByteArray printer = "Lab-B")
        : known(user.isEmpty() ? QByteArray() : "Basic " + (user + ':' + password).toBase64()),
          printer(std::move(printer)) {}

    bool listen() {
        listener.onAccept = [this](int fd) { take(fd); };
        return listener.listen();
    }
    quint16 port() const { return listener.port; }
    void close() {
        connections.clear();
        listener.close();
    }
    ~LoginServer() { close(); }

    int refused = 0;          // requests answered 401
    QList<QByteArray> logins; // the logins given ("user:password"), in order
    int jobs = 0;             // jobs whose document came
    QByteArray printerAt;     // "host:port" in the printer's address; empty: localhost:<port>
    // A wrong login is refused only after this delay, as a login system holds back its answer
    // to a failed password.
    int wrongLoginDelayMs = 0;
    int wrongLogins = 0;      // requests with a login it does not know

private:
    struct Connection {
        int fd = -1;
        QByteArray in;
        std::unique_ptr<QSocketNotifier> notifier;
        ~Connection() { ::close(fd); }
    };

    void take(int fd) {
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(c->notifier.get(), &QSocketNotifier::activated, [this, fd] { readFrom(fd); });
        connections.insert(fd, c);
    }

    void readFrom(int fd) {
        const std::shared_ptr<Connection> c = connections.value(fd);
        if (!c)
            return;
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            connections.remove(fd);
            return;
        }
        c->in.append(chunk, n);
        QByteArray line;
        QByteArray body;
        QByteArray authorization;
        while (takeRequest(c->in, line, body, authorization))
            answer(fd, line, body, authorization);
    }

    // One whole request off the front of in: its request line, body and Authorization header.
    static bool takeRequest(QByteArray &in, QByteArray &line, QByteArray &body, QByteArray &authorization) {
        const qsizetype headEnd = in.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        line = in.left(in.indexOf("\r\n"));
        qsizetype length = 0;
        bool chunked = false;
        authorization.clear();
        for (const QByteArray &header : in.left(headEnd).split('\n')) {
            const QByteArray field = header.trimmed();
            const qsizetype colon = field.indexOf(':');
            const QByteArray name = field.left(colon).toLower();
            const QByteArray value = field.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            else if (name == "transfer-encoding")
                chunked = value.toLower() == "chunked";
            else if (name == "authorization")
                authorization = value;
        }
        qsizetype at = headEnd + 4;
        body.clear();
        if (chunked) {
            for (;;) {
                const qsizetype sizeEnd = in.indexOf("\r\n", at);
                if (sizeEnd < 0)
                    return false;
                const qsizetype size = in.mid(at, sizeEnd - at).trimmed().toLongLong(nullptr, 16);
                if (in.size() < sizeEnd + 2 + size + 2)
                    return false;
                body += in.mid(sizeEnd + 2, size);
                at = sizeEnd + 2 + size + 2;
                if (size == 0)
                    break;
            }
        } else {
            if (in.size() < at + length)
                return false;
            body = in.mid(at, length);
            at += length;
        }
        in.remove(0, at);
        return true;
    }

    void answer(int fd, const QByteArray &line, const QByteArray &request, const QByteArray &authorization) {
        if (authorization.startsWith("Basic "))
            logins << QByteArray::fromBase64(authorization.mid(6));
        QByteArray reply;
        if (known.isEmpty() || authorization != known) {
            ++refused;
            reply = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"CUPS\"\r\n"
                    "Content-Length: 0\r\n\r\n";
            if (!authorization.isEmpty()) {
                ++wrongLogins;
                if (wrongLoginDelayMs > 0) {
                    const std::weak_ptr<Connection> held = connections.value(fd);
                    QTimer::singleShot(wrongLoginDelayMs, [held, reply] {
                        if (const std::shared_ptr<Connection> c = held.lock())
                            [[maybe_unused]] const ssize_t sent =
                                ::send(c->fd, reply.constData(), reply.size(), MSG_NOSIGNAL);
                    });
                    return;
                }
            }
        } else if (line.startsWith("GET ")) {
            const QByteArray ppd = description();
            reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                    QByteArray::number(ppd.size()) + "\r\n\r\n" + ppd;
        } else {
            const QByteArray ipp = ippAnswer(request);
            reply = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                    QByteArray::number(ipp.size()) + "\r\n\r\n" + ipp;
        }
        [[maybe_unused]] const ssize_t sent = ::send(fd, reply.constData(), reply.size(), MSG_NOSIGNAL);
    }

    // The printer's description: one page size.
    QByteArray description() const {
        return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
               "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"LAB.PPD\"\n"
               "*Manufacturer: \"Lab\"\n*Product: \"(" +
               printer + ")\"\n*ModelName: \"" + printer +
               "\"\n"
               "*ShortNickName: \"" +
               printer + "\"\n*NickName: \"" + printer +
               "\"\n"
               "*PSVersion: \"(3010.000) 0\"\n"
               "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n"
               "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
               "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 18 577 824\"\n"
               "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n";
    }

    // successful-ok, the request's id, for the printer questions one printer, for a new job
    // its number.
    QByteArray ippAnswer(const QByteArray &request) {
        const auto attribute = [](char tag, const QByteArray &name, const QByteArray &value) {
            QByteArray a(1, tag);
            a += char(name.size() >> 8);
            a += char(name.size() & 0xFF);
            a += name;
            a += char(value.size() >> 8);
            a += char(value.size() & 0xFF);
            return a + value;
        };
        const auto int32 = [](int v) {
            QByteArray b;
            for (int shift = 24; shift >= 0; shift -= 8)
                b += char((v >> shift) & 0xFF);
            return b;
        };
        const int operation = request.size() >= 8 ? (uchar(request[2]) << 8) | uchar(request[3]) : 0;
        QByteArray a =
            QByteArray("\x02\x00\x00\x00", 4) + (request.size() >= 8 ? request.mid(4, 4) : int32(1));
        a += '\x01';
        a += attribute('\x47', "attributes-charset", "utf-8");
        a += attribute('\x48', "attributes-natural-language", "en");
        constexpr int kPrintJob = 0x0002, kCreateJob = 0x0005, kSendDocument = 0x0006,
                      kGetPrinterAttributes = 0x000B, kGetDefault = 0x4001, kGetPrinters = 0x4002;
        if (operation == kPrintJob || operation == kSendDocument)
            ++jobs;
        if (operation == kPrintJob || operation == kCreateJob) {
            a += '\x02';
            a += attribute('\x21', "job-id", int32(jobs + 1));
        }
        if (operation == kGetPrinterAttributes || operation == kGetDefault || operation == kGetPrinters) {
            const QByteArray at = printerAt.isEmpty() ? "localhost:" + QByteArray::number(port()) : printerAt;
            a += '\x04';
            a += attribute('\x42', "printer-name", printer);
            a += attribute('\x45', "printer-uri-supported", "ipp://" + at + "/printers/" + printer);
            a += attribute('\x23', "printer-state", int32(3));
            a += attribute('\x22', "printer-is-accepting-jobs", QByteArray(1, '\x01'));
        }
        return a + '\x03';
    }

    SilentServer listener;
    QByteArray known;
    QByteArray printer;
    QMap<int, std::shared_ptr<Connection>> connections;
};

} // namespace zdk::test
