// The cost of the monitor's synced file writes next to the instrument line they share the
// user-interface thread with:
//  - one alarm-history entry and one logging record (95 columns) appended and synced to the
//    disk, against the same append without the sync (open, write, close);
//  - a channel setting file, an all-channel setting file and a chart record write, each
//    replacing its file through a synced temporary file;
//  - one exchange (a PV read) on the simulated line paced at 9600 baud.
// The figures are times per write (median, 99th percentile, largest) and the ratio of a
// write's median to the exchange's. A record comes at most once a second and a history entry
// once per alarm event, while the line runs exchanges back to back: the last column says what
// share of one second of polling a write once a second takes.
//
// The files go to a temporary folder beside the program (the build folder) unless a folder is
// given: the figure is the one of that disk's file system.
#include "AlarmHistory.h"
#include "ChartFiles.h"
#include "DurableFile.h"
#include "LogFile.h"
#include "SettingFile.h"
#include "SimProcess.h"
#include "Velmorcomm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/vfs.h>
#include <vector>

namespace {

using namespace zdk;

struct Times {
    std::vector<double> ms;
    double at(double share) const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0
                              : sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))];
    }
    double median() const { return at(0.5); }
};

Times timeIt(int count, const std::function<void(int)> &step) {
    Times t;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        step(i);
        t.ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return t;
}

void print(const char *name, const Times &t, double exchangeMs) {
    std::printf("%-34s %8.3f %8.3f %8.3f ms   x%6.3f of an exchange   %6.3f%% of a second\n", name,
                t.median(), t.at(0.99), t.at(1.0), t.median() / exchangeMs, t.median() / 10.0);
}

// The old way of the logging and history files: open for appending, write, close.
void plainAppend(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

// Median time of one PV read on the simulated line paced at 9600 baud; 0 when it cannot run.
double exchangeMs(int count) {
    SimProcess sim;
    if (!sim.start({"--channels", "all", "--no-drift", "--baud-pace", "9600"})) {
        std::fprintf(stderr, "bench_files: %s\n", qPrintable(sim.errorString()));
        return 0;
    }
    velmor::Velmorcomm comm;
    comm.SetTimeout(1000);
    comm.SetPort(sim.ptyPath());
    comm.SetSpeed(QStringLiteral("9600"));
    comm.PortOpen();
    if (!comm.IsOpen())
        return 0;
    const Times t = timeIt(count, [&](int i) {
        QString a(QChar(char16_t(0x20 + i % kChannels))), s(QStringLiteral(" ")), c(QStringLiteral(" "));
        QString code(QStringLiteral("0080")), data;
        comm.Transact(a, s, c, code, data, 2);
    });
    return t.median();
}

} // namespace

// Optional arguments: the folder to write in, the number of writes per figure (default 200).
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString base = given.isEmpty() ? QCoreApplication::applicationDirPath() : given;
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
    QTemporaryDir dir(base + QStringLiteral("/bench_files-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_files: cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    struct statfs fs {};
    statfs(QFile::encodeName(dir.path()).constData(), &fs);

    const double exchange = exchangeMs(100);
    if (exchange <= 0)
        return 1;
    std::printf("folder %s (file system type 0x%lx), %d writes per figure\n", qPrintable(dir.path()),
                long(fs.f_type), count);
    std::printf("one PV read at 9600 baud (simulated line): %.3f ms\n", exchange);
    std::printf("%-34s %8s %8s %8s\n", "", "median", "99th", "largest");

    const QByteArray entry = AlarmHistory::fileLine(
        {QStringLiteral("11:59:59 PM"), QStringLiteral("Channel name"), AlarmHistory::message("UPS", -1)});
    QStringList values;
    for (int ch = 0; ch < kChannels; ++ch)
        values << QStringLiteral("1234.5");
    const QByteArray record = LogFile::recordLine(QDateTime::currentDateTime(), values);
    const QString history = dir.filePath(QStringLiteral("His.txt"));
    const QString logging = dir.filePath(QStringLiteral("log.csv"));

    print("history entry, synced", timeIt(count, [&](int) { DurableFile::append(history, entry); }),
          exchange);
    print("history entry, not synced", timeIt(count, [&](int) { plainAppend(history, entry); }), exchange);
    print("logging record, synced",
          timeIt(count, [&](int) { LogFile::write(logging, record, LogFile::Mode::Append); }), exchange);
    print("logging record, not synced", timeIt(count, [&](int) { plainAppend(logging, record); }), exchange);

    const QString channelFile = dir.filePath(QStringLiteral("one.dat"));
    const QString allFile = dir.filePath(QStringLiteral("all.dat"));
    const QVector<SettingBlock> all(kChannels);
    print("channel setting file, replaced",
          timeIt(count, [&](int) { SettingFile::write(channelFile, {SettingBlock()}); }), exchange);
    print("all-channel setting file, replaced", timeIt(count, [&](int) { SettingFile::write(allFile, all); }),
          exchange);
    const ChartFiles chart(dir.path());
    print("chart record, both files replaced",
          timeIt(count,
                 [&](int i) {
                     chart.writeShared({{chartrec::kYHigh, 400 + i % 100}});
                 }),
          exchange);
    return 0;
}
