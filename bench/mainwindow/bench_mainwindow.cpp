// How many poll steps per second the main window keeps up with: after every poll step the
// engine sets the chart's ChartMaxCh (legend refresh of the page in view) and runs the refresh
// SelectDispItem (the view of the tab on show, then the PV and SV texts of all 95 channels
// handed to the chart). Measured with the 20-channel tiles, the bar-graph page of channels
// 1 to 40 and the chart tab on show, the window on screen, the chart's names from the
// channel-name reader as the program wires them. Cases per view:
//   all change        the PV of all 95 channels and every fifth SV change at every step
//   one changes       one channel's PV changes per step (what a poll step does)
//   ... painted       the same with the event loop run after every step (the paints)
//   one, every text   one channel changes, and the feed hands all 190 texts to the chart
//                     again (what the feed would cost without skipping unchanged texts)
// The last column is the worst case, everything changing and painted, against 1000 steps per
// second. The goal is well above the poll rate of the line (up to ~1000 steps per second). Runs
// offscreen unless a platform is given.
//
//   bench_mainwindow [steps]
#include "ChannelNames.h"
#include "MainDisp.h"
#include "MainView.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"

#include "../StepRate.h"

#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace zdk;
using zdk::bench::stepsPerSecond;

namespace {

void allChange(SharedTables &t, int step) {
    for (int ch = 0; ch < kChannels; ++ch) {
        t.PV_data[ch] = int16_t(200 + ch + step % 50);
        if (ch % 5 == step % 5)
            t.Para_data[ch][ItemSV] = int16_t(300 + step % 40);
    }
}

void oneChanges(SharedTables &t, int step) {
    const int ch = step % kChannels;
    t.PV_data[ch] = int16_t(200 + ch + step % 50);
}

} // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    setLanguage(Language::English);
    const int steps = argc > 1 ? std::max(100, std::atoi(argv[1])) : 3000;

    SharedTables t;
    SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    for (int ch = 0; ch < kChannels; ch += 3)
        store.set(ChannelNames::valueName(ch), QStringLiteral("Zone %1").arg(ch));
    MainDisp w(t, store);
    ChannelNames names(store, w);
    w.attachChannelNames(names);
    names.CHname_read();
    for (int ch = 0; ch < kChannels; ++ch) {
        t.Para_data[ch][ItemSVHL] = 4000;
        t.Para_data[ch][ItemSVLL] = 0;
        t.Para_data[ch][ItemInput] = int16_t(ch % 3 == 0 ? 5 : 0); // some in tenths
    }
    t.Comm_state = 1;
    CoreUi &ui = w;
    ui.chartLoadSettings();
    w.resize(1024, 768);
    w.show();
    QApplication::processEvents();

    struct View {
        const char *name;
        std::function<void()> show;
    };
    const std::vector<View> views = {
        {"tiles 1-20",
         [&] {
             w.SSTab2()->setCurrentIndex(MainDisp::TabMain);
             w.mainView()->option2(0)->setChecked(true);
         }},
        {"bar graphs 1-40",
         [&] {
             w.SSTab2()->setCurrentIndex(MainDisp::TabMain);
             w.mainView()->option2(1)->setChecked(true);
         }},
        {"chart tab", [&] { w.SSTab2()->setCurrentIndex(MainDisp::TabChart); }},
    };

    const auto pollStep = [&](const std::function<void(SharedTables &, int)> &change, bool paint,
                              bool everyText = false) {
        return [&, change, paint, everyText](int i) {
            change(t, i);
            if (everyText)
                w.setChartSink(nullptr); // the chart again: every text is handed over
            ui.setChartMaxCh(kChannels - 1);
            w.SelectDispItem();
            if (paint)
                QApplication::processEvents();
        };
    };

    std::printf("main window refresh + chart feed, %d steps per case (95 channels, 190 chart texts)\n",
                steps);
    std::printf("%-16s %13s %11s %13s %11s %16s %10s\n", "view", "all change/s", "painted/s", "one change/s",
                "painted/s", "one, every text/s", "vs 1000/s");
    for (const View &v : views) {
        v.show();
        QApplication::processEvents();
        const double all = stepsPerSecond(steps, pollStep(allChange, false));
        const double allPainted = stepsPerSecond(steps, pollStep(allChange, true));
        const double one = stepsPerSecond(steps, pollStep(oneChanges, false));
        const double onePainted = stepsPerSecond(steps, pollStep(oneChanges, true));
        const double everyText = stepsPerSecond(steps, pollStep(oneChanges, false, true));
        std::printf("%-16s %13.0f %11.0f %13.0f %11.0f %16.0f %9.1fx\n", v.name, all, allPainted, one,
                    onePainted, everyText, allPainted / 1000.0);
    }
    return 0;
}
