// The monitor's entry: one running copy per user session, the main window created hidden,
// then the start-up (folders, this run's alarm history, splash, preferences, chart
// settings, communication) and the event loop that drives the poll engine.
#include "AlarmHistory.h"
#include "ChannelNames.h"
#include "CoreUi.h"
#include "EndGate.h"
#include "Engine.h"
#include "HeadlessPrompt.h"
#include "MonitorWindow.h"
#include "Preferences.h"
#include "PrintSystem.h"
#include "ProgramFolder.h"
#include "Prompt.h"
#include "QtTranslations.h"
#include "SessionEnd.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "Startup.h"
#include "StringTable.h"
#include "Velmorcomm.h"

#include <QApplication>

namespace {

// The message box and beep of a copy that has no window of its own.
class BoxOnlyUi final : public zdk::CoreUi {
public:
    zdk::MsgResult messageBox(const QString &text, const QString &title, zdk::MsgButtons buttons,
                              zdk::MsgIcon icon) override {
        return zdk::Prompt::message(nullptr, text, title, buttons, icon);
    }
    void beep() override { zdk::Prompt::beep(); }
};

} // namespace

int main(int argc, char **argv) {
    using namespace zdk;
    QApplication app(argc, argv);
    // A print question still out when everything else has gone ends the process with Qt standing.
    PrintSystem::ProcessEnd processEnd;
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppFolderName));
    // The interface language: the string tables and Qt's own texts.
    initLanguage();
    installQtTranslations();
    const auto headless = HeadlessPrompt::fromEnvironment();

    // A second copy says so and ends; it touches no file and no preference.
    SingleInstance instance;
    if (!instance.acquire()) {
        BoxOnlyUi ui;
        refuseSecondCopy(ui);
        return 0;
    }

    SharedTables tables;
    Startup::beforeMainWindow(tables);
    SettingsStore store;
    velmor::Velmorcomm comm;
    MonitorWindow window(tables, store, &comm);
    ChannelNames names(store, window);
    AlarmHistory history(tables, window, names);
    HistoryAdapter<AlarmHistory> historySink(history);
    Preferences prefs(store, tables, window, names);
    Engine engine(tables, comm, window, store, historySink);
    Startup startup(tables, window, history, prefs);
    // The windows that work with the channel names and hand series of channels to the engine.
    window.attachChannelNames(names);
    window.setSeriesWait(
        [&engine](int ch, const std::function<void()> &post) { return engine.seriesStep(ch, post); });

    // The end of the program: nothing runs after it (no tick on the closed port), and a
    // question still open returns unanswered with no other opening after it.
    EndGate gate;
    app.installEventFilter(&gate);
    const auto end = [&](int code) {
        gate.close();
        Prompt::endQuestions();
        QCoreApplication::exit(code);
    };
    startup.setHooks({[&] { engine.communicate(); }, [&] { engine.closePortAtExit(); }, end});
    window.setUnloadHandler([&] { return startup.Form_Unload(); });
    // "Shut down" in the communication-conditions dialog: the program ends, saving nothing.
    QObject::connect(&engine, &Engine::shutdownRequested, &app, [&] { end(0); });
    // The end of the session: at once, or, during a wait on the line, once the running job
    // has stopped at its next exchange boundary.
    SessionEnd sessionEnd([&] { engine.endSession([&] { startup.shutDownQuietly(); }); });

    startup.Main(programFolder());
    const int code = gate.isClosed() || engine.shuttingDown() ? 0 : app.exec();
    app.removeEventFilter(&gate);
    processEnd.code = code;
    return code;
}
