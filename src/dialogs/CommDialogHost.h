// Keeps the communication-conditions dialog for the window that answers the core's calls
// (CoreUi::commDialogSetPort, commDialogSetSpeed, commDialogExec): the dialog is created
// (hidden) on the first call, shown modally by exec(), and gone afterwards, so the next
// opening starts afresh (demonstration box unticked, time-out as just stored).
#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace zdk {

struct SharedTables;
class SettingsStore;
class SubDisp_comm;

class CommDialogHost {
public:
    CommDialogHost(SharedTables &tables, SettingsStore &store, QWidget *parent = nullptr);
    ~CommDialogHost();
    CommDialogHost(const CommDialogHost &) = delete;
    CommDialogHost &operator=(const CommDialogHost &) = delete;

    void setPort(const QString &port);
    void setSpeed(const QString &speed);
    void setNotice(const QString &text);
    // Shows the dialog modally, centred on `over` (the splash window) when that is on show,
    // else on the screen. False when the operator chose to shut the program down: the caller
    // then ends the program at once, saving nothing.
    bool exec(const QWidget *over = nullptr);

    // The dialog, created when it does not exist yet.
    SubDisp_comm *dialog();
    bool exists() const { return !dlg.isNull(); }

private:
    SharedTables &t;
    SettingsStore &store;
    QWidget *parent;
    QPointer<SubDisp_comm> dlg;
};

} // namespace zdk
