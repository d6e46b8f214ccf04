#include "Line.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace zdk::sim {

using velmor::FrameCodec;
using velmor::ReplyFrame;
using velmor::RequestFrame;
using velmor::ScanStatus;

namespace {

constexpr qint64 kNsPerMs = 1000000;
// A request that stops half-way is dropped after this much silence.
constexpr qint64 kPartialExpiryNs = 500 * kNsPerMs;
// How long before a paced byte is due the simulator stops sleeping.
constexpr qint64 kAwakeAheadNs = 2 * kNsPerMs;
constexpr const char *kFaultNames[] = {"normal", "silent", "nak", "keynak", "checksum",
                                       "badsum", "garble", "cut", "dup",    "stray"};
// Noise sent ahead of a reply by the "stray" fault: it holds reply start bytes that cannot
// begin a frame.
const QByteArray kStrayNoise("\x00\xFFzz\x06\x15", 6);

} // namespace

std::optional<std::vector<int>> parseChannels(const QString &text) {
    std::vector<int> out;
    if (text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        for (int c = 0; c < kChannelCount; ++c)
            out.push_back(c);
        return out;
    }
    static const QRegularExpression item(QStringLiteral("^(\\d{1,3})(?:-(\\d{1,3}))?$"));
    for (const QString &part : text.split(QLatin1Char(','))) {
        const auto m = item.match(part.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        if (first > last || last >= kChannelCount)
            return std::nullopt;
        for (int c = first; c <= last; ++c)
            out.push_back(c);
    }
    return out;
}

std::optional<Fault> faultByName(const QString &name) {
    for (int i = 0; i < int(std::size(kFaultNames)); ++i)
        if (name == QLatin1String(kFaultNames[i]))
            return static_cast<Fault>(i);
    return std::nullopt;
}

const char *faultName(Fault fault) {
    return kFaultNames[static_cast<int>(fault)];
}

Line::Line() {
    startNs_ = nowNs();
    for (int c = 0; c < kChannelCount; ++c)
        instruments_.push_back(std::make_unique<Instrument>(c, config_));
    answering_.fill(true);
    faults_.fill(Fault::Normal);
}

Line::~Line() {
    if (log_)
        std::fclose(log_);
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

qint64 Line::nowNs() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 Line::nowMs() const {
    return (nowNs() - startNs_) / kNsPerMs;
}

QString Line::open(QString &error) {
    // The line's timing rests on the time-outs of ppoll: without timer slack a byte goes out
    // when it is due, not up to 50 us later (a thread's default slack).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = QStringLiteral("cannot create a pseudo-terminal: %1")
                    .arg(QString::fromLocal8Bit(strerror(errno)));
        return {};
    }
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) != 0 || (slave_ = ::open(name, O_RDWR | O_NOCTTY)) < 0) {
        error = QStringLiteral("cannot open the pseudo-terminal's device: %1")
                    .arg(QString::fromLocal8Bit(strerror(errno)));
        return {};
    }
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    tcsetattr(slave_, TCSANOW, &raw);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return QString::fromLocal8Bit(name);
}

bool Line::openLog(const QString &path) {
    log_ = std::fopen(QFile::encodeName(path).constData(), "a");
    return log_ != nullptr;
}

qint64 Line::nextDueNs() const {
    return output_.empty() ? -1 : output_.front().dueNs;
}

void Line::serviceOnce(std::vector<pollfd> &extraFds, qint64 maxWaitNs) {
    std::vector<pollfd> fds;
    fds.push_back({master_, POLLIN, 0});
    fds.insert(fds.end(), extraFds.begin(), extraFds.end());
    // The wait is measured from the last moment before it, so that it ends at the due time.
    qint64 now = nowNs();
    qint64 wait = std::min(maxWaitNs, config_.stepMs * kNsPerMs);
    if (const qint64 due = nextDueNs(); due >= 0)
        wait = std::min(wait, due - now);
    if (!input_.isEmpty())
        wait = std::min(wait, lastInputNs_ + kPartialExpiryNs - now);
    // While a paced reply is on the line the simulator stays awake: it wakes a little before
    // a byte is due and polls until it goes. A sleeping process's wake-up comes tens of
    // microseconds late, and now and then milliseconds late on a virtual machine; every late
    // last byte would lengthen its exchange. No byte leaves before its time.
    if (paceBaud_ > 0 && !output_.empty())
        wait = std::min(wait, nextDueNs() - now - kAwakeAheadNs);
    wait = std::max<qint64>(wait, 0);
    const timespec timeout{time_t(wait / 1000000000), long(wait % 1000000000)};
    const int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
    for (size_t i = 0; i < extraFds.size(); ++i)
        extraFds[i].revents = ready > 0 ? fds[i + 1].revents : 0;

    if (ready > 0 && (fds[0].revents & POLLIN))
        takeInput();
    now = nowNs();
    if (!input_.isEmpty() && now - lastInputNs_ >= kPartialExpiryNs)
        input_.clear();
    flushOutput();
    const qint64 ms = nowMs();
    if (ms - lastAdvanceMs_ >= config_.stepMs) {
        lastAdvanceMs_ = ms;
        for (auto &instrument : instruments_)
            instrument->advance(ms);
    }
}

void Line::takeInput() {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        input_.append(buf, n);
        lastInputNs_ = nowNs();
    }
    for (;;) {
        const auto found = FrameCodec::scanRequest(input_);
        if (found.status == ScanStatus::None) {
            input_.clear();
            return;
        }
        if (found.status == ScanStatus::Partial) {
            input_.remove(0, found.start);
            return;
        }
        const QByteArray frame = input_.sliced(found.start, found.length);
        input_.remove(0, found.start + found.length);
        handleFrame(frame, found.status == ScanStatus::Frame);
    }
}

void Line::handleFrame(QByteArrayView frame, bool checksumOk) {
    const auto request = FrameCodec::decodeRequest(frame);
    if (!request)
        return;
    const int channel = request->address - 0x20;
    if (channel < 0 || channel >= kChannelCount || !answering_[channel]) {
        log(channel < kChannelCount ? channel : -1, *request, {}, "absent");
        return;
    }
    // Only the blank sub-address names an instrument of this line: any other is nobody's.
    if (request->subAddress != ' ') {
        log(channel, *request, {}, "absent");
        return;
    }
    const Fault fault = faults_[channel];
    if (fault == Fault::Silent) {
        log(channel, *request, {}, faultName(fault));
        return;
    }
    ReplyFrame reply;
    reply.address = request->address;
    reply.command = request->command;
    reply.code = request->code;
    if (!checksumOk || fault == Fault::Checksum) {
        reply.kind = velmor::wire::kEsc;
        reply.code.clear();
    } else if (fault == Fault::Nak || (fault == Fault::KeyNak && request->command == 'P')) {
        reply.kind = velmor::wire::kNak;
        reply.status = fault == Fault::Nak ? velmor::wire::kNakBusy : velmor::wire::kNakKeyOperation;
    } else {
        const Answer answer = instruments_[channel]->handle(*request, nowMs());
        reply.kind = answer.kind;
        reply.status = answer.status;
        reply.data = answer.data;
    }
    QByteArray bytes = FrameCodec::encodeReply(reply);
    log(channel, *request, bytes, faultName(fault));

    // Faults of the line itself: the instrument answered, the monitor gets something else.
    switch (fault) {
    case Fault::BadSum:
        bytes[bytes.size() - 1] = bytes.back() == '0' ? '1' : '0';
        break;
    case Fault::Garble:
        bytes.replace(2, 4, "?!?!");
        break;
    case Fault::Cut:
        bytes.truncate(bytes.size() / 2);
        break;
    case Fault::Dup:
        bytes += bytes;
        break;
    case Fault::Stray:
        bytes.prepend(kStrayNoise);
        break;
    default:
        break;
    }
    queueReply(bytes, channel, frame.size());
}

// Unpaced, the reply goes out in one piece after its reply delay (a slow channel holds up no
// other channel's reply). Paced, every byte takes its ten bits (start, 8 data, stop) at the
// line's rate, and the request is taken to have needed its own time on the wire (counted from
// its arrival, not from the end of the simulator's own work on it) before the instrument could
// answer. Each byte's due time is fixed here, counted from the start of the reply: a late
// wake-up delays that byte only, never the ones behind it, and no byte goes out before its time.
void Line::queueReply(const QByteArray &bytes, int channel, qsizetype requestBytes) {
    const qint64 start = lastInputNs_ + qint64(delayMs_ + channelDelayMs_[channel]) * kNsPerMs;
    if (paceBaud_ <= 0) {
        const auto at = std::upper_bound(output_.begin(), output_.end(), start,
                                         [](qint64 due, const Chunk &c) { return due < c.dueNs; });
        output_.insert(at, {start, bytes});
        return;
    }
    const qint64 byteNs = 10 * 1000000000LL / paceBaud_;
    const qint64 first = std::max(start + requestBytes * byteNs, lineFreeNs_);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        output_.push_back({first + (i + 1) * byteNs, bytes.sliced(i, 1)});
    lineFreeNs_ = first + bytes.size() * byteNs;
}

void Line::flushOutput() {
    const qint64 now = nowNs();
    while (!output_.empty() && output_.front().dueNs <= now) {
        Chunk &chunk = output_.front();
        const ssize_t n = ::write(master_, chunk.bytes.constData(), chunk.bytes.size());
        if (n < 0)
            return; // the line is full; try again on the next pass
        if (n < chunk.bytes.size()) {
            chunk.bytes.remove(0, n);
            return;
        }
        output_.pop_front();
    }
}

void Line::log(int channel, const RequestFrame &request, const QByteArray &reply, const char *fault) {
    if (!log_)
        return;
    QByteArray kind = "NONE";
    QByteArray data = "-";
    if (const auto frame = FrameCodec::decodeReply(reply)) {
        if (frame->kind == velmor::wire::kAck)
            kind = "ACK";
        else if (frame->kind == velmor::wire::kNak)
            kind = QByteArray("NAK") + frame->status;
        else
            kind = "CSUM";
        if (!frame->data.isEmpty())
            data = frame->data;
    }
    std::fprintf(log_, "%lld\t%d\t%c\t%s\t%s\t%s\t%s\t%s\n", static_cast<long long>(nowMs()), channel,
                 request.command == ' ' ? '_' : request.command, request.code.constData(),
                 request.data.isEmpty() ? "-" : request.data.constData(), kind.constData(), data.constData(),
                 fault);
    std::fflush(log_);
}

} // namespace zdk::sim
