// The poll engine with the real communication component against the simulated line with all
// 95 channels answering, unpaced (the line costs only the pseudo-terminal):
//  - poll steps per second, against the bare component's exchanges per second on the same
//    line (the ratio is what the engine's own work leaves of the link's speed);
//  - the start-up read of 95 channels, 95 x 41 = 3895 exchanges, and its time per exchange
//    against the bare component's;
//  - the peak memory of the process before and after the engine has read and polled the 95
//    channels (the engine keeps nothing that grows with the number of steps).
#include "CoreUi.h"
#include "Engine.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <Velmorcomm.h>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

using namespace zdk;

// The windows do nothing; the history keeps a count.
class QuietHistory : public HistorySink {
public:
    int entries = 0;
    void AlarmChk(int) override {}
    void History_Write(const QString &, int, int) override { ++entries; }
};

// The real component, counting its exchanges.
class CountingComm : public velmor::Velmorcomm {
public:
    long exchanges = 0;
    QString Transact(QString &address, QString &subAddress, QString &command, QString &code, QString &data,
                     int16_t mode) override {
        ++exchanges;
        return Velmorcomm::Transact(address, subAddress, command, code, data, mode);
    }
};

long peakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Exchanges per second of the bare component: PV reads round-robin over 95 channels.
double bareReadsPerSecond(velmor::Velmorcomm &comm, int count) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        QString a(QChar(char16_t(0x20 + i % kChannels))), s(QStringLiteral(" ")), c(QStringLiteral(" "));
        QString code(QStringLiteral("0080")), data;
        comm.Transact(a, s, c, code, data, 2);
    }
    return count / (clock.nsecsElapsed() / 1e9);
}

} // namespace

// Optional argument: number of poll steps to time (default 20000).
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int steps = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code");

    SimProcess sim;
    if (!sim.start({"--channels", "all", "--no-drift"})) {
        std::fprintf(stderr, "bench_engine: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    QTemporaryDir dir;
    SharedTables t;
    CountingComm comm;
    CoreUi ui;
    QuietHistory history;
    SettingsStore store(dir.path() + QStringLiteral("/settings.ini"));
    store.set(QStringLiteral("Port"), sim.ptyPath());
    t.Timeout_no = 10;
    Engine engine(t, comm, ui, store, history);
    engine.setAccessCode(AccessCode::fromText(QStringLiteral("1A2B")));
    if (engine.Comm_setting() != QLatin1String("ok")) {
        std::fprintf(stderr, "bench_engine: no instrument answered on %s\n", qPrintable(sim.ptyPath()));
        return 1;
    }

    bareReadsPerSecond(comm, 2000); // warm-up
    const long rssAtStart = peakRssKiB();

    // Start-up read: the first tick in state 0 (it ends with one poll step).
    const long before = comm.exchanges;
    t.Comm_state = 0;
    QElapsedTimer clock;
    clock.start();
    engine.Timer4_Timer();
    const double startupSeconds = clock.nsecsElapsed() / 1e9;
    const int startupExchanges = int(comm.exchanges - before);
    int connected = 0;
    for (int ch = 0; ch < kChannels; ++ch)
        connected += t.NotConnect_flag[ch] == 0;
    const long rssAfterStartup = peakRssKiB();

    // Poll steps, in rounds that alternate with the bare component's reads so that both
    // see the same load of the machine.
    constexpr int kRounds = 10;
    double pollSeconds = 0, bareSeconds = 0;
    for (int round = 0; round < kRounds; ++round) {
        clock.restart();
        for (int i = 0; i < steps / kRounds; ++i)
            engine.Timer4_Timer();
        pollSeconds += clock.nsecsElapsed() / 1e9;
        bareSeconds += (steps / kRounds) / bareReadsPerSecond(comm, steps / kRounds);
    }
    const double stepsPerSecond = steps / pollSeconds;
    const double bare = steps / bareSeconds;
    const long rssAfterPoll = peakRssKiB();

    std::printf("bare component, PV reads     %9.1f exchanges/s\n", bare);
    std::printf("poll steps, 95 channels      %9.1f steps/s      ratio to bare %.3f  (%d steps, %.2f s, %d history entries)\n",
                stepsPerSecond, stepsPerSecond / bare, steps, pollSeconds, history.entries);
    std::printf("start-up read, %d channels   %9.3f s  %d exchanges (expected %d), %.1f exchanges/s, ratio to bare %.3f\n",
                connected, startupSeconds, startupExchanges - 1, 95 * 41, (startupExchanges - 1) / startupSeconds,
                (startupExchanges - 1) / startupSeconds / bare);
    // (the start-up read is one run; its ratio uses the bare figure of the poll rounds)
    std::printf("peak memory                  %ld KiB with the line open, %ld KiB after the start-up read, %ld KiB after %d poll steps "
                "(growth while polling %ld KiB; shared tables %zu bytes)\n",
                rssAtStart, rssAfterStartup, rssAfterPoll, steps, rssAfterPoll - rssAfterStartup, sizeof(SharedTables));
    return startupExchanges - 1 == 95 * 41 ? 0 : 1;
}
