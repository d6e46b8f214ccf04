// Start-up and shut-down of the monitor. main() refuses a second running copy, creates
// the main window hidden and then runs Startup::Main: working folders, this run's
// alarm-history file, the splash window, the preferences, the chart settings and the
// communication. The main window's unload handler is Startup::Form_Unload.
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <functional>

namespace zdk {

struct SharedTables;
class CoreUi;
class AlarmHistory;
class Preferences;

// One running copy per user session: a lock file in the user's runtime folder.
class SingleInstance {
public:
    explicit SingleInstance(const QString &lockFile = defaultLockFile());
    // True when this is the only running copy (the lock is then held until exit). A lock
    // left behind by a copy that no longer runs is taken over.
    bool acquire();
    static QString defaultLockFile();

private:
    QLockFile lock;
};

// The refusal of a second copy: text 56 in a box titled "QRA-ZDK07T" with the critical
// icon, then a beep. Touches no file and no preference.
void refuseSecondCopy(CoreUi &ui);

class Startup {
public:
    // What the start-up calls beyond the core objects: the engine's communicate (opens the
    // port, searches, starts the main-loop timer), the port close and release at exit, and
    // the end of the program (returns from the event loop).
    struct Hooks {
        std::function<void()> communicate;
        std::function<void()> closePort;
        std::function<void(int)> quit;
    };

    Startup(SharedTables &tables, CoreUi &ui, AlarmHistory &history, Preferences &prefs);
    void setHooks(Hooks hooks);
    void setClock(std::function<QDateTime()> clock);

    // Before the main window is created: the current setting item is SV.
    static void beforeMainWindow(SharedTables &tables);
    // The main window's load handler apart from its texts: the parameter codes and the
    // poll cursor. (The communication object belongs to the engine.)
    static void formLoad(SharedTables &tables);
    // The rest of the start-up once the main window exists (hidden). A failing step is
    // skipped and the next one runs.
    void Main(const QString &programFolder);

    // Logging/<yyyy>/<mm>, History and Setdata under the program folder, each made when
    // missing. Returns false when one of them could not be made.
    static bool makeFolders(const QString &programFolder, const QDate &today);

    // The main window's unload handler: saves the preferences (a store that could not be
    // written is told once per run, naming the file and the reason), clears panel 1, asks text
    // 17 (Yes/No) and beeps. Yes: closes the port and ends the program, returns true. No:
    // returns false (the caller cancels the close; the window stays).
    bool Form_Unload();
    // The end of the user's session (SIGTERM, SIGHUP, SIGINT): the preferences are saved
    // as at a normal exit, no question is asked, the port is closed and the program ends.
    void shutDownQuietly();

private:
    // The save block; a store that could not be written is told (tell) once per run.
    void savePreferences(bool tell);

    SharedTables &t;
    CoreUi &ui;
    AlarmHistory &history;
    Preferences &prefs;
    Hooks hooks;
    std::function<QDateTime()> now;
    bool saveProblemShown = false;
};

} // namespace zdk
