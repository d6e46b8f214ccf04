// The serial-communication component: owns the serial port and the instrument frames.
// One object lives for the whole run; every call comes from the UI thread, one at a time.
// The frame layout is documented in docs/instrument-link.md.
#pragma once

#include <QString>
#include <memory>

namespace velmor {

// First character of a reply text returned by Transact.
constexpr char16_t kReplyPositive = 0x06;
constexpr char16_t kReplyNegative = 0x15;   // its third character is '5' while keys are operated
constexpr char16_t kReplyChecksum = 0x1B;   // the instrument saw a check-sum error in our frame

class Velmorcomm {
public:
    Velmorcomm();
    virtual ~Velmorcomm();
    Velmorcomm(const Velmorcomm &) = delete;
    Velmorcomm &operator=(const Velmorcomm &) = delete;

    // One exchange. address: &H20 + channel index; subAddress: " "; command: " " read,
    // "P" write, "a" extended read, "q" closing write; code: 4-character parameter code;
    // data: "" or four hexadecimal digits; mode: 2 or 3. Returns the reply text (first
    // character classifies it) or "" when nothing valid came back within the time-out.
    // The fields are by reference: they hold what was sent when the call returns.
    virtual QString Transact(QString &address, QString &subAddress, QString &command, QString &code,
                             QString &data, int16_t mode);
    // The data field of a positive reply as four hexadecimal digits ("" when it has none).
    virtual QString ReplyData(const QString &reply, int field);
    virtual void PrepareRead1();
    virtual void PrepareRead2();
    virtual void PortClose();
    virtual void SetTimeout(int milliseconds);
    virtual void SetSpeed(const QString &speed);
    virtual void PortOpen();
    virtual void SetPort(const QString &port);
    virtual void EnableFlag(bool enable);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmor
