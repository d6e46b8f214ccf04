/*
 * Each call goes through dialog(), so port, speed and notice set beforehand land in the same
 * instance that exec() then shows and deletes.
 */
#include "CommDialogHost.h"

#include "SubDisp_comm.h"

namespace zdk {

CommDialogHost::CommDialogHost(SharedTables &tables, SettingsStore &store_, QWidget *parent_)
    : t(tables), store(store_), parent(parent_) {}

CommDialogHost::~CommDialogHost() {
    // Deleting a null pointer does nothing, so this also holds when exec() or the Qt parent has
    // already destroyed the dialog.
    delete dlg.data();
}

SubDisp_comm *CommDialogHost::dialog() {
    if (!dlg)
        dlg = new SubDisp_comm(t, store, parent);
    return dlg;
}

void CommDialogHost::setPort(const QString &port) {
    dialog()->setPort(port);
}

void CommDialogHost::setSpeed(const QString &speed) {
    dialog()->setSpeed(speed);
}

void CommDialogHost::setNotice(const QString &text) {
    dialog()->setNotice(text);
}

bool CommDialogHost::exec(const QWidget *over) {
    const SubDisp_comm::Outcome outcome = dialog()->run(over);
    // Clears the QPointer too, so the next dialog() call builds a new one.
    delete dlg.data();
    return outcome != SubDisp_comm::Outcome::ShutDown;
}

} // namespace zdk
