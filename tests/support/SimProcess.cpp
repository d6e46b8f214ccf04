#include "SimProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace zdk {

struct SimProcess::Impl {
    QProcess process;
    QTemporaryDir folder;
    QString pty;
    QString log;
    QString error;
    // The simulator's device, held open by this process from its start until the next start
    // or the end of this object. Tests run side by side, each with simulators of its own, and
    // the system gives a pseudo-terminal's number to the next one created as soon as nothing
    // holds the old one open. A port that a test reopens after its simulator stopped (a line
    // lost) would then open another test's line and take its replies, or lock it. Held, the
    // number stays taken and the stopped simulator's device stays gone.
    int held = -1;

    void release() {
        if (held >= 0)
            ::close(held);
        held = -1;
    }

    // One line of the simulator's standard output, or "" after the deadline.
    QString readLine(QDeadlineTimer deadline) {
        while (!process.canReadLine()) {
            if (process.state() != QProcess::Running || deadline.hasExpired())
                return {};
            process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }
};

SimProcess::SimProcess() : d(std::make_unique<Impl>()) {
    d->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

SimProcess::~SimProcess() {
    stop();
    d->release();
}

QString SimProcess::executable() {
    const QString fromEnv = qEnvironmentVariable("ZDK_SIM");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zdk480-sim"));
}

bool SimProcess::start(const QStringList &arguments, int timeoutMs) {
    stop();
    d->release();
    QStringList args = arguments;
    const int logAt = args.indexOf(QStringLiteral("--log"));
    if (logAt >= 0 && logAt + 1 < args.size()) {
        d->log = args[logAt + 1];
    } else {
        d->log = d->folder.filePath(QStringLiteral("exchanges.log"));
        QFile::remove(d->log);
        args << QStringLiteral("--log") << d->log;
    }
    args << QStringLiteral("--die-with-parent");
    d->pty.clear();
    d->process.start(executable(), args);
    if (!d->process.waitForStarted(timeoutMs)) {
        d->error = QStringLiteral("cannot start %1: %2").arg(executable(), d->process.errorString());
        return false;
    }
    const QString first = d->readLine(QDeadlineTimer(timeoutMs));
    if (!first.startsWith(QLatin1String("PTY /"))) {
        d->error = QStringLiteral("the simulator did not report its device (got \"%1\")").arg(first);
        stop();
        return false;
    }
    d->pty = first.mid(4);
    d->held = ::open(QFile::encodeName(d->pty).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    d->error.clear();
    return true;
}

bool SimProcess::isRunning() const {
    return d->process.state() == QProcess::Running;
}

QString SimProcess::ptyPath() const {
    return d->pty;
}

QString SimProcess::logPath() const {
    return d->log;
}

QString SimProcess::errorString() const {
    return d->error;
}

QString SimProcess::command(const QString &line, int timeoutMs) {
    if (!isRunning())
        return {};
    d->process.readAll(); // nothing unasked-for may be taken as this command's answer
    d->process.write(line.toLocal8Bit() + '\n');
    const QDeadlineTimer deadline(timeoutMs);
    d->process.waitForBytesWritten(timeoutMs);
    return d->readLine(deadline);
}

std::optional<int16_t> SimProcess::value(int channel, const QString &code) {
    const QString answer = command(QStringLiteral("get %1 %2").arg(channel).arg(code));
    if (!answer.startsWith(QLatin1String("OK ")))
        return std::nullopt;
    bool good = false;
    const uint v = answer.mid(3).toUInt(&good, 16);
    return good ? std::optional<int16_t>(static_cast<int16_t>(v)) : std::nullopt;
}

QList<SimExchange> SimProcess::exchanges() const {
    QList<SimExchange> out;
    QFile file(d->log);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const auto dash = [](const QString &s) { return s == QLatin1String("-") ? QString() : s; };
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(raw).split(QLatin1Char('\t'));
        if (f.size() != 8 || f[2].size() != 1)
            continue; // a line still being written
        SimExchange e;
        e.ms = f[0].toLongLong();
        e.channel = f[1].toInt();
        e.command = f[2] == QLatin1String("_") ? QChar(u' ') : f[2].at(0);
        e.code = f[3];
        e.data = dash(f[4]);
        e.reply = f[5];
        e.replyData = dash(f[6]);
        e.fault = f[7];
        out << e;
    }
    return out;
}

void SimProcess::clearLog() {
    QFile file(d->log);
    if (file.exists())
        file.resize(0);
}

void SimProcess::stop() {
    if (d->process.state() == QProcess::NotRunning)
        return;
    d->process.write("quit\n");
    d->process.closeWriteChannel();
    if (!d->process.waitForFinished(2000)) {
        d->process.terminate();
        if (!d->process.waitForFinished(2000)) {
            d->process.kill();
            d->process.waitForFinished(2000);
        }
    }
}

} // namespace zdk
