/*
 * Turns request and reply fields into wire bytes and back, keeping no state between calls.
 * Encoding checks the fields first and appends ETX and the check sum last. Both directions share
 * one scanning loop, which is handed a test for the start byte and a test for the body. A receiver
 * scans its buffer, drops what lies before the reported start, takes the reported length and
 * decodes that slice. Decoding repeats the scan on the slice, so the fixed offsets it then reads
 * are known to exist.
 */
#include "FrameCodec.h"

namespace velmor {

namespace {

bool isPrintable(char c) {
    // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7E).
    return c >= 0x20 && c <= 0x7E;
}

bool isUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool isStatusDigit(char c) {
    return c >= '0' && c <= '9';
}

// Body = the bytes between the first byte and ETX.
bool validRequestBody(QByteArrayView body) {
    // Address, sub-address, command and a four-digit code make 7 bytes; data makes 11. The size
    // test must come first, because sliced() requires its range to lie inside the view.
    if (body.size() != 7 && body.size() != 11)
        return false;
    return FrameCodec::isHex4(body.sliced(3, 4)) &&
           (body.size() == 7 || FrameCodec::isHex4(body.sliced(7, 4)));
}

bool validReplyBody(QByteArrayView body) {
    if (body.size() != 2 && body.size() != 7 && body.size() != 11)
        return false;
    if (!isStatusDigit(body[1]))
        return false;
    // Address and status alone form a complete reply; longer ones carry the command at offset 2
    // and the code from offset 3.
    if (body.size() == 2)
        return true;
    return FrameCodec::isHex4(body.sliced(3, 4)) &&
           (body.size() == 7 || FrameCodec::isHex4(body.sliced(7, 4)));
}

bool isRequestStart(char c) {
    return c == wire::kStx;
}

bool isReplyStart(char c) {
    return c == wire::kAck || c == wire::kNak || c == wire::kEsc;
}

// Scans for the first frame: a start byte, printable bytes up to ETX that form a valid body,
// and two check-sum bytes. A start byte that cannot begin such a frame is junk.
ScanResult scan(QByteArrayView buffer, bool (*isStart)(char), bool (*validBody)(QByteArrayView)) {
    const qsizetype size = buffer.size();
    for (qsizetype start = 0; start < size; ++start) {
        if (!isStart(buffer[start]))
            continue;
        qsizetype etx = -1;
        bool malformed = false;
        // The last index tried is start + 12, where ETX stands in a 15-byte frame, leaving two
        // places for the check sum.
        for (qsizetype i = start + 1; i < size && i < start + wire::kMaxFrame - 2; ++i) {
            // ETX is itself not printable, so it has to be tested before the printable check.
            if (buffer[i] == wire::kEtx) {
                etx = i;
                break;
            }
            if (!isPrintable(buffer[i])) {
                malformed = true;
                break;
            }
        }
        // The search resumes one byte further on, so a real frame start inside the rejected
        // stretch is still found.
        if (malformed)
            continue;
        if (etx < 0) {
            // Either more bytes are on their way, or the start byte was junk.
            if (size - start < wire::kMaxFrame - 2)
                return {ScanStatus::Partial, start, 0};
            continue;
        }
        if (!validBody(buffer.sliced(start + 1, etx - start - 1)))
            continue;
        // The body is already valid here, but one or both check-sum bytes are still to come.
        if (etx + 2 >= size)
            return {ScanStatus::Partial, start, 0};
        const qsizetype length = etx + 3 - start;
        const QByteArray expected = FrameCodec::checksum(buffer.sliced(start, etx - start + 1));
        const bool good = buffer[etx + 1] == expected[0] && buffer[etx + 2] == expected[1];
        return {good ? ScanStatus::Frame : ScanStatus::BadChecksum, start, length};
    }
    // Reporting the start as the buffer size lets the caller drop everything.
    return {ScanStatus::None, size, 0};
}

bool validFieldChar(char c) {
    return isPrintable(c);
}

bool validData(const QByteArray &data) {
    return data.isEmpty() || FrameCodec::isHex4(data);
}

// The scan found one well-formed frame that fills the bytes exactly.
bool isWholeFrame(const ScanResult &r, QByteArrayView bytes) {
    // Junk in front gives a start above 0 and trailing bytes a shorter length, so both are
    // refused.
    return (r.status == ScanStatus::Frame || r.status == ScanStatus::BadChecksum) && r.start == 0 &&
           r.length == bytes.size();
}

QByteArray sealed(QByteArray frame) {
    frame.append(wire::kEtx);
    // ETX must already be in place, since the sum covers it.
    frame.append(FrameCodec::checksum(frame));
    return frame;
}

} // namespace

bool FrameCodec::isHex4(QByteArrayView text) {
    if (text.size() != 4)
        return false;
    for (char c : text)
        if (!isUpperHexDigit(c))
            return false;
    return true;
}

QByteArray FrameCodec::checksum(QByteArrayView bytes) {
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out(2, '0');
    // Masking discards any carry above 8 bits: a sum of 0x126 gives "26".
    out[0] = digits[(sum >> 4) & 0xF];
    out[1] = digits[sum & 0xF];
    return out;
}

QByteArray FrameCodec::encodeRequest(const RequestFrame &f) {
    if (!validFieldChar(f.address) || !validFieldChar(f.subAddress) || !validFieldChar(f.command) ||
        !isHex4(f.code) || !validData(f.data))
        return {};
    QByteArray out;
    out.reserve(wire::kMaxFrame);
    out.append(wire::kStx)
        .append(f.address)
        .append(f.subAddress)
        .append(f.command)
        .append(f.code)
        .append(f.data);
    return sealed(out);
}

QByteArray FrameCodec::encodeReply(const ReplyFrame &f) {
    if (!isReplyStart(f.kind) || !validFieldChar(f.address) || !isStatusDigit(f.status))
        return {};
    QByteArray out;
    out.reserve(wire::kMaxFrame);
    out.append(f.kind).append(f.address).append(f.status);
    if (f.hasBody()) {
        if (!validFieldChar(f.command) || !isHex4(f.code) || !validData(f.data))
            return {};
        out.append(f.command).append(f.code).append(f.data);
    } else if (!f.data.isEmpty()) {
        // Without a code there is no body, so data would have no place in the frame.
        return {};
    }
    return sealed(out);
}

ScanResult FrameCodec::scanRequest(QByteArrayView buffer) {
    return scan(buffer, isRequestStart, validRequestBody);
}

ScanResult FrameCodec::scanReply(QByteArrayView buffer) {
    return scan(buffer, isReplyStart, validReplyBody);
}

std::optional<RequestFrame> FrameCodec::decodeRequest(QByteArrayView frame) {
    if (!isWholeFrame(scanRequest(frame), frame))
        return std::nullopt;
    RequestFrame f;
    f.address = frame[1];
    f.subAddress = frame[2];
    f.command = frame[3];
    f.code = frame.sliced(4, 4).toByteArray();
    if (frame.size() == 15)
        f.data = frame.sliced(8, 4).toByteArray();
    return f;
}

std::optional<ReplyFrame> FrameCodec::decodeReply(QByteArrayView frame) {
    if (!isWholeFrame(scanReply(frame), frame))
        return std::nullopt;
    ReplyFrame f;
    f.kind = frame[0];
    f.address = frame[1];
    f.status = frame[2];
    // Whole replies are 6, 11 or 15 bytes long; at 6 the code stays empty, which makes hasBody()
    // false.
    if (frame.size() >= 11) {
        f.command = frame[3];
        f.code = frame.sliced(4, 4).toByteArray();
    }
    if (frame.size() == 15)
        f.data = frame.sliced(8, 4).toByteArray();
    return f;
}

} // namespace velmor
