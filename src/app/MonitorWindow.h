// The main window as the program runs it: MainDisp plus the splash window of the start-up and
// the communication-conditions dialog that the port set-up fills and shows.
#pragma once

#include "CommDialogHost.h"
#include "MainDisp.h"

#include <memory>

namespace zdk {

class OpuningDisp;
class SettingsStore;

class MonitorWindow : public MainDisp {
    Q_OBJECT
public:
    MonitorWindow(SharedTables &tables, SettingsStore &store, velmor::Velmorcomm *comm);
    ~MonitorWindow() override;

    void splashShow() override;
    void splashProgress(int value, int maximum) override;
    void splashClose() override;
    void splashStatus(const QString &text) override;

    void commDialogSetPort(const QString &port) override;
    void commDialogSetSpeed(const QString &speed) override;
    void commDialogSetNotice(const QString &text) override;
    bool commDialogExec() override;

    OpuningDisp *splash() const { return splashWindow.get(); }

private:
    std::unique_ptr<OpuningDisp> splashWindow;
    CommDialogHost commDialog;
};

} // namespace zdk
