// How many poll steps per second the trend chart keeps up with: after every poll step the
// engine sets ChartMaxCh (legend refresh of the page in view) and the main window's refresh
// sets the PV and SV texts of all 95 channels (190 sets). Cases:
//   captions by index   190 setPvCaption / setSvCaption calls per step
//   captions by name    the same through setPropertyByName("Pv12Caption", ...)
//   full poll step      ChartMaxCh (names from a settings store) + 190 sets by index
//   full step, painted  the same with the event loop run every 10 steps (the chart on screen)
//   full, cached names  the full poll step with the names from a list kept by the program
//                       (refreshed when names change) instead of the settings store
// Each case runs once with texts that change at every step and once with unchanged texts.
// The goal is well above the poll rate of the line (up to ~1000 steps per second). Runs
// offscreen unless a platform is given.
//
//   bench_chart [steps]
#include "ChartPropertyNames.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"
#include "Velmor_ChartCtl.h"

#include "../StepRate.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace zdk;
using zdk::bench::stepsPerSecond;

namespace {
constexpr int kVariants = 8; // texts per channel the changing case cycles through

struct Texts {
    std::vector<QString> pv, sv; // [variant * kChannels + ch]
    Texts() {
        for (int v = 0; v < kVariants; ++v)
            for (int ch = 0; ch < kChannels; ++ch) {
                pv.push_back(QString::number(100.0 + ch + v * 0.1, 'f', 1));
                sv.push_back(QString::number(200 + ch + v));
            }
    }
};

} // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setLanguage(Language::English);
    const int steps = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;

    QTemporaryDir dir;
    SharedTables t;
    SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    for (int ch = 0; ch < kChannels; ch += 3) // some channels named, most on their defaults
        store.set(QStringLiteral("Chname%1").arg(ch + 1, 2, 10, QLatin1Char('0')),
                  QStringLiteral("Zone %1").arg(ch));
    Velmor_ChartCtl chart(t);
    chart.setSettingsFolder(dir.path());
    chart.setSettingsStore(&store);
    chart.resize(1000, 600);
    chart.show();
    chart.system_init();
    QApplication::processEvents();

    const Texts texts;
    std::vector<const QString *> pvNames, svNames;
    for (int ch = 0; ch < kChannels; ++ch) {
        pvNames.push_back(&ChartPropertyNames::name(ChartProperty::PvCaption, ch));
        svNames.push_back(&ChartPropertyNames::name(ChartProperty::SvCaption, ch));
    }

    const auto byIndex = [&](int variant) {
        const int base = (variant % kVariants) * kChannels;
        for (int ch = 0; ch < kChannels; ++ch) {
            chart.setPvCaption(ch, texts.pv[base + ch]);
            chart.setSvCaption(ch, texts.sv[base + ch]);
        }
    };
    const auto byName = [&](int variant) {
        const int base = (variant % kVariants) * kChannels;
        for (int ch = 0; ch < kChannels; ++ch) {
            chart.setPropertyByName(*pvNames[ch], texts.pv[base + ch]);
            chart.setPropertyByName(*svNames[ch], texts.sv[base + ch]);
        }
    };
    const auto fullStep = [&](int variant) {
        chart.setChartMaxCh(kChannels - 1);
        byIndex(variant);
    };
    const auto paintedStep = [&](int variant) {
        fullStep(variant);
        if (variant % 10 == 0)
            QApplication::processEvents();
    };

    QStringList cachedNames;
    for (int ch = 0; ch < kChannels; ++ch)
        cachedNames << store.get(QStringLiteral("Chname%1").arg(ch + 1, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("Ch%1").arg(ch + 1, 2, 10, QLatin1Char('0')));
    const auto useStore = [&] { chart.setSettingsStore(&store); };
    const auto useCache = [&] { chart.setChannelNameSource([&](int ch) { return cachedNames.at(ch); }); };

    struct Case {
        const char *name;
        std::function<void(int)> step;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {{"captions by index", byIndex, useStore},
                                     {"captions by name", byName, useStore},
                                     {"full poll step", fullStep, useStore},
                                     {"full step, painted", paintedStep, useStore},
                                     {"full, cached names", fullStep, useCache}};

    std::printf("trend chart, %d steps per case, 190 caption sets per step\n", steps);
    std::printf("%-22s %16s %16s %10s\n", "case", "changing /s", "unchanged /s", "vs 1000/s");
    for (const Case &c : cases) {
        c.prepare();
        const double changing = stepsPerSecond(steps, c.step);
        const double unchanged = stepsPerSecond(steps, [&](int) { c.step(0); });
        std::printf("%-22s %16.0f %16.0f %9.1fx\n", c.name, changing, unchanged, changing / 1000.0);
    }
    return 0;
}
