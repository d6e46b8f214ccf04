// The serial-communication component: owns the serial port and the instrument frames.
// One object lives for the whole run; every call comes from the UI thread, one at a time.
// Every call returns within the reply time-out; none needs an event loop. While Transact
// waits on the line it hands the caller's wait hook a turn (see SetWaitHook).
// The frame layout is documented in docs/instrument-link.md.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace velmor {

// First character of a reply text returned by Transact.
constexpr char16_t kReplyPositive = 0x06;
constexpr char16_t kReplyNegative = 0x15; // its third character is '5' while keys are operated
constexpr char16_t kReplyChecksum = 0x1B; // a check-sum error on the line (see docs)

// Timing limits of SetTimeout, in milliseconds.
constexpr int kMinTimeoutMs = 100;
constexpr int kMaxTimeoutMs = 4000;
constexpr int kDefaultTimeoutMs = 200;
// While Transact waits for a reply, the wait hook's turns are at most this far apart.
constexpr int kWaitHookEveryMs = 25;

// Why the last PortOpen left the port closed.
enum class PortFault {
    None,             // opened, or not tried yet
    NoSuchDevice,     // the name leads to no device
    NotSerialDevice,  // refused: not a character device under /dev
    PermissionDenied, // the system refused this user access to the device
    OpenFailed,       // any other reason the system gave (in use, gone, ...)
};

class Velmorcomm {
public:
    Velmorcomm();
    virtual ~Velmorcomm();
    Velmorcomm(const Velmorcomm &) = delete;
    Velmorcomm &operator=(const Velmorcomm &) = delete;

    // One exchange. address: &H20 + channel index; subAddress: " "; command: " " read,
    // "P" write, "a" extended read, "q" closing write; code: 4 hexadecimal characters;
    // data: "" or four hexadecimal digits; mode: 2 or 3 (no effect on the wire).
    // Returns the reply frame as text (its first character classifies it) or "" when nothing
    // valid came back within the time-out, counted from the start of the send (see
    // SetWaitHook). Fields that cannot be framed (see docs) send nothing and return "". The
    // fields are by reference: they hold what was sent when the call returns (code and data
    // in upper case).
    virtual QString Transact(QString &address, QString &subAddress, QString &command, QString &code,
                             QString &data, int16_t mode);
    // The last Transact returned "" although the instrument asked did answer: bytes came that
    // begin a reply from its address (a reply kind followed by the address) but make no frame,
    // the reply garbled or cut on the line. False after any other Transact: a reply returned,
    // silence, noise or frames of other addresses or earlier requests only, nothing sent.
    virtual bool ReplySpoiled() const;
    // Field 1 of a positive reply: its data as four upper-case hexadecimal digits; "" for any
    // other reply, any other field, or a reply without such data.
    virtual QString ReplyData(const QString &reply, int field);
    // Both drop whatever stale bytes wait on the line.
    virtual void PrepareRead1();
    virtual void PrepareRead2();
    virtual void PortClose();
    // Clamped into 100..4000 ms.
    virtual void SetTimeout(int milliseconds);
    // "9600" or "19200"; any other text selects 9600.
    virtual void SetSpeed(const QString &speed);
    // Opens the port set by SetPort at the speed set by SetSpeed (8 data bits, no parity,
    // 1 stop bit, no flow control). A refused or unopenable port leaves the port closed.
    virtual void PortOpen();
    // Port of the next PortOpen: "COMn" (n >= 1) is /dev/ttyS<n-1>; any other name is a device
    // under /dev, given bare ("ttyUSB0", "pts/3") or as a full path.
    virtual void SetPort(const QString &port);
    // False stops all traffic (Transact returns "" without sending); true by default.
    virtual void EnableFlag(bool enable);
    // Called inside Transact once the request is on its way, then every kWaitHookEveryMs
    // until the reply is complete or the time is up: the caller's turn to serve its window
    // system while the line is busy. The time it takes counts against the time-out; a turn
    // that runs past it ends the wait after one last look at what has arrived. The hook must
    // not call this object. An empty hook: none.
    void SetWaitHook(std::function<void()> hook);

    bool IsOpen() const;
    // The port reported an error that is no time-out (the device went away, a read or a write
    // failed) and the component closed it; Transact returns "" until it is open again. Stays
    // set until a PortOpen succeeds or PortClose is called.
    virtual bool LineLost() const;
    // Why the last PortOpen failed, and the system's reason in its own words
    // ("Permission denied"; "" for the first two faults, which have none).
    virtual PortFault OpenFault() const;
    virtual QString OpenFaultText() const;

    // The device path a port name names, before any check ("COM3" is /dev/ttyS2, "ttyUSB0" is
    // /dev/ttyUSB0, a full path is cleaned of "." and ".."); "" for an empty name.
    static QString PortPath(const QString &port);
    // The device PortOpen opens for a port name, or "" when the name is refused: its path must
    // lie under /dev and lead (symbolic links followed) to a character device under /dev.
    static QString ResolvePort(const QString &port);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmor
