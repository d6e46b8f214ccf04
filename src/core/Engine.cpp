#include "Engine.h"

#include "CoreUi.h"
#include "LineWait.h"
#include "MessageIds.h"
#include "PortNotice.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <Velmorcomm.h>
#include <exception>
#include <optional>
#include <utility>

namespace zdk {

namespace {
// Marks a tick as running for as long as it lasts, whatever way it ends.
class TickGuard {
public:
    explicit TickGuard(bool &flag) : flag(flag) { flag = true; }
    ~TickGuard() { flag = false; }
    TickGuard(const TickGuard &) = delete;
    TickGuard &operator=(const TickGuard &) = delete;

private:
    bool &flag;
};

int storedNumber(const SettingsStore &store, const char *name, const char *defaultValue) {
    return pref::parseNumber(store.get(QLatin1String(name), QLatin1String(defaultValue)), -32768, 32767)
        .value_or(0);
}
} // namespace

Engine::Engine(SharedTables &tables, velmor::Velmorcomm &comm, CoreUi &ui, SettingsStore &store,
               HistorySink &history, QObject *parent)
    : QObject(parent), t(tables), ui(ui), store(store), x(tables, comm, ui, history), port(x, store), poll(x),
      transfer(x), reask(x, transfer) {
    setIntervals(EngineIntervals{});
    // A tick that is due (the previous one outlasted the interval) runs at once, without
    // waiting for a coarse timer's slack.
    timer4.setTimerType(Qt::PreciseTimer);
    // Input set aside during a long tick is handled before the timers start another one.
    // A recovery tick that comes due while a tick runs (with a silent channel on the line
    // nearly every poll tick waits out a time-out) or while ticks are held is not lost: it
    // runs in place of the next main-loop tick. recoveryDue is one flag, so the recovery
    // ticks that come due during one long tick run as one: while polls wait out a reply
    // time-out longer than the 1 s interval, the recovery ticks come one time-out apart, and
    // a channel that answers again is probed about three time-outs later (4.5 s at 1500 ms,
    // 12 s at 4000 ms), not three seconds.
    connect(&timer4, &QTimer::timeout, this, [this] {
        if (LineWait::ticksHeld())
            return;
        if (recoveryDue)
            Timer5_Timer();
        else
            Timer4_Timer();
    });
    connect(&timer5, &QTimer::timeout, this, [this] {
        recoveryDue = true;
        if (!LineWait::ticksHeld())
            Timer5_Timer();
    });
    connect(&timer6, &QTimer::timeout, this, &Engine::Timer6_Timer);
    connect(&timer3, &QTimer::timeout, this, &Engine::Timer3_Timer);
    transfer.setKeyOperationHandler([this] { keyOperation(); });
    transfer.setLineLostHandler([this] { awaitLostLine(); });
    // While a reply is awaited, the window system, repaints, timers and the end signals are
    // served; the tick guard keeps every other tick out.
    x.comm().SetWaitHook([] { LineWait::turn(); });
    timer6.start();
}

Engine::~Engine() {
    x.comm().SetWaitHook({});
}

void Engine::setIntervals(const EngineIntervals &intervals) {
    timer3.setInterval(intervals.timer3);
    timer4.setInterval(intervals.timer4);
    timer5.setInterval(intervals.timer5);
    timer6.setInterval(intervals.timer6);
}

void Engine::communicate() {
    LineWait::eventsRan();
    x.comm().EnableFlag(true);
    bool stopped = false;
    try {
        t.Comm_state = Comm_setting() == QLatin1String("ok") ? 0 : 6;
    } catch (const ExchangesStopped &) {
        stopped = true; // the session ended during the search
    }
    if (port.shutdownRequested())
        checkShutdown();
    else if (!stopped && !ended)
        timer4.start();
    afterWork();
}

void Engine::endSession(std::function<void()> end) {
    x.stopExchanges();
    if (LineWait::serving()) {
        pendingEnd = std::move(end);
        return;
    }
    pendingEnd = nullptr; // a later request, outside the wait that took the first one
    end();
}

bool Engine::endRequested() const {
    return ended || x.exchangesStopped();
}

void Engine::honourEnd() const {
    if (endRequested())
        throw ExchangesStopped{};
}

void Engine::afterWork() {
    LineWait::release();
    if (pendingEnd)
        std::exchange(pendingEnd, nullptr)();
}

void Engine::checkShutdown() {
    if (!port.shutdownRequested())
        return;
    timer3.stop();
    timer4.stop();
    timer5.stop();
    timer6.stop();
    emit shutdownRequested();
}

void Engine::closePortAtExit() {
    ended = true;
    timer3.stop();
    timer4.stop();
    timer5.stop();
    timer6.stop();
    x.comm().PortClose();
}

void Engine::Timer4_Timer() {
    if (inTick || ended || LineWait::serving())
        return;
    LineWait::eventsRan();
    {
        TickGuard guard(inTick);
        const quint64 serial = ++ticksStarted;
        const int state = t.Comm_state;
        try {
            runState(state);
        } catch (const ExchangesStopped &) {
            dropRequest(state); // the session is ending
        } catch (const std::exception &e) {
            // The component failed inside this tick: the request is dropped, polling goes on.
            ui.postMessage(QString::fromLocal8Bit(e.what()));
            dropRequest(state);
        }
        ticksEnded = serial;
    }
    afterWork();
}

void Engine::dropRequest(int state) {
    if (state >= 2 && state <= 5 && t.Comm_state == state) {
        t.Comm_state = 1;
        if (state == 3 || state == 4)
            t.Req_busy = 0;
    }
}

void Engine::runState(int state) {
    switch (state) {
    case 0:
        startupState();
        break;
    case 1:
        if (!reask.step(poll.rounds()))
            poll.Data_read();
        ui.SelectDispItem();
        break;
    case 2:
        transfer.WritePara();
        if (t.ReRead_flag) {
            t.ReRead_ch = t.Req_ch;
            t.Comm_state = 5;
        } else {
            t.Comm_state = 1;
        }
        break;
    case 3:
    case 4:
        lastSeries = {ticksStarted, state, t.Req_ch};
        if (state == 3)
            transfer.Setdata_write();
        else
            transfer.Setdata_writeSel();
        t.Comm_state = 1;
        break;
    case 5:
        transfer.ReadPara_setflg();
        t.Comm_state = 1;
        break;
    case 6:
        if (t.Demo_flag || Comm_setting() == QLatin1String("ok"))
            t.Comm_state = 0;
        checkShutdown();
        break;
    default:
        t.Comm_state = 1;
        break;
    }
    // The first silent poll of a channel starts the recovery timer (never in demonstration
    // mode, where nothing is exchanged).
    if (t.CommErr_count > 0 && !timer5.isActive())
        timer5.start();
}

void Engine::startupState() {
    transfer.Setdata_read();
    // An end asked for during the read's last exchange: no window opens, no logging resumes.
    honourEnd();
    ui.splashClose();
    ui.showMainWindow();
    poll.Data_read();
    ui.SelectDispItem();
    if (ui.chartWasRunning())
        ui.chartAutoRun();

    const bool resumeLogging = storedNumber(store, pref::LogStart, "0") == 1;
    if (resumeLogging) {
        const bool continueFile = storedNumber(store, pref::Check1, "1") == 1;
        ui.setSavenameText(store.get(QLatin1String(pref::LogFilename),
                                     continueFile ? ui.LogFile_name() : QString()));
    }
    for (int ch = 0; ch < kChannels; ++ch) {
        const bool connected = t.NotConnect_flag[ch] != 1;
        ui.setLogCheck(ch, connected, connected);
    }
    if (resumeLogging) {
        honourEnd(); // the resume may ask a question or open a file dialog
        ui.Command1_Click(0);
    }
    t.Comm_state = 1;
}

void Engine::Timer5_Timer() {
    if (inTick || ended || LineWait::serving())
        return; // a tick is still running: this one stays due and runs right after it
    recoveryDue = false;
    LineWait::eventsRan();
    {
        TickGuard guard(inTick);
        try {
            // A line that went away is opened again at this pace; once its channels answer
            // their polls, the probes end their communication errors as usual.
            port.reopenLostLine();
            poll.recoveryTick();
            if (t.CommErr_count == 0)
                timer5.stop();
        } catch (const ExchangesStopped &) {
            // the session is ending
        }
    }
    afterWork();
}

// The line went away during the start-up read, with the splash up: it is opened again at the
// recovery timer's pace, events being served meanwhile, until it is back or the session ends.
void Engine::awaitLostLine() {
    ui.splashStatus(
        PortNotice::lineLostAtStart(store.get(QLatin1String(pref::Port), QLatin1String(pref::DefaultPort))));
    for (;;) {
        honourEnd();
        if (port.reopenLostLine() || !x.comm().LineLost())
            break;
        LineWait::pause(timer5.interval(), [this] { return endRequested(); });
    }
    ui.splashStatus({});
}

void Engine::Timer6_Timer() {
    if (t.NoReply_flag == 0 && t.CommErr_count == 0)
        ui.setCommErrorTextVisible(false);
}

void Engine::Timer3_Timer() {
    ui.setKeyOperationTextVisible(false);
    timer3.stop();
}

void Engine::keyOperation() {
    timer3.start();
    ui.setKeyOperationTextVisible(true);
    ui.beep();
}

ReqWait Engine::waitReqIdle(int stallBoundMs) {
    const int state = t.Comm_state;
    const int ch = t.Req_ch;
    const quint64 postedAfter = ticksStarted;

    auto finished = [&]() -> std::optional<ReqWait> {
        if (endRequested())
            return ReqWait::Ended;
        if (t.Req_busy == 0)
            return lastSeries.tick > postedAfter && lastSeries.state == state && lastSeries.ch == ch
                       ? ReqWait::Done
                       : ReqWait::Replaced;
        if (ticksEnded > postedAfter)
            return ReqWait::Replaced; // the tick after the post did other work
        return std::nullopt;
    };

    std::optional<ReqWait> result = finished();
    if (!result && inTick)
        result = ReqWait::Stalled; // called inside a tick: no tick can run until it returns
    QTimer wake; // the wait below always wakes up, even when the main loop is not running
    wake.start(20);
    QElapsedTimer idle;
    idle.start();
    quint64 seen = ticksEnded;
    while (!result) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        result = finished();
        if (result)
            break;
        if (ticksEnded != seen) {
            seen = ticksEnded;
            idle.restart();
        } else if (idle.elapsed() >= stallBoundMs) {
            result = ReqWait::Stalled;
        }
    }
    if (*result == ReqWait::Done)
        return *result;

    // Release the series and take back a request the engine never took: the step's fill was
    // not written, and the row shows again what the controller confirmed (as a write the
    // engine began and did not finish, or a newer post that replaced the request, has done).
    if (t.Comm_state == state && t.Req_ch == ch && ticksEnded <= postedAfter) {
        t.Comm_state = 1;
        showConfirmedRow(t, ch);
    }
    t.Req_busy = 0;
    tellNotSent(*result, ch);
    return *result;
}

void Engine::tellNotSent(ReqWait why, int ch) {
    if (why == ReqWait::Ended)
        return; // the session is ending: nothing to tell
    const int text = why == ReqWait::Replaced ? MsgId::SeriesReplaced : MsgId::SeriesNotRunning;
    ui.postMessage(LoadResString(text).arg(ch + 1, 2, 10, QLatin1Char('0')));
}

std::optional<ReqWait> Engine::waitMailboxFree(int stallBoundMs) {
    // Every request takes one tick (two for a write with its re-read); a mailbox still taken
    // after this many ticks is being posted into over and over.
    constexpr quint64 kTicksBound = 50;
    auto isFree = [this] { return t.Comm_state == 1 && t.Req_busy == 0; };
    if (endRequested())
        return ReqWait::Ended;
    if (isFree())
        return std::nullopt;
    if (inTick || !timer4.isActive())
        return ReqWait::Stalled; // no tick can free it while this wait runs
    QTimer wake;
    wake.start(20);
    QElapsedTimer idle;
    idle.start();
    const quint64 start = ticksEnded;
    quint64 seen = ticksEnded;
    while (!isFree()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (isFree())
            break;
        if (endRequested())
            return ReqWait::Ended;
        if (ticksEnded - start > kTicksBound)
            return ReqWait::Replaced;
        if (ticksEnded != seen) {
            seen = ticksEnded;
            idle.restart();
        } else if (idle.elapsed() >= stallBoundMs) {
            return ReqWait::Stalled;
        }
    }
    return std::nullopt;
}

ReqWait Engine::seriesStep(int ch, const std::function<void()> &post, int stallBoundMs) {
    if (const std::optional<ReqWait> notFree = waitMailboxFree(stallBoundMs)) {
        tellNotSent(*notFree, ch);
        return *notFree;
    }
    post();
    return waitReqIdle(stallBoundMs);
}

} // namespace zdk
