// The simulated instrument line (zdk480-sim) as a child process of a test or benchmark.
// Everything is blocking and needs no event loop.
//
//   SimProcess sim;
//   QVERIFY2(sim.start({"--channels", "0,2", "--no-drift"}), qPrintable(sim.errorString()));
//   comm.SetPort(sim.ptyPath()); comm.PortOpen();
//   QCOMPARE(sim.command("set 2 0080 0064"), QString("OK"));
//   ... exchanges ...
//   const auto seen = sim.exchanges();   // what the instruments saw, oldest first
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace zdk {

// One exchange the simulator saw (one line of its log).
struct SimExchange {
    qint64 ms = 0;     // since the simulator started
    int channel = -1;  // address - 0x20; -1 for an address beyond the 95 channels
    QChar command;     // ' ' read, 'P' write, 'a' extended read, 'q' closing write
    QString code;      // four hex digits
    QString data;      // "" or four hex digits
    QString reply;     // "ACK", "NAK1".."NAK5" ("NAK5" key operation), "CSUM", or "NONE"
    QString replyData; // "" or four hex digits
    QString fault;     // "normal", "absent", or the fault switched on for the channel
};

class SimProcess {
public:
    SimProcess();
    ~SimProcess(); // stops the simulator
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // The simulator program: $ZDK_SIM, else zdk480-sim beside the running program.
    static QString executable();

    // Starts the simulator with these options and waits for its device path. A log file in a
    // temporary folder is added unless the options name one with --log.
    bool start(const QStringList &arguments = {}, int timeoutMs = 10000);
    bool isRunning() const;
    QString ptyPath() const;
    QString logPath() const;
    QString errorString() const;

    // Sends one command line and returns the simulator's answer ("OK", "OK <value>",
    // "ERR <reason>"), or "" when none came within the time-out. The command has taken effect
    // when this returns.
    QString command(const QString &line, int timeoutMs = 5000);
    // command() answered "OK..."
    bool ok(const QString &line) { return command(line).startsWith(QLatin1String("OK")); }
    // The value of a code in a channel's instrument (e.g. value(3, "0085")); -1 is 0xFFFF, an
    // unknown code or a failed command gives std::nullopt.
    std::optional<int16_t> value(int channel, const QString &code);

    // The exchanges logged so far (a line is logged before its reply is sent).
    QList<SimExchange> exchanges() const;
    void clearLog();

    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zdk
