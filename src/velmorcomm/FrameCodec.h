// The frames of the instrument link, in both directions. Used by the communication component
// (requests out, replies in) and by the line simulator (requests in, replies out).
// Layout and worked examples: docs/instrument-link.md.
//
//   request: STX  address sub-address command code(4) [data(4)]        ETX sum(2)
//   reply:   kind address status      [command code(4) [data(4)]]     ETX sum(2)
//
// kind is ACK (positive), NAK (negative; status is the reason digit, '5' = operated at its
// keys) or ESC (the instrument saw a check-sum error in the request; no body). Every byte
// between the first byte and ETX is printable ASCII (0x20..0x7E); code and data are upper-case
// hexadecimal. sum is the 8-bit sum of every byte from the first through ETX, as two
// upper-case hexadecimal digits.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace velmor {

namespace wire {
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kEsc = 0x1B;

// Status digits of a reply (third byte).
constexpr char kStatusOk = '0';
constexpr char kNakUnknownCode = '1';  // no such parameter code
constexpr char kNakBadData = '2';      // data missing, malformed or not an allowed choice
constexpr char kNakNotAllowed = '3';   // command not allowed for this code (or locked)
constexpr char kNakBusy = '4';         // the instrument refuses for now
constexpr char kNakKeyOperation = '5'; // the instrument is being operated at its keys

// Longest frame: request or reply with data.
constexpr int kMaxFrame = 15;
} // namespace wire

struct RequestFrame {
    char address = ' ';
    char subAddress = ' ';
    char command = ' ';
    QByteArray code; // four upper-case hexadecimal digits
    QByteArray data; // empty or four upper-case hexadecimal digits
};

struct ReplyFrame {
    char kind = wire::kAck;
    char address = ' ';
    char status = wire::kStatusOk;
    char command = ' ';
    QByteArray code; // empty for a reply without body (check-sum error class)
    QByteArray data; // empty or four upper-case hexadecimal digits
    bool hasBody() const { return !code.isEmpty(); }
};

// What the scan found in a receive buffer.
enum class ScanStatus {
    None,        // no frame start: every byte is junk
    Partial,     // a frame may begin at `start` but has not arrived completely
    Frame,       // a well-formed frame with a correct check sum at [start, start + length)
    BadChecksum, // a well-formed frame whose check sum does not match, at [start, start + length)
};

struct ScanResult {
    ScanStatus status = ScanStatus::None;
    qsizetype start = 0;  // bytes before it are junk and may be dropped
    qsizetype length = 0; // Frame and BadChecksum only
};

class FrameCodec {
public:
    static bool isHex4(QByteArrayView text);
    // Two upper-case hexadecimal digits of the 8-bit sum of the bytes.
    static QByteArray checksum(QByteArrayView bytes);

    // Empty when a field is not valid for the wire (address or sub-address outside
    // 0x20..0x7E, code not four hex digits, data neither empty nor four hex digits).
    static QByteArray encodeRequest(const RequestFrame &frame);
    static QByteArray encodeReply(const ReplyFrame &frame);

    // Finds the first frame in the buffer, skipping junk and frame starts that cannot begin a
    // well-formed frame.
    static ScanResult scanRequest(QByteArrayView buffer);
    static ScanResult scanReply(QByteArrayView buffer);

    // Decodes one complete, well-formed frame (as located by a scan; the check sum is not
    // looked at). Empty when the bytes are not such a frame.
    static std::optional<RequestFrame> decodeRequest(QByteArrayView frame);
    static std::optional<ReplyFrame> decodeReply(QByteArrayView frame);
};

} // namespace velmor
