// The monitor as the benchmarks of this folder run it: the real poll engine, the real main
// window (offscreen) counting its refreshes, the alarm history and the channel names, on the
// line of a zdk480-sim started by the benchmark.
#pragma once

#include "AlarmHistory.h"
#include "ChannelNames.h"
#include "Engine.h"
#include "MainDisp.h"
#include "ProgramFolder.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "SimProcess.h"
#include "Startup.h"
#include "StringTable.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <Velmorcomm.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace zdk::bench {

// The main window, counting its refreshes (the engine asks for one after every poll step)
// and timing them.
class CountingWindow : public MainDisp {
public:
    using MainDisp::MainDisp;
    long refreshes = 0;
    bool refreshOn = true; // off: the reference, the engine without the window's refresh
    bool timing = false;
    std::vector<qint64> periodsNs, refreshNs; // between refreshes; of one refresh

    void SelectDispItem() override {
        ++refreshes;
        const qint64 start = clock.isValid() ? clock.nsecsElapsed() : 0;
        if (timing && last >= 0)
            periodsNs.push_back(start - last);
        last = start;
        if (refreshOn)
            MainDisp::SelectDispItem();
        if (timing)
            refreshNs.push_back(clock.nsecsElapsed() - start);
    }
    void startTiming() {
        clock.start();
        last = -1;
        timing = true;
    }
    void stopTiming() { timing = false; }

private:
    QElapsedTimer clock;
    qint64 last = -1;
};

// The real component, timing the gaps between its exchanges: from the return of one Transact
// to the start of the next is the time the monitor spends on the line's behalf.
class TimedComm : public velmor::Velmorcomm {
public:
    bool timing = false;
    std::vector<qint64> gapsNs;

    QString Transact(QString &address, QString &subAddress, QString &command, QString &code, QString &data,
                     int16_t mode) override {
        if (!clock.isValid())
            clock.start();
        if (timing && lastEnd >= 0)
            gapsNs.push_back(clock.nsecsElapsed() - lastEnd);
        const QString reply = Velmorcomm::Transact(address, subAddress, command, code, data, mode);
        lastEnd = timing ? clock.nsecsElapsed() : -1;
        return reply;
    }

private:
    QElapsedTimer clock;
    qint64 lastEnd = -1;
};

// Data, settings and runtime folders of this run only; offscreen unless a platform is chosen;
// no access-code file; then the application, in English.
inline std::unique_ptr<QApplication> startApplication(const QTemporaryDir &home, int &argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    }
    qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code");
    auto app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppFolderName));
    setLanguage(Language::English);
    return app;
}

// Runs the event loop for this long (the product's timers fire meanwhile).
inline void runEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The q-quantile of the values, in ms.
inline double quantileMs(std::vector<qint64> v, double q) {
    if (v.empty())
        return 0;
    const auto at = v.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(q * double(v.size())), v.size() - 1);
    std::nth_element(v.begin(), at, v.end());
    return *at / 1e6;
}

struct MonitorRig {
    SharedTables t;
    SettingsStore store;
    TimedComm comm;
    CountingWindow w{t, store, &comm};
    ChannelNames names{store, w};
    AlarmHistory history{t, w, names};
    HistoryAdapter<AlarmHistory> historySink{history};
    Engine engine{t, comm, w, store, historySink};

    explicit MonitorRig(const QString &settingsFile) : store(settingsFile) {}

    // The program folder, this run's alarm history, the channel names, the simulator's line
    // (time-out choice 10) and an access code. False when no instrument answers.
    bool attach(const SimProcess &sim) {
        Startup::makeFolders(programFolder(), QDate::currentDate());
        history.createFile(QDateTime::currentDateTime(), programFolder());
        w.attachChannelNames(names);
        names.CHname_read();
        store.set(QStringLiteral("Port"), sim.ptyPath());
        t.Timeout_no = 10;
        engine.setAccessCode(AccessCode::fromText(QStringLiteral("1A2B")));
        return engine.Comm_setting() == QLatin1String("ok");
    }

    int connectedChannels() const {
        int connected = 0;
        for (int ch = 0; ch < kChannels; ++ch)
            connected += t.NotConnect_flag[ch] == 0;
        return connected;
    }
};

} // namespace zdk::bench
