// The poll engine: a state machine driven by the 1 ms main-loop timer (Timer4). Each tick
// does the work of one state, read once when the tick starts:
//   0 start-up read and start of the main window, 1 one poll step (or, once per poll round
//   while the start-up read left an item without value, one exchange asking it again: see
//   Reask) and one refresh,
//   2 write one item and read it back, 3 write the 28 setting items of Req_ch,
//   4 write the ticked All-channels items to Req_ch, 5 re-read the setting items of
//   ReRead_ch, 6 wait for the port.
// Comm_state is at the same time the state and a one-slot mailbox: a newer post replaces a
// pending one. Around the machine: the recovery timer (Timer5, 1 s) that probes channels
// in communication error (and opens the port again when the line itself went away),
// Timer6 (500 ms) that hides the communication-error text when no error remains and
// Timer3 (2 s) that hides the key-operation text.
//
// Ticks never nest: a tick that lets events run (the communication-conditions dialog of a
// failed search, the waits on the line, see LineWait) makes every tick that arrives meanwhile
// return at once; a recovery tick that comes due meanwhile runs right after the running tick.
#pragma once

#include "AccessCode.h"
#include "Exchange.h"
#include "Poller.h"
#include "PortSetup.h"
#include "Reask.h"
#include "SettingTransfer.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

namespace zdk {

class SettingsStore;

// Timer intervals in ms. The product runs with the defaults; tests shorten them.
struct EngineIntervals {
    int timer3 = 2000; // hides the key-operation text
    int timer4 = 1;    // main loop
    int timer5 = 1000; // recovery probes
    int timer6 = 500;  // hides the communication-error text
};

// How a series requester's wait for its channel ended.
enum class ReqWait {
    Done,     // the engine wrote the channel and released the series
    Replaced, // a newer request took the mailbox slot: the channel was not written
    Stalled,  // the engine has not ticked for the bound (not running): nothing was written
    Ended,    // the program is ending: the channel was not written, or only in part
};

class Engine : public QObject {
    Q_OBJECT
public:
    Engine(SharedTables &tables, velmor::Velmorcomm &comm, CoreUi &ui, SettingsStore &store,
           HistorySink &history, QObject *parent = nullptr);
    ~Engine() override;

    // Starts communication (once, at start-up, after the preferences are restored): sets the
    // port up, searches for an instrument (the communication-conditions dialog opens over the
    // splash when none answers), sets state 0 or 6 and starts the main loop.
    void communicate();
    QString Comm_setting() { return port.Comm_setting(); }

    // The operator chose "Shut down" in the communication-conditions dialog: the timers are
    // stopped, shutdownRequested() has been emitted and the program is to end.
    bool shuttingDown() const { return port.shutdownRequested(); }

    // The end of the session (SIGTERM, SIGHUP, SIGINT): no exchange is made any more, and
    // `end` (the shut-down path) runs now, or, when the request came while an exchange was
    // waiting for its reply, once the running job has stopped at its next exchange boundary
    // and the tick has ended. A job that has stopped takes no modal step (the communication
    // dialog of a failed search, the logging resume). A repeated request outside such a wait
    // runs `end` at once.
    void endSession(std::function<void()> end);

    // The end of the program: every timer stops and no tick does any more work, then the
    // port is closed. (A tick that the event loop delivers after the port was closed would
    // poll a closed line and put a channel into communication error.)
    void closePortAtExit();

    // A series requester (all-channel file load, All-channels transmission) calls this right
    // after postSeriesWrite(): it lets events run (so the engine keeps ticking) until the
    // engine has written that channel. It never waits for good: a request replaced by a newer
    // post is noticed at the engine's next tick, and an engine that does not tick for
    // stallBoundMs ends the wait. Anything but Done ends the series; it is told to the
    // operator once (queued message), unless the program is ending. A request the engine
    // never took is taken back, and the channel's row shows again what its controller
    // confirmed (showConfirmedRow; a write the engine began and could not finish has done so
    // for what it did not send).
    ReqWait waitReqIdle(int stallBoundMs = 5000);

    // Channel ch of a series: lets events run until the mailbox is free (no request of any
    // kind pending, so a re-read the engine posted is done first), then calls post(), which
    // writes the channel's values and its request with no events in between, then waits as
    // waitReqIdle(). A mailbox that does not come free (the engine not ticking, or still
    // taken after many ticks) ends the step without post(), told to the operator once like
    // any other wait that does not end in Done.
    ReqWait seriesStep(int ch, const std::function<void()> &post, int stallBoundMs = 5000);

    // Test seams: shorter intervals, and the access code of the start-up read.
    void setIntervals(const EngineIntervals &intervals);
    void setAccessCode(const AccessCode &code) { transfer.setAccessCode(code); }

    // Timer states, for the windows and tests.
    bool mainLoopRunning() const { return timer4.isActive(); }
    bool recoveryTimerActive() const { return timer5.isActive(); }
    bool keyOperationTimerActive() const { return timer3.isActive(); }

    Exchange &exchange() { return x; }
    Poller &poller() { return poll; }
    SettingTransfer &settingTransfer() { return transfer; }

public slots:
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer6_Timer();
    void Timer3_Timer();

signals:
    void shutdownRequested();

private:
    void runState(int state);
    void startupState();
    void keyOperation();
    void awaitLostLine();
    // The session or the program is ending.
    bool endRequested() const;
    // When it is: the job stops here (throws ExchangesStopped), before any modal step it
    // would take next.
    void honourEnd() const;
    void checkShutdown();
    std::optional<ReqWait> waitMailboxFree(int stallBoundMs);
    void tellNotSent(ReqWait why, int ch);
    void dropRequest(int state);
    void afterWork();

    SharedTables &t;
    CoreUi &ui;
    SettingsStore &store;
    Exchange x;
    PortSetup port;
    Poller poll;
    SettingTransfer transfer;
    Reask reask;
    QTimer timer3, timer4, timer5, timer6;

    bool inTick = false;
    bool recoveryDue = false; // the recovery timer fired (once or more) and its tick has not run yet
    bool ended = false;
    std::function<void()> pendingEnd; // the end of the session, after the running tick
    // Serial numbers of the main-loop ticks: started, and the last one that has ended.
    quint64 ticksStarted = 0;
    quint64 ticksEnded = 0;
    // The last series write (state 3 or 4) the engine carried out.
    struct SeriesJob {
        quint64 tick = 0;
        int state = 0;
        int ch = -1;
    } lastSeries;
};

} // namespace zdk
