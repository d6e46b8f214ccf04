// The frames of the instrument link: bytes on the wire, check sum, scanning a receive buffer
// with junk, cut and broken frames in it.
#include "FrameCodec.h"

#include <QtTest>

using namespace velmor;

namespace {
// The worked examples of docs/instrument-link.md.
const QByteArray kReadPv("\x02   0080\x03"
                         "2D",
                         11);
// The literal is split after \x03 because a hex escape takes in the hex digits that follow it, and
// "\x0336" would be one escape. The bytes are STX, address, sub-address, command, code, data, ETX
// and two sum digits: 15 in all.
const QByteArray kWriteSv("\x02% P0001055A\x03"
                          "36",
                          15);
// In a reply the status digit stands where a request has its sub-address. The bytes up to and
// including ETX add up to 518, and 518 - 512 = 6 gives the sum "06".
const QByteArray kAckPv("\x06 0 00800014\x03"
                        "06",
                        15);
const QByteArray kAckWrite("\x06%0P0001055A\x03"
                           "4A",
                           15);
// Without data the frame is four bytes shorter: 11 instead of 15.
const QByteArray kNakKeys("\x15%5P0001\x03"
                          "83",
                          11);
const QByteArray kNakUnknown("\x15 1 0099\x03"
                             "5B",
                             11);
// The bare form has just the reply byte, address, status, ETX and sum, with no command or code.
// Its sum is 27 + 32 + 48 + 3 = 110, which is 6E.
const QByteArray kEscape("\x1B 0\x03"
                         "6E",
                         6);
} // namespace

class TstFrameCodec : public QObject {
    Q_OBJECT
private slots:
    void checksum_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("sum");
        QTest::newRow("empty") << QByteArray() << QByteArray("00");
        // The sum is two upper-case hex digits, with a leading zero where needed.
        QTest::newRow("one byte") << QByteArray("\x0A") << QByteArray("0A");
        // FF + 02 is 0x101, and the low byte 01 is what remains.
        QTest::newRow("wraps at 256") << QByteArray("\xFF\x02", 2) << QByteArray("01");
        // The first nine bytes run from STX to ETX, both of which count in the sum. They add up to
        // 301, and 301 - 256 = 45 is 2D.
        QTest::newRow("read request") << kReadPv.left(9) << QByteArray("2D");
    }
    void checksum() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, sum);
        QCOMPARE(FrameCodec::checksum(bytes), sum);
    }

    void encodesRequests_data() {
        QTest::addColumn<char>("address");
        QTest::addColumn<char>("command");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("frame");
        // An empty frame in the last column means that the encoder has to refuse the request.
        QTest::newRow("read PV of channel 0") << ' ' << ' ' << QByteArray("0080") << QByteArray() << kReadPv;
        QTest::newRow("write SV 1370 to channel 5")
            << '%' << 'P' << QByteArray("0001") << QByteArray("055A") << kWriteSv;
        QTest::newRow("lower-case code") << ' ' << ' ' << QByteArray("00a0") << QByteArray() << QByteArray();
        QTest::newRow("three-digit code") << ' ' << ' ' << QByteArray("080") << QByteArray() << QByteArray();
        QTest::newRow("two data digits")
            << ' ' << 'P' << QByteArray("0001") << QByteArray("05") << QByteArray();
        // 1F and the 7F of the next row lie just outside the address characters, which run from
        // the blank (channel 0) to 7E (channel 94).
        QTest::newRow("address below blank")
            << '\x1F' << ' ' << QByteArray("0080") << QByteArray() << QByteArray();
        QTest::newRow("address DEL") << '\x7F' << ' ' << QByteArray("0080") << QByteArray() << QByteArray();
    }
    void encodesRequests() {
        QFETCH(char, address);
        QFETCH(char, command);
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, frame);
        const RequestFrame request{address, ' ', command, code, data};
        QCOMPARE(FrameCodec::encodeRequest(request), frame);
        // A refused request has no frame to decode. The others are decoded again and must give
        // back the fields they were made from.
        if (frame.isEmpty())
            return;
        const auto back = FrameCodec::decodeRequest(frame);
        // QVERIFY leaves the function on failure, so the comparisons below do not touch an empty
        // result.
        QVERIFY(back);
        QCOMPARE(back->address, address);
        QCOMPARE(back->command, command);
        QCOMPARE(back->code, code);
        QCOMPARE(back->data, data);
    }

    void encodesReplies_data() {
        QTest::addColumn<char>("kind");
        QTest::addColumn<char>("address");
        QTest::addColumn<char>("status");
        QTest::addColumn<char>("command");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("positive with data")
            << wire::kAck << ' ' << '0' << ' ' << QByteArray("0080") << QByteArray("0014") << kAckPv;
        QTest::newRow("positive to a write")
            << wire::kAck << '%' << '0' << 'P' << QByteArray("0001") << QByteArray("055A") << kAckWrite;
        QTest::newRow("key operation")
            << wire::kNak << '%' << '5' << 'P' << QByteArray("0001") << QByteArray() << kNakKeys;
        QTest::newRow("unknown code")
            << wire::kNak << ' ' << '1' << ' ' << QByteArray("0099") << QByteArray() << kNakUnknown;
        // The command given here does not appear in the frame, since a reply without a code is the
        // bare six bytes.
        QTest::newRow("check-sum error")
            << wire::kEsc << ' ' << '0' << ' ' << QByteArray() << QByteArray() << kEscape;
        QTest::newRow("kind STX is no reply")
            << wire::kStx << ' ' << '0' << ' ' << QByteArray("0080") << QByteArray() << QByteArray();
        QTest::newRow("status not a digit")
            << wire::kNak << ' ' << 'X' << ' ' << QByteArray("0080") << QByteArray() << QByteArray();
        QTest::newRow("data without code")
            << wire::kAck << ' ' << '0' << ' ' << QByteArray() << QByteArray("0001") << QByteArray();
    }
    void encodesReplies() {
        QFETCH(char, kind);
        QFETCH(char, address);
        QFETCH(char, status);
        QFETCH(char, command);
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, frame);
        const ReplyFrame reply{kind, address, status, command, code, data};
        QCOMPARE(FrameCodec::encodeReply(reply), frame);
        if (frame.isEmpty())
            return;
        // The command is not compared on the way back, as a bare frame such as kEscape has no
        // place for it.
        const auto back = FrameCodec::decodeReply(frame);
        QVERIFY(back);
        QCOMPARE(back->kind, kind);
        QCOMPARE(back->address, address);
        QCOMPARE(back->status, status);
        QCOMPARE(back->code, code);
        QCOMPARE(back->data, data);
    }

    // What a receiver finds in its buffer: junk, parts of frames, whole and broken frames.
    void scansReplies_data() {
        // What start and length mean depends on the status. For a frame, good or with a bad sum,
        // they mark its place; for a partial one start is its first byte and length is 0; for
        // none, start is the buffer's size, as everything before it is junk.
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        const int none = int(ScanStatus::None), partial = int(ScanStatus::Partial);
        const int frame = int(ScanStatus::Frame), bad = int(ScanStatus::BadChecksum);
        QTest::newRow("empty") << QByteArray() << none << 0 << 0;
        QTest::newRow("whole frame") << kAckPv << frame << 0 << 15;
        QTest::newRow("bare frame") << kEscape << frame << 0 << 6;
        QTest::newRow("frame and what follows") << kAckPv + kNakKeys << frame << 0 << 15;
        QTest::newRow("junk only") << QByteArray("abc\x00\xFF", 5) << none << 5 << 0;
        QTest::newRow("junk before") << QByteArray("\x00\xFFxyz", 5) + kNakKeys << frame << 5 << 11;
        // The bytes 06, 15 and 1B can each open a reply, but what follows them here does not fit
        // one. The scanner has to go on to the real frame at 4 and not stop at the first start
        // byte.
        QTest::newRow("start bytes in the junk")
            << QByteArray("\x06\x15z\x1B", 4) + kAckPv << frame << 4 << 15;
        QTest::newRow("request bytes are junk to a receiver of replies")
            << kReadPv + kAckPv << frame << 11 << 15;
        QTest::newRow("first byte only") << kAckPv.left(1) << partial << 0 << 0;
        // The 13 bytes end with ETX, so the body is whole and both sum digits are still to come.
        // That is a partial frame, not a bad sum.
        QTest::newRow("up to ETX") << kAckPv.left(13) << partial << 0 << 0;
        QTest::newRow("one sum digit missing") << kAckPv.left(14) << partial << 0 << 0;
        QTest::newRow("junk then a cut frame") << QByteArray("zz") + kNakKeys.left(5) << partial << 2 << 0;
        QTest::newRow("wrong sum") << kAckPv.left(13) + "07" << bad << 0 << 15;
        QTest::newRow("sum not hex") << kAckPv.left(13) + "G6" << bad << 0 << 15;
        // Position 11 is the last data digit, so 0014 becomes 0015. The sum would now be 07 but
        // the frame still says 06.
        QTest::newRow("flipped data digit") << QByteArray(kAckPv).replace(11, 1, "5") << bad << 0 << 15;
        QTest::newRow("non-hex data is junk") << QByteArray(kAckPv).replace(8, 4, "?!?!") << none << 15 << 0;
        // The code has three digits. The sum does not match either, yet the result is none and not
        // a bad check sum, so the form of the body counts before the sum.
        QTest::newRow("wrong body length is junk") << QByteArray("\x06 0 008\x03"
                                                                 "00",
                                                                 10)
                                                   << none << 10 << 0;
        // The longest reply has 15 bytes, so a start byte with 20 bytes and no ETX after it cannot
        // become a frame. Reported as partial, it would keep a receiver waiting.
        QTest::newRow("no ETX within a frame's length")
            << QByteArray("\x06") + QByteArray(20, 'A') << none << 21 << 0;
        // The second ACK byte, at 6, cannot belong to the body of the cut frame, so the scan
        // starts again there.
        QTest::newRow("cut frame then a whole one") << kAckPv.left(6) + kAckPv << frame << 6 << 15;
    }
    void scansReplies() {
        QFETCH(QByteArray, buffer);
        QFETCH(int, status);
        QFETCH(int, start);
        QFETCH(int, length);
        const ScanResult r = FrameCodec::scanReply(buffer);
        QCOMPARE(int(r.status), status);
        QCOMPARE(int(r.start), start);
        QCOMPARE(int(r.length), length);
    }

    void scansRequests() {
        QCOMPARE(int(FrameCodec::scanRequest(kReadPv).status), int(ScanStatus::Frame));
        QCOMPARE(int(FrameCodec::scanRequest(kAckPv).status), int(ScanStatus::None));
        // Five bytes of junk, with a reply's start byte among them, then two requests. The first
        // request is the one reported, at 5 with 15 bytes.
        const ScanResult r = FrameCodec::scanRequest(QByteArray("\x06junk") + kWriteSv + kReadPv);
        QCOMPARE(int(r.status), int(ScanStatus::Frame));
        QCOMPARE(int(r.start), 5);
        QCOMPARE(int(r.length), 15);
        QCOMPARE(int(FrameCodec::scanRequest(kWriteSv.left(10)).status), int(ScanStatus::Partial));
        // The right sum is 36.
        QCOMPARE(int(FrameCodec::scanRequest(kWriteSv.left(13) + "00").status), int(ScanStatus::BadChecksum));
    }

    // scanReply finds a frame among other bytes, while decodeReply takes exactly one whole reply.
    // Several of these rows hold a good frame and must still be refused.
    void decodeRefusesAnythingButOneFrame_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut") << kAckPv.left(12);
        QTest::newRow("junk before") << QByteArray("x") + kAckPv;
        QTest::newRow("two frames") << kAckPv + kEscape;
        QTest::newRow("a request") << kReadPv;
    }
    void decodeRefusesAnythingButOneFrame() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!FrameCodec::decodeReply(bytes));
    }

    // Every byte value in every position of a frame: the scanner never reads outside the
    // buffer and never reports a frame longer than the buffer.
    void survivesEveryByteInEveryPlace() {
        for (qsizetype pos = 0; pos < kAckPv.size(); ++pos) {
            for (int b = 0; b < 256; ++b) {
                // A fresh copy for each value, so that one byte at most differs from the good
                // frame.
                QByteArray buf = kAckPv;
                buf[pos] = char(b);
                // The cuts are 0, 5, 10 and 15 bytes, so the whole frame is among them. With 15
                // positions and 256 values that makes 15360 scans.
                for (qsizetype cut = 0; cut <= buf.size(); cut += 5) {
                    const QByteArray part = buf.left(cut);
                    const ScanResult r = FrameCodec::scanReply(part);
                    // This check has to come before sliced() below, which must not be given a
                    // range outside the array.
                    QVERIFY(r.start >= 0 && r.start + r.length <= part.size());
                    // A frame the scanner reports must also be one that decodeReply accepts, so
                    // the two cannot disagree on what is valid.
                    if (r.status == ScanStatus::Frame)
                        QVERIFY(FrameCodec::decodeReply(part.sliced(r.start, r.length)));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstFrameCodec)
#include "tst_framecodec.moc"
