/*
 * Carries the program from its single-copy lock through start-up to its exit. Main runs its steps
 * in a fixed order, each in its own guard, so one that throws does not keep the later ones from
 * running. Port and quit actions go through hooks that the caller may replace. Both ways out save
 * the preferences first, then close the port and quit; only Form_Unload asks the operator.
 */
#include "Startup.h"

#include "AlarmHistory.h"
#include "CoreUi.h"
#include "Preferences.h"
#include "ProgramFolder.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace zdk {

namespace {
constexpr int kAlreadyStartedId = 56;
constexpr int kTitleId = 1;
constexpr int kCloseQuestionId = 17;

// Runs one start-up step; a step that fails is skipped and the next one runs.
template <typename F> void step(F &&f) {
    try {
        f();
    } catch (...) {
    }
}

// True when a folder of that name is there afterwards, whether found or made; a plain file in its
// place gives false.
bool makeFolder(const QDir &parent, const QString &name) {
    if (parent.exists(name)) // a file or folder of that name is left as it is
        return QFileInfo(parent.filePath(name)).isDir();
    return parent.mkdir(name);
}
} // namespace

// With a stale time of 0 the lock never expires by age, so a copy that runs for days keeps it.
SingleInstance::SingleInstance(const QString &lockFile) : lock(lockFile) { lock.setStaleLockTime(0); }

// Does not wait: a lock held elsewhere gives false at once.
bool SingleInstance::acquire() { return lock.tryLock(0); }

QString SingleInstance::defaultLockFile() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The temporary folder is shared between users, so the user id in the name gives each their
    // own lock.
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/zdk480-monitor-%1").arg(getuid());
    QDir().mkpath(folder);
    return QDir(folder).absoluteFilePath(QStringLiteral("zdk480-monitor.lock"));
}

void refuseSecondCopy(CoreUi &ui) {
    ui.messageBox(LoadResString(kAlreadyStartedId), QStringLiteral("QRA-ZDK07T"), MsgButtons::Ok,
                  MsgIcon::Critical);
    ui.beep();
}

Startup::Startup(SharedTables &tables, CoreUi &ui, AlarmHistory &history, Preferences &prefs)
    : t(tables), ui(ui), history(history), prefs(prefs), now([] { return QDateTime::currentDateTime(); }) {
    hooks.quit = [](int code) { QCoreApplication::exit(code); };
}

// An empty quit keeps the one already set, because both exits call it unchecked; communicate and
// closePort are tested before use and may stay empty.
void Startup::setHooks(Hooks h) {
    if (!h.quit)
        h.quit = hooks.quit;
    hooks = std::move(h);
}

void Startup::setClock(std::function<QDateTime()> clock) {
    now = std::move(clock);
    // The history gets the same clock, so its times agree with the date used for the folders.
    history.setClock(now);
}

void Startup::beforeMainWindow(SharedTables &tables) { tables.Set_item = kFirstSetItem; }

void Startup::formLoad(SharedTables &tables) {
    for (int i = 0; i < kParaCodes; ++i)
        tables.Para_code[i] = QString::fromLatin1(kParaCodeTable[i]);
    tables.Poll_ch = 0;
    tables.Poll_phase = 0;
}

// mkdir makes one level at a time, so parents come first: 5 March 2024 needs Logging, then 2024,
// then 03. Each call stands before "&& ok", so a failure does not skip the folders after it.
bool Startup::makeFolders(const QString &programFolder, const QDate &today) {
    const QDir root(programFolder);
    const QString year = QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0'));
    const QString month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    bool ok = makeFolder(root, QStringLiteral("Logging"));
    ok = makeFolder(QDir(root.filePath(QStringLiteral("Logging"))), year) && ok;
    ok = makeFolder(QDir(root.filePath(QStringLiteral("Logging/") + year)), month) && ok;
    ok = makeFolder(root, QStringLiteral("History")) && ok;
    ok = makeFolder(root, QStringLiteral("Setdata")) && ok;
    return ok;
}

void Startup::Main(const QString &programFolder) {
    // Read once, so that a start around midnight gives the folders and the history file the same
    // day.
    const QDateTime start = now();
    t.Hist_row = 1;
    t.SearchFail_flag = 0;
    step([&] { QDir::setCurrent(programFolder); });
    step([&] { makeFolders(programFolder, start.date()); });
    step([&] { history.createFile(start, programFolder); });
    step([&] { ui.splashShow(); });
    // The restore comes before the port set-up, which applies the restored time-out.
    step([&] { prefs.regRead(); });
    step([&] { ui.chartLoadSettings(); });
    step([&] {
        if (hooks.communicate)
            hooks.communicate();
    });
}

// Every failure goes to the log, while the box needs tell and appears once; a quiet save does not
// use up that one showing.
void Startup::savePreferences(bool tell) {
    const QString problem = prefs.save();
    if (problem.isEmpty())
        return;
    qWarning("%s", qPrintable(problem));
    // Once per run: the save block runs at every exit attempt.
    if (tell && !saveProblemShown) {
        saveProblemShown = true;
        ui.messageBox(problem, {}, MsgButtons::Ok, MsgIcon::Warning);
    }
}

// The save comes before the question, so the preferences are stored even when the operator stays.
// Any answer but Yes returns false with the port untouched.
bool Startup::Form_Unload() {
    savePreferences(true);
    ui.setStatusPanel(1, QString());
    const MsgResult answer = ui.messageBox(LoadResString(kCloseQuestionId), LoadResString(kTitleId),
                                           MsgButtons::YesNo, MsgIcon::Warning);
    ui.beep();
    if (answer != MsgResult::Yes)
        return false;
    if (hooks.closePort)
        hooks.closePort();
    hooks.quit(0);
    return true;
}

void Startup::shutDownQuietly() {
    savePreferences(false); // the session is ending: no box that would hold it up
    if (hooks.closePort)
        hooks.closePort();
    hooks.quit(0);
}

} // namespace zdk
