// The whole monitor on the simulated line: the real poll engine and the real main window
// (offscreen, shown, painting) against zdk480-sim with all 95 channels answering, PV moving
// toward SV and SV switched every two seconds, so that the values on show keep changing.
//
//  - poll steps per second with the tiles page, a bar-graph page and other tabs on show,
//    each measured twice: unpaced (a tick, then the events it left behind, repeated as fast
//    as the machine goes: what the window's refresh costs) and paced by the product's own 1 ms
//    main-loop timer in the event loop (what the running monitor achieves; at most about 1000
//    a second). The references are the same engine on the same line with the window's refresh
//    left out. The cases run in rounds that alternate, so that all of them see the same load
//    of the machine;
//  - the time one refresh takes and the period of the main loop's ticks (median and 99th
//    percentile), with the paced figures;
//  - the start-up read of 95 channels with the window attached, run as one tick and again
//    through the engine's own start in the event loop;
//  - the monitor's peak memory (VmHWM) before the window exists, after the start-up read and
//    after polling every view.
//
//   bench_system [unpaced steps per case] [paced seconds per case]
#include "MainView.h"
#include "MonitorRig.h"
#include "StringTable.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <Velmorcomm.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace zdk;
using namespace zdk::bench;

namespace {

constexpr double kGoal = 900; // poll steps per second with any page on show
constexpr int kRounds = 4;

// A figure of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 when it cannot be read.
long procStatusKiB(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// One thing to measure: the window's state, and the figures summed over the rounds.
struct Case {
    Case(const char *name, std::function<void(MainDisp &)> show) : name(name), show(std::move(show)) {}
    const char *name;
    std::function<void(MainDisp &)> show; // nullptr: the reference, the refresh left out
    long steps = 0;
    double seconds = 0;
    std::vector<qint64> periodsNs, refreshNs;
    double perSecond() const { return seconds > 0 ? steps / seconds : 0; }
};

std::vector<Case> cases() {
    const auto mainDisplay = [](int choice) {
        return [choice](MainDisp &w) {
            w.SSTab2()->setCurrentIndex(MainDisp::TabMain);
            w.mainView()->option2(choice)->setChecked(true);
            w.mainView()->tabStrip()->setCurrentIndex(0);
        };
    };
    const auto tab = [](int index) { return [index](MainDisp &w) { w.SSTab2()->setCurrentIndex(index); }; };
    return {
        {"poll without the refresh", nullptr},
        {"tiles, channels 1-20", mainDisplay(0)},
        {"bar graph, channels 1-40", mainDisplay(1)},
        {"bar graph, channels 81-95", mainDisplay(3)},
        {"Setting display", tab(MainDisp::TabSetting)},
        {"Chart display", tab(MainDisp::TabChart)},
    };
}

struct Rig : MonitorRig {
    using MonitorRig::MonitorRig;

    // Puts the window into the case's state and lets it paint.
    void enter(const Case &c) {
        w.refreshOn = c.show != nullptr;
        if (c.show)
            c.show(w);
        QCoreApplication::processEvents();
    }
    // Unpaced: one tick, then the events it left behind (the repaints), as fast as it goes.
    void unpaced(Case &c, int steps) {
        enter(c);
        const long before = w.refreshes;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < steps; ++i) {
            engine.Timer4_Timer();
            QCoreApplication::processEvents();
        }
        c.seconds += clock.nsecsElapsed() / 1e9;
        c.steps += w.refreshes - before;
    }
    // Paced by the engine's own main-loop timer, in the event loop.
    void paced(Case &c, int ms) {
        enter(c);
        runEvents(100); // the view's first paint and a settled timer
        const long before = w.refreshes;
        w.periodsNs.clear();
        w.refreshNs.clear();
        w.startTiming();
        QElapsedTimer clock;
        clock.start();
        runEvents(ms);
        c.seconds += clock.nsecsElapsed() / 1e9;
        w.stopTiming();
        c.steps += w.refreshes - before;
        c.periodsNs.insert(c.periodsNs.end(), w.periodsNs.begin(), w.periodsNs.end());
        c.refreshNs.insert(c.refreshNs.end(), w.refreshNs.begin(), w.refreshNs.end());
    }
};

const char *verdict(const Case &c) {
    if (!c.show)
        return "";
    return c.perSecond() >= kGoal ? "goal met" : "BELOW GOAL";
}

} // namespace

int main(int argc, char *argv[]) {
    QTemporaryDir home;
    const auto app = startApplication(home, argc, argv);
    const int steps = argc > 1 ? std::max(kRounds * 100, std::atoi(argv[1])) : 4000;
    const int pacedMs = argc > 2 ? std::max(1, std::atoi(argv[2])) * 1000 : 3000;

    SimProcess sim;
    if (!sim.start({"--channels", "all", "--log", "/dev/null"})) {
        std::fprintf(stderr, "bench_system: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    const long hwmBeforeWindow = procStatusKiB("VmHWM");

    Rig rig(home.filePath(QStringLiteral("settings.ini")));
    if (!rig.attach(sim)) {
        std::fprintf(stderr, "bench_system: no instrument answered on %s\n", qPrintable(sim.ptyPath()));
        return 1;
    }

    // SV of every channel switches between 300 and 600 every 2 s: PV follows it.
    bool high = false;
    QTimer svSwitch;
    QObject::connect(&svSwitch, &QTimer::timeout, [&] {
        high = !high;
        sim.command(QStringLiteral("set all 0001 %1").arg(high ? QStringLiteral("0258") : QStringLiteral("012C")));
    });
    svSwitch.start(2000);

    // The start-up read as one tick (it ends with one poll step and shows the window).
    rig.t.Comm_state = 0;
    QElapsedTimer clock;
    clock.start();
    rig.engine.Timer4_Timer();
    const double startupSeconds = clock.nsecsElapsed() / 1e9;
    QCoreApplication::processEvents();
    const int connected = rig.connectedChannels();
    const long hwmAfterStartup = procStatusKiB("VmHWM");
    if (!rig.w.isVisible() || connected != kChannels) {
        std::fprintf(stderr, "bench_system: the start-up read found %d channels, window %s\n", connected,
                     rig.w.isVisible() ? "shown" : "not shown");
        return 1;
    }

    std::printf("monitor (engine + main window, offscreen) on the simulated line, %d channels, values moving\n",
                connected);
    std::printf("start-up read, one tick           %8.3f s  (95 x 41 = 3895 exchanges)\n", startupSeconds);

    // Unpaced, in rounds.
    auto unpaced = cases();
    for (int round = 0; round < kRounds; ++round)
        for (Case &c : unpaced)
            rig.unpaced(c, steps / kRounds);
    const double reference = unpaced.front().perSecond();
    std::printf("\nunpaced, %d steps per case        steps/s   ratio to the poll without refresh\n", steps);
    for (const Case &c : unpaced)
        std::printf("  %-29s  %8.0f   %.3f  %s\n", c.name, c.perSecond(), c.perSecond() / reference, verdict(c));

    // Paced: the engine's own start (port set-up, search, start-up read in the first tick of
    // the 1 ms main loop), then every case in the running event loop, in rounds.
    rig.enter(unpaced[1]);
    clock.restart();
    rig.engine.communicate();
    while (rig.t.Comm_state != 1 && clock.elapsed() < 30000)
        runEvents(1);
    const double startLoopSeconds = clock.nsecsElapsed() / 1e9;
    std::printf("\nstart through the main loop      %8.3f s  (port set-up, address search, start-up read)\n",
                startLoopSeconds);
    auto paced = cases();
    for (int round = 0; round < kRounds; ++round)
        for (Case &c : paced)
            rig.paced(c, pacedMs / kRounds);
    rig.engine.closePortAtExit();
    std::printf("paced by the 1 ms main loop (%s), %.1f s per case\n",
                QAbstractEventDispatcher::instance()->metaObject()->className(), pacedMs / 1000.0);
    std::printf("                                   steps/s   tick period ms      refresh ms\n");
    std::printf("                                             median   p99       median   p99\n");
    for (const Case &c : paced)
        std::printf("  %-29s  %8.0f   %6.3f %6.3f     %6.3f %6.3f  %s\n", c.name, c.perSecond(),
                    quantileMs(c.periodsNs, 0.5), quantileMs(c.periodsNs, 0.99), quantileMs(c.refreshNs, 0.5),
                    quantileMs(c.refreshNs, 0.99), verdict(c));

    const long hwmAfterPolling = procStatusKiB("VmHWM");
    std::printf("\npeak memory (VmHWM)              %ld KiB before the window, %ld KiB after the start-up read, "
                "%ld KiB after polling every view (now resident %ld KiB)\n",
                hwmBeforeWindow, hwmAfterStartup, hwmAfterPolling, procStatusKiB("VmRSS"));
    return 0;
}
