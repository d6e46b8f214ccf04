// Setting the serial port up and finding an answering instrument. The port and speed come
// from the settings store ("Port", default "COM1"; "Speed", "9600" or "19200", default
// "9600"), the reply time-out from Timeout_no. The address search reads the PV code at
// &H20 and, while nothing answers, at the next addresses up to &H7E (an answer beyond &H20
// sets Found_flag); it succeeds when its last reply is positive.
// A failed search (with SearchFail_flag clear) shows the communication-conditions dialog;
// until that dialog is confirmed, later set-ups only set the port up without searching.
#pragma once

#include <QString>

namespace zdk {

class Exchange;
class SettingsStore;

class PortSetup {
public:
    PortSetup(Exchange &exchange, SettingsStore &store);

    // Port and speed from the store, then Comm_open. "ok" when an instrument answered.
    QString Comm_setting();
    // PortClose, time-out, port and speed; outside demonstration mode the address search.
    QString Comm_open(const QString &port, const QString &speed);

    // The line went away under a running engine (the port reported an error that is no
    // time-out: an adapter unplugged, reset or re-enumerated): opens the same port again with
    // the speed and time-out set before, without a search and without the dialog. True when
    // the line is open again; false when it was not lost or is still gone.
    bool reopenLostLine();

    // The operator chose "Shut down" in the communication-conditions dialog.
    bool shutdownRequested() const { return shutdown; }

private:
    QString addressSearch();

    Exchange &x;
    SettingsStore &store;
    bool shutdown = false;
};

} // namespace zdk
