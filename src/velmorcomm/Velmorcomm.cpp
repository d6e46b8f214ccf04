#include "Velmorcomm.h"

#include "FrameCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>

#include <algorithm>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

constexpr qint64 kReadBufferBytes = 4096;

// One printable character of a field, or false.
bool oneChar(const QString &field, char &out) {
    if (field.size() != 1)
        return false;
    const char16_t c = field.at(0).unicode();
    if (c < 0x20 || c > 0x7E)
        return false;
    out = static_cast<char>(c);
    return true;
}

// The ASCII bytes of a text, or false when it holds any other character.
bool asciiBytes(const QString &text, QByteArray &out) {
    for (QChar c : text)
        if (c.unicode() > 0x7E)
            return false;
    out = text.toLatin1();
    return true;
}

// The bytes hold the beginning of a reply from this address: a reply kind, then the address.
bool beginsReplyFrom(QByteArrayView bytes, char address) {
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const char c = bytes[i];
        if ((c == wire::kAck || c == wire::kNak || c == wire::kEsc) && bytes[i + 1] == address)
            return true;
    }
    return false;
}

bool replyAnswers(const ReplyFrame &reply, const RequestFrame &request) {
    if (reply.address != request.address)
        return false;
    return !reply.hasBody() || (reply.command == request.command && reply.code == request.code);
}

} // namespace

struct Velmorcomm::Impl {
    QSerialPort port;
    QString portName;
    qint32 baud = 9600;
    int timeoutMs = kDefaultTimeoutMs;
    bool enabled = true;
    bool lost = false;
    bool spoiled = false; // the last exchange's reply came but made no frame
    std::function<void()> waitHook;
    PortFault fault = PortFault::None;
    QString faultText;

    void dropStaleInput() {
        if (port.isOpen())
            port.clear(QSerialPort::Input);
    }
    // After a step of an exchange failed: a time-out is the instrument's silence; any other
    // error means the line itself is gone, and the port is closed.
    void checkLine() {
        const QSerialPort::SerialPortError e = port.error();
        if (port.isOpen() && (e == QSerialPort::NoError || e == QSerialPort::TimeoutError))
            return;
        lost = true;
        if (port.isOpen())
            port.close();
    }

    QString exchange(const QByteArray &frame, const RequestFrame &request);
    qint64 writeDirect(const QByteArray &frame);
};

// Hands the request to the device itself when nothing waits in the port's own buffer: it
// then leaves at once, without a copy through that buffer, a poll for room and the port's
// write notifier turned on and off at every exchange. Returns the bytes the device took (the
// rest goes through the buffer), or -1 when the device failed and the port was closed.
qint64 Velmorcomm::Impl::writeDirect(const QByteArray &frame) {
    if (port.bytesToWrite() > 0)
        return 0;
    qint64 done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::write(port.handle(), frame.constData() + done, size_t(frame.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK)
            break; // the device is full: the rest waits in the buffer
        else {
            lost = true; // the device is gone (a pseudo-terminal's far end closed, an adapter pulled)
            port.close();
            return -1;
        }
    }
    return done;
}

// Sends one request and waits for its reply. Bytes are taken from the port only up to the end
// of the frame that is returned; anything behind it stays for the next call, which drops it.
// The waits are cut into turns of the wait hook; a port that fails (not a time-out) ends the
// wait at once.
QString Velmorcomm::Impl::exchange(const QByteArray &frame, const RequestFrame &request) {
    QElapsedTimer clock;
    clock.start();
    auto remaining = [&] { return timeoutMs - static_cast<int>(clock.elapsed()); };
    QElapsedTimer sinceHook;
    sinceHook.start();
    auto hookTurn = [&] {
        if (waitHook) {
            waitHook();
            sinceHook.start();
        }
    };
    // One wait for the line, no longer than the time left or the hook's next turn. False
    // when the time is up or the line went away. Once the time is up, one last look without
    // waiting takes in what arrived meanwhile (while the hook had its turn, say).
    bool lastLook = false;
    auto waitFor = [&](bool reading) {
        int span = remaining();
        if (span <= 0) {
            if (lastLook)
                return false;
            lastLook = true;
            span = 0;
        } else if (waitHook) {
            span = std::max(0, std::min(span, kWaitHookEveryMs - static_cast<int>(sinceHook.elapsed())));
        }
        port.clearError();
        const bool ready = reading ? port.waitForReadyRead(span) : port.waitForBytesWritten(span);
        if (!ready && port.error() != QSerialPort::TimeoutError)
            return false;
        if (waitHook && !lastLook && sinceHook.elapsed() >= kWaitHookEveryMs)
            hookTurn();
        return port.isOpen();
    };

    dropStaleInput();
    port.clearError();
    const qint64 direct = writeDirect(frame);
    if (direct < 0)
        return {};
    if (direct < frame.size() && port.write(frame.sliced(direct)) != frame.size() - direct) {
        checkLine();
        return {};
    }
    while (port.bytesToWrite() > 0) {
        if (!waitFor(false)) {
            checkLine();
            if (port.isOpen())
                port.clear(QSerialPort::Output); // a request that missed its time must not go out later
            return {};
        }
    }
    hookTurn();

    // Bytes that make no frame are dropped; those that begin a reply from the address asked
    // (a garbled or cut reply) tell that the instrument did answer. Complete frames that answer
    // something else (another address, an earlier request) tell nothing of this instrument.
    auto dropJunk = [&](qsizetype count) {
        if (count > 0 && beginsReplyFrom(port.read(count), request.address))
            spoiled = true;
    };
    for (;;) {
        const QByteArray pending = port.peek(port.bytesAvailable());
        const ScanResult found = FrameCodec::scanReply(pending);
        switch (found.status) {
        case ScanStatus::Frame: {
            dropJunk(found.start);
            const QByteArray bytes = port.read(found.length);
            const auto reply = FrameCodec::decodeReply(bytes);
            if (reply && replyAnswers(*reply, request)) {
                spoiled = false;
                return QString::fromLatin1(bytes);
            }
            continue; // a stray frame (another address, a late reply): look further
        }
        case ScanStatus::BadChecksum: {
            dropJunk(found.start);
            const QByteArray bytes = port.read(found.length);
            if (bytes.at(1) == request.address) {
                spoiled = false;
                return QString::fromLatin1(QByteArray(1, wire::kEsc) + request.address + wire::kStatusOk);
            }
            continue;
        }
        case ScanStatus::Partial:
            dropJunk(found.start); // junk before the frame start
            break;
        case ScanStatus::None:
            dropJunk(pending.size());
            break;
        }
        if (!waitFor(true)) {
            checkLine(); // time-out, or the line went away
            // A frame begun and never ended (a reply cut short) is what is left.
            if (port.isOpen() && beginsReplyFrom(port.peek(port.bytesAvailable()), request.address))
                spoiled = true;
            return {};
        }
    }
}

Velmorcomm::Velmorcomm() : d(std::make_unique<Impl>()) {}

Velmorcomm::~Velmorcomm() {
    PortClose();
}

QString Velmorcomm::Transact(QString &address, QString &subAddress, QString &command, QString &code,
                             QString &data, int16_t mode) {
    Q_UNUSED(mode) // the same frame serves every mode
    d->spoiled = false;
    RequestFrame request;
    if (!oneChar(address, request.address) || !oneChar(subAddress, request.subAddress) ||
        !oneChar(command, request.command) || !asciiBytes(code.toUpper(), request.code) ||
        !asciiBytes(data.toUpper(), request.data))
        return {};
    const QByteArray frame = FrameCodec::encodeRequest(request);
    if (frame.isEmpty())
        return {};
    code = QString::fromLatin1(request.code);
    data = QString::fromLatin1(request.data);
    if (!d->enabled || !d->port.isOpen())
        return {};
    return d->exchange(frame, request);
}

QString Velmorcomm::ReplyData(const QString &reply, int field) {
    if (field != 1 || reply.isEmpty() || reply.at(0) != QChar(kReplyPositive))
        return {};
    QByteArray bytes;
    if (!asciiBytes(reply, bytes))
        return {};
    const auto frame = FrameCodec::decodeReply(bytes);
    if (!frame || !FrameCodec::isHex4(frame->data))
        return {};
    return QString::fromLatin1(frame->data);
}

void Velmorcomm::PrepareRead1() {
    d->dropStaleInput();
}

void Velmorcomm::PrepareRead2() {
    d->dropStaleInput();
}

void Velmorcomm::PortClose() {
    d->lost = false;
    if (d->port.isOpen())
        d->port.close();
}

void Velmorcomm::SetTimeout(int milliseconds) {
    d->timeoutMs = std::clamp(milliseconds, kMinTimeoutMs, kMaxTimeoutMs);
}

void Velmorcomm::SetSpeed(const QString &speed) {
    d->baud = speed == QLatin1String("19200") ? 19200 : 9600;
    if (d->port.isOpen())
        d->port.setBaudRate(d->baud);
}

void Velmorcomm::PortOpen() {
    const bool wasLost = d->lost;
    PortClose();
    d->lost = wasLost; // a lost line stays lost until it opens again
    d->fault = PortFault::None;
    d->faultText.clear();
    const QString device = ResolvePort(d->portName);
    if (device.isEmpty()) {
        const QString path = PortPath(d->portName);
        const QFileInfo named(path);
        d->fault = path.isEmpty() || !(named.exists() || named.isSymLink()) ? PortFault::NoSuchDevice
                                                                            : PortFault::NotSerialDevice;
        return;
    }
    d->port.setPortName(device);
    d->port.setBaudRate(d->baud);
    d->port.setDataBits(QSerialPort::Data8);
    d->port.setParity(QSerialPort::NoParity);
    d->port.setStopBits(QSerialPort::OneStop);
    d->port.setFlowControl(QSerialPort::NoFlowControl);
    // A bounded read buffer: the port then reads into the room left in its buffer, instead of
    // reserving a fresh 32 KiB block for every byte of a reply that arrives byte by byte (and
    // giving the blocks back to the system when the frame is taken). A reply is 15 bytes at
    // most; an exchange empties the buffer down to a frame's start before it waits again.
    d->port.setReadBufferSize(kReadBufferBytes);
    if (d->port.open(QIODevice::ReadWrite)) {
        d->lost = false;
        d->dropStaleInput();
        return;
    }
    // Refused for this user (not merely locked or busy): the access rights of the device.
    const QByteArray native = QFile::encodeName(device);
    const bool refused = ::access(native.constData(), R_OK | W_OK) != 0 && errno == EACCES;
    d->fault = refused ? PortFault::PermissionDenied
               : d->port.error() == QSerialPort::DeviceNotFoundError ? PortFault::NoSuchDevice
                                                                      : PortFault::OpenFailed;
    d->faultText = d->port.errorString();
}

bool Velmorcomm::ReplySpoiled() const {
    return d->spoiled;
}

bool Velmorcomm::LineLost() const {
    return d->lost;
}

PortFault Velmorcomm::OpenFault() const {
    return d->fault;
}

QString Velmorcomm::OpenFaultText() const {
    return d->faultText;
}

void Velmorcomm::SetPort(const QString &port) {
    d->portName = port;
}

void Velmorcomm::EnableFlag(bool enable) {
    d->enabled = enable;
}

void Velmorcomm::SetWaitHook(std::function<void()> hook) {
    d->waitHook = std::move(hook);
}

bool Velmorcomm::IsOpen() const {
    return d->port.isOpen();
}

QString Velmorcomm::PortPath(const QString &port) {
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (port.isEmpty() || port.contains(QChar(0)))
        return {};
    if (const auto m = comName.match(port); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return QDir::cleanPath(port.startsWith(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port);
}

QString Velmorcomm::ResolvePort(const QString &port) {
    const QString path = PortPath(port);
    if (!path.startsWith(QLatin1String("/dev/")))
        return {};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.startsWith(QLatin1String("/dev/")))
        return {};
    struct stat st {};
    if (::stat(QFile::encodeName(canonical).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return {};
    return canonical;
}

} // namespace velmor
