/*
 * Passes the start-up calls on to a splash window, made by the first splashShow and destroyed by
 * splashClose, and to a dialog host that lives as long as this window. Progress and status sent
 * while no splash exists are dropped.
 */
#include "MonitorWindow.h"

#include "OpuningDisp.h"

namespace zdk {

MonitorWindow::MonitorWindow(SharedTables &tables, SettingsStore &store, velmor::Velmorcomm *comm)
    : MainDisp(tables, store, comm), commDialog(tables, store, this) {}

// Defined here because unique_ptr needs the complete OpuningDisp to delete it.
MonitorWindow::~MonitorWindow() = default;

void MonitorWindow::splashShow() {
    if (!splashWindow)
        splashWindow = std::make_unique<OpuningDisp>();
    splashWindow->showNow();
}

void MonitorWindow::splashProgress(int value, int maximum) {
    if (splashWindow)
        splashWindow->setProgress(value, maximum);
}

void MonitorWindow::splashClose() { splashWindow.reset(); }

void MonitorWindow::splashStatus(const QString &text) {
    if (splashWindow)
        splashWindow->setStatus(text);
}

void MonitorWindow::commDialogSetPort(const QString &port) { commDialog.setPort(port); }

void MonitorWindow::commDialogSetSpeed(const QString &speed) { commDialog.setSpeed(speed); }

void MonitorWindow::commDialogSetNotice(const QString &text) { commDialog.setNotice(text); }

// The splash pointer is null once splashClose has run.
bool MonitorWindow::commDialogExec() { return commDialog.exec(splashWindow.get()); }

} // namespace zdk
