// How much of a paced line the running monitor uses. The monitor (poll engine and main window
// on the tiles page, offscreen) polls the 95 channels of zdk480-sim in the event loop, driven
// by its own main-loop timer, after the start-up read (made unpaced, to save time). Then the
// simulator sends every byte at the line's rate (10 bits a byte) and the figure is the ratio
// of poll exchanges per second to what the line carries with one read exchange (11-byte
// request, 15-byte reply), at 9600 and 19200 baud. The bare component on the same line
// (reads back to back, no event loop, as bench_link makes them) is the reference: what the
// line and the simulator allow on this machine at this moment. Both run in alternating
// rounds so that they see the same load of the machine. The gap between exchanges (from the
// return of one to the start of the next) is the monitor's own time per exchange: the tick's
// work, the window's refresh and repaints, and the main loop's wake-up.
//
//   bench_line [seconds per figure and speed]
#include "FrameCodec.h"
#include "MonitorRig.h"
#include "StringTable.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

using namespace zdk;
using namespace zdk::bench;
namespace {

constexpr double kGoal = 0.98; // of the line, for the running monitor
constexpr int kRounds = 4;
constexpr int kBitsPerByte = 10;

// Bytes on the wire of one poll exchange: a read and its positive reply.
int readExchangeBytes() {
    using namespace velmor;
    const QByteArray request = FrameCodec::encodeRequest({' ', ' ', ' ', "0080", {}});
    const QByteArray reply = FrameCodec::encodeReply({wire::kAck, ' ', wire::kStatusOk, ' ', "0080", "0014"});
    return int(request.size() + reply.size());
}

struct Figure {
    long exchanges = 0;
    double seconds = 0;
    std::vector<qint64> periodsNs, gapsNs;
    double perSecond() const { return seconds > 0 ? exchanges / seconds : 0; }
};

// PV reads round-robin over the 95 channels for about this long.
void bare(velmor::Velmorcomm &comm, int ms, Figure &f) {
    QElapsedTimer clock;
    clock.start();
    long n = 0;
    while (clock.elapsed() < ms) {
        QString a(QChar(char16_t(0x20 + n % kChannels))), s(QStringLiteral(" ")), c(QStringLiteral(" "));
        QString code(QStringLiteral("0080")), data;
        comm.Transact(a, s, c, code, data, 2);
        ++n;
    }
    f.seconds += clock.nsecsElapsed() / 1e9;
    f.exchanges += n;
}

// The running monitor's poll steps (one exchange each) for about this long.
void running(MonitorRig &rig, int ms, Figure &f) {
    runEvents(50); // the tick the bare reads held back
    const long before = rig.w.refreshes;
    rig.w.periodsNs.clear();
    rig.w.startTiming();
    rig.comm.gapsNs.clear();
    rig.comm.timing = true;
    QElapsedTimer clock;
    clock.start();
    runEvents(ms);
    f.seconds += clock.nsecsElapsed() / 1e9;
    rig.w.stopTiming();
    rig.comm.timing = false;
    f.gapsNs.insert(f.gapsNs.end(), rig.comm.gapsNs.begin(), rig.comm.gapsNs.end());
    f.exchanges += rig.w.refreshes - before;
    f.periodsNs.insert(f.periodsNs.end(), rig.w.periodsNs.begin(), rig.w.periodsNs.end());
}

} // namespace

int main(int argc, char *argv[]) {
    QTemporaryDir home;
    const auto app = startApplication(home, argc, argv);
    const int ms = (argc > 1 ? std::max(1, std::atoi(argv[1])) : 8) * 1000;

    SimProcess sim;
    if (!sim.start({"--channels", "all", "--log", "/dev/null"})) {
        std::fprintf(stderr, "bench_line: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    MonitorRig rig(home.filePath(QStringLiteral("settings.ini")));
    if (!rig.attach(sim)) {
        std::fprintf(stderr, "bench_line: no instrument answered on %s\n", qPrintable(sim.ptyPath()));
        return 1;
    }

    // The monitor's own start: port set-up, search, start-up read in the first tick.
    rig.engine.communicate();
    QElapsedTimer clock;
    clock.start();
    while (rig.t.Comm_state != 1 && clock.elapsed() < 60000)
        runEvents(10);
    if (rig.t.Comm_state != 1 || rig.connectedChannels() != kChannels) {
        std::fprintf(stderr, "bench_line: the start-up read found %d channels\n", rig.connectedChannels());
        return 1;
    }

    const int bytes = readExchangeBytes();
    std::printf("running monitor (engine + main window on the tiles page, offscreen), %d channels polled,\n"
                "simulator pacing bytes at the baud rate; one read exchange is %d bytes on the wire\n\n",
                kChannels, bytes);
    std::printf("  baud   line limit   bare component      running monitor     exchange period ms   "
                "gap between exchanges ms   monitor/bare\n");
    std::printf("         exch./s      exch./s  ratio      exch./s  ratio      median    p99        "
                "median    p99\n");
    bool met = true;
    for (const int baud : {9600, 19200}) {
        const QString speed = QString::number(baud);
        if (!sim.ok(QStringLiteral("pace ") + speed)) {
            std::fprintf(stderr, "bench_line: the simulator refused pace %d\n", baud);
            return 1;
        }
        rig.store.set(QStringLiteral("Speed"), speed);
        rig.comm.SetSpeed(speed);
        Figure reference, monitor;
        for (int round = 0; round < kRounds; ++round) {
            bare(rig.comm, ms / kRounds, reference);
            running(rig, ms / kRounds, monitor);
        }
        const double limit = double(baud) / kBitsPerByte / bytes;
        const double ratio = monitor.perSecond() / limit;
        met = met && ratio >= kGoal;
        std::printf(
            "  %5d  %8.2f     %8.2f  %.3f      %8.2f  %.3f      %6.2f %6.2f        %6.3f %6.3f           "
            "%.3f  %s\n",
            baud, limit, reference.perSecond(), reference.perSecond() / limit, monitor.perSecond(), ratio,
            quantileMs(monitor.periodsNs, 0.5), quantileMs(monitor.periodsNs, 0.99),
            quantileMs(monitor.gapsNs, 0.5), quantileMs(monitor.gapsNs, 0.99),
            monitor.perSecond() / reference.perSecond(), ratio >= kGoal ? "goal met" : "BELOW GOAL");
    }
    rig.engine.closePortAtExit();
    std::printf("\ngoal: the running monitor uses at least %.2f of the line at both speeds: %s\n", kGoal,
                met ? "met" : "NOT MET");
    return 0;
}
