// One engine with the real communication component on the simulated instrument line
// (zdk480-sim on a pseudo-terminal). Reply time-out 100 ms, so a silent channel costs little.
#pragma once

#include "Engine.h"
#include "EngineFakes.h"
#include "SettingsStore.h"
#include "SimProcess.h"

#include <QTemporaryDir>
#include <Velmorcomm.h>
#include <functional>
#include <initializer_list>

namespace zdk::test {

// The real component, with a look at each request right before it goes out, so that a test
// can switch a fault on the simulated line between two exchanges of one job.
class WatchedComm : public velmor::Velmorcomm {
public:
    std::function<void(const QString &command, const QString &code)> beforeTransact;
    // The same look with the request's channel.
    std::function<void(int ch, const QString &command, const QString &code)> beforeTransactAt;

    QString Transact(QString &address, QString &subAddress, QString &command, QString &code, QString &data,
                     int16_t mode) override {
        if (beforeTransact)
            beforeTransact(command, code);
        if (beforeTransactAt)
            beforeTransactAt(address.at(0).unicode() - 0x20, command, code);
        return velmor::Velmorcomm::Transact(address, subAddress, command, code, data, mode);
    }
};

struct SimRig {
    SimProcess sim;
    QTemporaryDir dir;
    SharedTables t;
    WatchedComm comm;
    FakeUi ui;
    RecordingHistory history;
    SettingsStore store{dir.path() + QStringLiteral("/settings.ini")};
    Engine engine{t, comm, ui, store, history};

    // Starts the simulator and sets the port up through the engine's own port set-up (its
    // address search finds channel 0). False with the reason in error().
    bool start(const QStringList &simArguments, const QString &accessCode = QStringLiteral("1A2B")) {
        if (!sim.start(simArguments)) {
            failure = sim.errorString();
            return false;
        }
        store.set(QStringLiteral("Port"), sim.ptyPath());
        t.Timeout_no = 1;
        engine.setAccessCode(AccessCode::fromText(accessCode));
        if (engine.Comm_setting() != QLatin1String("ok")) {
            failure = QStringLiteral("no instrument answered the search on ") + sim.ptyPath();
            return false;
        }
        return true;
    }
    QString error() const { return failure; }

    // Only these channels are connected (as after a start-up read); the engine polls.
    void connectOnly(std::initializer_list<int> channels) {
        t.NotConnect_flag.fill(1);
        for (int ch : channels)
            t.NotConnect_flag[ch] = 0;
        t.Poll_ch = channels.size() ? int16_t(*channels.begin()) : 0;
        t.Poll_phase = 0;
        t.Comm_state = 1;
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Timer4_Timer();
    }
    int mark() const { return sim.exchanges().size(); }
    QList<SimExchange> since(int mark) const { return sim.exchanges().mid(mark); }
    // "ch cmd code data reply" of each exchange, the command shown as "_" for a read.
    static QStringList text(const QList<SimExchange> &list) {
        QStringList out;
        for (const SimExchange &e : list)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(e.channel)
                       .arg(e.command == QLatin1Char(' ') ? QChar('_') : e.command)
                       .arg(e.code, e.data.isEmpty() ? QStringLiteral("-") : e.data, e.reply);
        return out;
    }

private:
    QString failure;
};

} // namespace zdk::test
