// zdk480-sim: a ZDK-480 instrument line on a pseudo-terminal, for tests and for running the
// monitor without instruments. Prints "PTY <device>" as its first line, then answers as the
// instruments of the chosen channels until it gets "quit", SIGINT or SIGTERM.
#include "Control.h"
#include "Line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zdk::sim;

namespace {

// The handler does nothing but store this flag, because little else may be done inside a signal
// handler. The main loop tests it between calls of serviceOnce, so normal code does the shutdown
// and the FIFO can still be removed.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}

// The flush matters when stdout is a pipe: stdio would hold the text in its buffer, and a program
// waiting for the PTY line or for a command's result would wait on.
void reply(const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Collects bytes of one command source and runs every complete line.
struct CommandSource {
    // Set to -1 by the main loop once the source has ended.
    int fd = -1;
    // Keeps an incomplete line between reads. A command runs only when its newline arrives.
    QByteArray pending;
    // False once the source has ended.
    bool pump(Control &control) {
        char buf[1024];
        // Reads once per call, since a second read on a blocking stdin could stall the whole line.
        // Whatever exceeds the buffer stays in the descriptor and makes the next poll return at
        // once.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            return false;
        // A negative result, such as EAGAIN from the non-blocking FIFO or an interrupted read,
        // counts as no data and keeps the source open.
        if (n > 0)
            pending.append(buf, n);
        // One read can hold several commands or part of one: "delay 5\nqu" runs "delay 5" and
        // leaves "qu" for the next call. Lines behind a "quit" in the same read still run, as
        // quitRequested is tested only in the main loop.
        for (qsizetype eol; (eol = pending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromLocal8Bit(pending.left(eol)).trimmed();
            pending.remove(0, eol + 1);
            // Blank lines get no reply, so a sender must not wait for one.
            if (!line.isEmpty())
                reply(control.run(line));
        }
        return true;
    }
};

// "[CHANNELS:]HEX" of a word option becomes a set command for that word's code.
QString wordCommand(const QString &value, const char *code) {
    // With code FB9C, "0,2:0006" gives "set 0,2 FB9C 0006". Without a colon the index is -1, so
    // mid(0) takes the whole value and "0006" gives "set all FB9C 0006".
    const int colon = value.indexOf(QLatin1Char(':'));
    const QString channels = colon < 0 ? QStringLiteral("all") : value.left(colon);
    return QStringLiteral("set %1 %2 %3").arg(channels, QLatin1String(code), value.mid(colon + 1));
}

} // namespace

// Returns 2 when a setup command is refused, 1 when a device, log or FIFO cannot be opened, and 0
// after a requested stop.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zdk480-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("ZDK-480 instrument line on a pseudo-terminal. First output line: PTY <device>.\n") +
        Control::help());
    parser.addHelpOption();
    // Has a default value, so it is read below without an isSet test.
    const QCommandLineOption channels(
        QStringLiteral("channels"),
        QStringLiteral("Channel indexes that answer (all, or e.g. 0,2,5-9). Default all."),
        QStringLiteral("list"), QStringLiteral("all"));
    const QCommandLineOption access(
        QStringLiteral("access-code"),
        QStringLiteral("Access code (4 hex digits) that opens the extended reads. Default: any code."),
        QStringLiteral("hex"));
    const QCommandLineOption model(
        QStringLiteral("model"),
        QStringLiteral("Model word, [CHANNELS:]HEX (default 0004; bit 0002 restricted-input model)."),
        QStringLiteral("word"));
    const QCommandLineOption opt1(QStringLiteral("opt1"),
                                  QStringLiteral("Option word 1, [CHANNELS:]HEX (default 0084)."),
                                  QStringLiteral("word"));
    const QCommandLineOption opt2(QStringLiteral("opt2"),
                                  QStringLiteral("Option word 2, [CHANNELS:]HEX (default 0004)."),
                                  QStringLiteral("word"));
    const QCommandLineOption opt3(
        QStringLiteral("opt3"),
        QStringLiteral("Option word 3, [CHANNELS:]HEX (default 0000; bit 0080 no alarm function)."),
        QStringLiteral("word"));
    const QCommandLineOption set(QStringLiteral("set"),
                                 QStringLiteral("Initial value, CHANNELS:CODE=HEX (repeatable)."),
                                 QStringLiteral("value"));
    const QCommandLineOption spreadSv(
        QStringLiteral("spread-sv"),
        QStringLiteral("Each channel starts with a set point of its own, 150 + 50 x (index mod 25) "
                       "(--set values go over it), so that PV moves toward it."));
    const QCommandLineOption delay(QStringLiteral("delay"),
                                   QStringLiteral("Reply delay in ms for every channel."),
                                   QStringLiteral("ms"));
    const QCommandLineOption pace(QStringLiteral("baud-pace"),
                                  QStringLiteral("Send at the line rate of this baud rate (10 bits a byte)."),
                                  QStringLiteral("baud"));
    const QCommandLineOption atTime(QStringLiteral("at-time"),
                                    QStringLiteral("Auto-tuning length in ms (default 3000)."),
                                    QStringLiteral("ms"));
    const QCommandLineOption step(QStringLiteral("step"), QStringLiteral("Process step in ms (default 100)."),
                                  QStringLiteral("ms"));
    const QCommandLineOption noDrift(QStringLiteral("no-drift"),
                                     QStringLiteral("No process simulation: values stay as set."));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Append one line per exchange to this file."),
                                 QStringLiteral("file"));
    const QCommandLineOption fifo(QStringLiteral("control"),
                                  QStringLiteral("Also read commands from this FIFO (created when missing)."),
                                  QStringLiteral("fifo"));
    const QCommandLineOption withParent(QStringLiteral("die-with-parent"),
                                        QStringLiteral("End when the starting process ends."));
    parser.addOptions({channels, access, model, opt1, opt2, opt3, spreadSv, set, delay, pace, atTime, step, noDrift,
                       log, fifo, withParent});
    // Ends the process itself on --help or an unknown option.
    parser.process(app);

    if (parser.isSet(withParent))
        prctl(PR_SET_PDEATHSIG, SIGTERM);

    // Declared before control, so that it is destroyed after it.
    Line line;
    Control control(line);
    // Options are turned into the same text commands that stdin accepts, so both go through one
    // parser. Order counts: every channel is switched off before the listed ones are switched on,
    // and later values replace earlier ones.
    QStringList setup{QStringLiteral("absent all"), QStringLiteral("answer ") + parser.value(channels)};
    if (parser.isSet(access))
        setup << QStringLiteral("access ") + parser.value(access);
    for (const auto &[option, code] :
         {std::pair{&model, "FB9C"}, {&opt1, "00A1"}, {&opt2, "00A2"}, {&opt3, "FBA0"}})
        for (const QString &v : parser.values(*option))
            setup << wordCommand(v, code);
    // Channel 0 gets 150, sent as 0096, channel 24 gets 1350, sent as 0546, and channel 25 starts
    // again at 150. These come before the --set commands so that those can replace them.
    if (parser.isSet(spreadSv))
        for (int ch = 0; ch < kChannelCount; ++ch)
            setup << QStringLiteral("set %1 0001 %2").arg(ch).arg(150 + 50 * (ch % 25), 4, 16, QLatin1Char('0'));
    // "0,2:0001=00C8" becomes "set 0,2 0001 00C8". The loop variable is a copy because replace
    // edits the string in place.
    for (QString v : parser.values(set))
        setup << QStringLiteral("set ") + v.replace(QLatin1Char(':'), QLatin1Char(' '))
                                              .replace(QLatin1Char('='), QLatin1Char(' '));
    if (parser.isSet(delay))
        setup << QStringLiteral("delay ") + parser.value(delay);
    if (parser.isSet(pace))
        setup << QStringLiteral("pace ") + parser.value(pace);
    if (parser.isSet(atTime))
        setup << QStringLiteral("at-time ") + parser.value(atTime);
    if (parser.isSet(step))
        setup << QStringLiteral("step ") + parser.value(step);
    if (parser.isSet(noDrift))
        setup << QStringLiteral("drift off");
    // Runs before the pseudo-terminal exists, so a monitor can't meet a half-configured line.
    // Errors go to stderr, keeping the PTY line first on stdout.
    for (const QString &cmd : setup) {
        const QString result = control.run(cmd);
        if (!result.startsWith(QLatin1String("OK"))) {
            std::fprintf(stderr, "zdk480-sim: %s (%s)\n", qPrintable(result), qPrintable(cmd));
            return 2;
        }
    }

    QString error;
    const QString device = line.open(error);
    if (device.isEmpty()) {
        std::fprintf(stderr, "zdk480-sim: %s\n", qPrintable(error));
        return 1;
    }
    if (parser.isSet(log) && !line.openLog(parser.value(log))) {
        std::fprintf(stderr, "zdk480-sim: cannot open the log file %s\n", qPrintable(parser.value(log)));
        return 1;
    }

    std::vector<CommandSource> sources{{STDIN_FILENO, {}}};
    bool createdFifo = false;
    if (parser.isSet(fifo)) {
        const QByteArray path = QFile::encodeName(parser.value(fifo));
        struct stat st {};
        // createdFifo becomes true only if mkfifo succeeds here, so a FIFO that was already there
        // is left in place at exit.
        if (::stat(path.constData(), &st) != 0) {
            createdFifo = ::mkfifo(path.constData(), 0600) == 0;
        } else if (!S_ISFIFO(st.st_mode)) {
            std::fprintf(stderr, "zdk480-sim: %s exists and is not a FIFO\n", path.constData());
            return 1;
        }
        // Opened for writing too, so that a writer closing it never ends the source.
        const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK);
        if (fd < 0) {
            std::fprintf(stderr, "zdk480-sim: cannot open the FIFO %s\n", path.constData());
            return 1;
        }
        sources.push_back({fd, {}});
    }

    // Installed before the PTY line is printed, so a starter that reads it and sends SIGTERM at
    // once still gets an orderly end. With SIGPIPE ignored, writing to a closed stdout fails
    // instead of killing the simulator.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    reply(QStringLiteral("PTY ") + device);

    std::vector<pollfd> fds;
    while (!g_stop && !control.quitRequested()) {
        // Rebuilt on each pass in the order of sources, so index i means the same entry in both.
        // Ended sources stay in with descriptor -1, which poll skips.
        fds.clear();
        for (const CommandSource &s : sources)
            fds.push_back({s.fd, POLLIN, 0});
        // The wait is 100 ms in nanoseconds, which bounds how long a stop flag set just before the
        // call goes unnoticed.
        line.serviceOnce(fds, 100 * 1000000LL);
        for (size_t i = 0; i < sources.size(); ++i) {
            // A closed pipe with no data left may report POLLHUP alone. Pumping then reads 0 and
            // retires the source; otherwise poll would keep returning at once and the loop would
            // spin.
            if (sources[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP)) && !sources[i].pump(control))
                sources[i].fd = -1; // end of input: keep running without it
        }
    }
    if (createdFifo)
        ::unlink(QFile::encodeName(parser.value(fifo)).constData());
    return 0;
}
