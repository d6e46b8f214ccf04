#include "PortSetup.h"

#include "CoreUi.h"
#include "Exchange.h"
#include "PortNotice.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "SharedData.h"

#include <Velmorcomm.h>

namespace zdk {

PortSetup::PortSetup(Exchange &exchange, SettingsStore &store) : x(exchange), store(store) {}

QString PortSetup::Comm_setting() {
    CoreUi &ui = x.ui();
    QString speed = store.get(QLatin1String(pref::Speed), QLatin1String(pref::DefaultSpeed));
    if (speed != QLatin1String("19200") && speed != QLatin1String("9600")) {
        speed = QLatin1String(pref::DefaultSpeed);
        store.set(QLatin1String(pref::Speed), speed);
        ui.commDialogSetSpeed(speed);
    }
    const QString port = store.get(QLatin1String(pref::Port), QLatin1String(pref::DefaultPort));
    store.set(QLatin1String(pref::Port), port);
    ui.commDialogSetPort(port);
    return Comm_open(port, speed);
}

QString PortSetup::Comm_open(const QString &port, const QString &speed) {
    SharedTables &t = x.tables();
    CoreUi &ui = x.ui();
    velmor::Velmorcomm &comm = x.comm();

    comm.PortClose();
    if (validTimeoutNo(t.Timeout_no)) {
        for (int i = 1; i <= 14; ++i)
            ui.setTimeoutMenuChecked(i, i == t.Timeout_no);
        comm.SetTimeout(timeoutMs(t.Timeout_no));
    }
    comm.SetPort(port);
    comm.SetSpeed(speed);
    if (t.Demo_flag)
        return {};

    QString reply;
    if (t.SearchFail_flag != -1) {
        ui.splashStatus(PortNotice::searching(port));
        comm.PortOpen();
        reply = addressSearch();
    }
    if (classifyReply(reply) == ReplyClass::Positive) {
        ui.splashStatus({});
        return QStringLiteral("ok");
    }
    if (t.SearchFail_flag)
        return {};
    // The session ended during the search (its last probe, say): no dialog that would hold
    // the shut-down up.
    if (x.exchangesStopped())
        throw ExchangesStopped{};

    // Why the dialog opens, on the splash behind it and in the dialog itself.
    const QString why = comm.OpenFault() != velmor::PortFault::None
                            ? PortNotice::notOpened(port, comm.OpenFault(), comm.OpenFaultText())
                            : PortNotice::searchFailed(port, !reply.isEmpty());
    ui.splashStatus(why);
    ui.commDialogSetPort(store.get(QLatin1String(pref::Port), QLatin1String(pref::DefaultPort)));
    ui.commDialogSetSpeed(store.get(QLatin1String(pref::Speed), QLatin1String(pref::DefaultSpeed)));
    ui.commDialogSetNotice(why);
    t.SearchFail_flag = -1;
    comm.PortClose();
    if (!ui.commDialogExec())
        shutdown = true;
    return {};
}

bool PortSetup::reopenLostLine() {
    velmor::Velmorcomm &comm = x.comm();
    if (!comm.LineLost() || x.tables().Demo_flag)
        return false;
    comm.PortOpen();
    return !comm.LineLost();
}

QString PortSetup::addressSearch() {
    SharedTables &t = x.tables();
    const QString code = QString::fromLatin1(kParaCodeTable[ItemPV]);
    QString reply = x.transact(0, cmd::Read, code, {}, kModeNormal);
    // With Found_flag set the probe of &H20 comes first as always; when nothing answers there,
    // the rest of the range is searched as on a first search. (Probing &H20 alone would lose,
    // until the next start, an instrument beyond it whose first answer was spoiled on the line.)
    // A reply spoiled on the line (garbled or cut: the component returns nothing and says so,
    // Velmorcomm::ReplySpoiled) counts as none here: the search goes on to the next address.
    // The search succeeds only on a positive reply, which a spoiled one never is; stopping at
    // it would fail a search that the next instrument on the line can still make succeed.
    for (int ch = 1; reply.isEmpty() && ch < kChannels; ++ch) {
        reply = x.transact(ch, cmd::Read, code, {}, kModeNormal);
        if (!reply.isEmpty())
            t.Found_flag = 1;
    }
    return reply;
}

} // namespace zdk
