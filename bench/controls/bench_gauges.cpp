// How many refresh steps per second 95 bar gauges take, written the way the main window's
// refresh writes them (NumDecimals, Max, Min, Alarmstatas, Value per gauge), followed by the
// event loop's paint. Three cases: nothing changed since the last step, every value changed,
// and every gauge forced to repaint whether it changed or not (what a gauge without the
// change test would cost). Runs offscreen unless a platform is given.
//
//   bench_gauges [steps]
#include "BarGr.h"
#include "SharedData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace zdk;

namespace {

struct Rig {
    Rig() {
        for (int ch = 0; ch < kChannels; ++ch) {
            t.Para_data[ch][ItemSVHL] = 4000;
            t.Para_data[ch][ItemSVLL] = 0;
            t.PV_data[ch] = int16_t(1000 + 20 * ch);
        }
        auto *grid = new QGridLayout(&window);
        grid->setSpacing(2);
        for (int ch = 0; ch < kChannels; ++ch) {
            auto *g = new BarGr(&t);
            g->setNrPM(ch + 1);
            gauges.push_back(g);
            grid->addWidget(g, ch / 20, ch % 20);
        }
        window.show();
        QApplication::processEvents();
    }

    // One refresh of every gauge, then the paints it caused.
    void step(bool forceRepaint) {
        for (int ch = 0; ch < kChannels; ++ch) {
            BarGr *g = gauges[size_t(ch)];
            g->setNumDecimals(1);
            g->setMax(t.Para_data[ch][ItemSVHL] / 10.0f);
            g->setMin(t.Para_data[ch][ItemSVLL] / 10.0f);
            g->setAlarmstatas(t.Stat_data[ch]);
            g->setValue(t.PV_data[ch] / 10.0f);
            if (forceRepaint)
                g->update();
        }
        QApplication::processEvents();
    }

    double stepsPerSecond(int steps, bool changeValues, bool forceRepaint) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < steps; ++i) {
            if (changeValues)
                for (int ch = 0; ch < kChannels; ++ch)
                    t.PV_data[ch] = int16_t(1000 + (t.PV_data[ch] + 37) % 3000);
            step(forceRepaint);
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        return seconds > 0 ? steps / seconds : 0.0;
    }

    SharedTables t;
    QWidget window;
    std::vector<BarGr *> gauges;
};

} // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;

    auto rig = std::make_unique<Rig>();
    rig->step(false); // settle the first paint
    const double unchanged = rig->stepsPerSecond(steps, false, false);
    const double changed = rig->stepsPerSecond(steps, true, false);
    const double forced = rig->stepsPerSecond(steps, false, true);

    std::printf("95 bar gauges, %d steps per case\n", steps);
    std::printf("  values unchanged:            %10.0f steps/s\n", unchanged);
    std::printf("  every value changed:         %10.0f steps/s\n", changed);
    std::printf("  unchanged, forced repaints:  %10.0f steps/s\n", forced);
    std::printf("  ratio unchanged / changed:   %10.2f\n", changed > 0 ? unchanged / changed : 0.0);
    std::printf("  ratio unchanged / forced:    %10.2f\n", forced > 0 ? unchanged / forced : 0.0);
    return 0;
}
