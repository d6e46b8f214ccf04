// Exchanges per second over the instrument link: the communication component against the
// simulated line on a pseudo-terminal, unpaced (the cost of the component, the codec and the
// pseudo-terminal) and paced at 9600 baud, where the figure that matters is the ratio of what
// is achieved to what the line could carry with our frame sizes.
#include "FrameCodec.h"
#include "SimProcess.h"
#include "Velmorcomm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kBitsPerByte = 10; // start, 8 data, stop

// Bytes on the wire of one exchange, request and positive reply.
int exchangeBytes(char command, const QByteArray &data) {
    using namespace velmor;
    const QByteArray request = FrameCodec::encodeRequest({' ', ' ', command, "0001", data});
    const QByteArray reply =
        FrameCodec::encodeReply({wire::kAck, ' ', wire::kStatusOk, command, "0001", "0064"});
    return int(request.size() + reply.size());
}

struct Figure {
    int exchanges = 0;
    int positive = 0;
    double seconds = 0;
    double perSecond() const { return seconds > 0 ? exchanges / seconds : 0; }
};

// Runs exchanges round-robin over the channels for about the given time.
Figure run(velmor::Velmorcomm &comm, int channels, bool write, double seconds) {
    Figure f;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        QString a(QChar(char16_t(0x20 + f.exchanges % channels))), s(QStringLiteral(" "));
        QString c = write ? QStringLiteral("P") : QStringLiteral(" ");
        QString code = write ? QStringLiteral("0001") : QStringLiteral("0080");
        QString data = write ? QStringLiteral("0064") : QString();
        const QString reply = comm.Transact(a, s, c, code, data, 2);
        ++f.exchanges;
        if (!reply.isEmpty() && reply.at(0) == QChar(velmor::kReplyPositive))
            ++f.positive;
    }
    f.seconds = clock.elapsed() / 1000.0;
    return f;
}

bool openLine(zdk::SimProcess &sim, velmor::Velmorcomm &comm, const QStringList &args) {
    if (!sim.start(args)) {
        std::fprintf(stderr, "bench_link: %s\n", qPrintable(sim.errorString()));
        return false;
    }
    comm.SetTimeout(1000);
    comm.SetPort(sim.ptyPath());
    comm.SetSpeed(QStringLiteral("9600"));
    comm.PortOpen();
    if (!comm.IsOpen()) {
        std::fprintf(stderr, "bench_link: cannot open %s\n", qPrintable(sim.ptyPath()));
        return false;
    }
    return true;
}

void print(const char *name, const Figure &f) {
    std::printf("%-28s %9.1f exchanges/s  (%d exchanges, %d positive, %.2f s)\n", name, f.perSecond(),
                f.exchanges, f.positive, f.seconds);
}

void printRatio(const char *name, const Figure &f, int baud, int bytes) {
    const double limit = double(baud) / kBitsPerByte / bytes;
    std::printf("%-28s %9.1f exchanges/s of %.1f the line allows: ratio %.3f  (%d exchanges, %d positive)\n",
                name, f.perSecond(), limit, f.perSecond() / limit, f.exchanges, f.positive);
}

} // namespace

// Optional argument: seconds per unpaced figure (paced figures take twice as long).
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 2.0;
    int failed = 0;
    {
        zdk::SimProcess sim;
        velmor::Velmorcomm comm;
        if (openLine(sim, comm, {"--channels", "all", "--no-drift"})) {
            print("unpaced read", run(comm, 95, false, seconds));
            print("unpaced write", run(comm, 95, true, seconds));
        } else {
            ++failed;
        }
    }
    {
        zdk::SimProcess sim;
        velmor::Velmorcomm comm;
        if (openLine(sim, comm, {"--channels", "all", "--no-drift", "--baud-pace", "9600"})) {
            printRatio("9600 baud read", run(comm, 95, false, seconds * 2), 9600, exchangeBytes(' ', {}));
            printRatio("9600 baud write", run(comm, 95, true, seconds * 2), 9600, exchangeBytes('P', "0064"));
        } else {
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
