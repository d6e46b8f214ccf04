// Port set-up and the address search; the start of communication.
#include "EngineRig.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

// Drives the engine's port set-up and start-up against a simulated line, settings store and
// dialog. Each test builds its own EngineRig, so no flag, stored value or recorded call passes
// from one test or data row to the next. The rig is prepared first, because the set-up reads the
// store and the tables while it runs. Then Comm_setting, communicate or a tick is called, and what
// the rig recorded is compared: probes in calls, port operations in ops, texts and dialog openings
// in ui.
class TstPortSetup : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before the first test, so the variable is in place before any rig exists
    // and a value from the caller's environment cannot count.
    void initTestCase() { qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code"); }

    // The search starts at channel 0 and ends at the first readable reply, so probes is that
    // channel plus one, or 95 when channels 0 to 94 all give nothing.
    void search_data() {
        QTest::addColumn<int>("instrument"); // channel index of the only instrument, -1 none
        QTest::addColumn<QString>("kind");   // its reply: ack, nak, sum
        QTest::addColumn<int>("probes");
        QTest::addColumn<int>("found");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("spoiled"); // channel index whose reply is spoiled on the line, -1 none
        QTest::newRow("only at channel 0") << 0 << "ack" << 1 << 0 << true << -1;
        // Channels 0 to 4 are silent, which makes channel 5 the sixth probe. Found_flag becomes 1
        // because the reply came from beyond channel 0.
        QTest::newRow("first at channel 5") << 5 << "ack" << 6 << 1 << true << -1;
        QTest::newRow("first at channel 94") << 94 << "ack" << 95 << 1 << true << -1;
        // A negative reply also ends the search and sets Found_flag, although the set-up as a
        // whole fails.
        QTest::newRow("negative at channel 5") << 5 << "nak" << 6 << 1 << false << -1;
        QTest::newRow("check-sum error at channel 0") << 0 << "sum" << 1 << 0 << false << -1;
        QTest::newRow("no instrument") << -1 << "ack" << 95 << 0 << false << -1;
        // A spoiled reply is passed over like silence: the search goes on.
        QTest::newRow("spoiled at channel 0, then channel 1") << 1 << "ack" << 2 << 1 << true << 0;
        QTest::newRow("spoiled at channel 0 only") << -1 << "ack" << 95 << 0 << false << 0;
    }
    void search() {
        QFETCH(int, instrument);
        QFETCH(QString, kind);
        QFETCH(int, probes);
        QFETCH(int, found);
        QFETCH(bool, ok);
        QFETCH(int, spoiled);
        EngineRig rig;
        // The spoiled channel is tested first, so it wins over the instrument. QString() gives an
        // optional that holds an empty text, not std::nullopt; the rows count it as silence.
        rig.line.script = [&](const FakeLine::Call &c) -> std::optional<QString> {
            if (c.ch == spoiled)
                return FakeLine::spoiled();
            if (c.ch != instrument)
                return QString();
            return kind == "ack" ? FakeLine::ack(c.ch, "0100")
                                 : kind == "nak" ? FakeLine::nak(c.ch) : FakeLine::checksum(c.ch);
        };
        QCOMPARE(rig.engine.Comm_setting(), ok ? QStringLiteral("ok") : QString());
        // A failed QCOMPARE leaves the test, so the count must be checked before the loop indexes
        // calls.
        QCOMPARE(rig.line.calls.size(), probes);
        for (int i = 0; i < probes; ++i) {
            const FakeLine::Call &c = rig.line.calls[i];
            QCOMPARE(c.ch, i);
            QCOMPARE(c.code, QStringLiteral("0080"));
            QCOMPARE(c.command, QChar(' '));
            QCOMPARE(c.data, QString());
            QCOMPARE(c.mode, 2);
        }
        QCOMPARE(int(rig.t.Found_flag), found);
        QCOMPARE(rig.ui.commDialogShown, ok ? 0 : 1);
        // After a failure the flag stays at -1, which holds back further searches until it is
        // cleared.
        QCOMPARE(int(rig.t.SearchFail_flag), ok ? 0 : -1);
        // The search touches no table but Found_flag.
        QCOMPARE(int(rig.t.NoReply_flag), 0);
        // The rows without an instrument carry -1, which qMax turns into the valid index 0.
        QCOMPARE(int(rig.t.PV_data[qMax(instrument, 0)]), 0);
        // The rig's store is empty here, so the dialog gets the defaults. PortClose as the last
        // operation shows that a failed search does not leave the port open.
        if (!ok) {
            QCOMPARE(rig.line.ops.last(), QStringLiteral("PortClose"));
            QCOMPARE(rig.ui.commPort, QStringLiteral("COM1"));
            QCOMPARE(rig.ui.commSpeed, QStringLiteral("9600"));
        }
    }

    // Until the dialog is confirmed, set-ups search no more; after it, a search that once
    // found an instrument beyond the first address probes &H20 first and, with nothing there,
    // the whole range again.
    void searchAfterFailure() {
        EngineRig rig;
        rig.line.script = [](const FakeLine::Call &c) -> std::optional<QString> {
            return c.ch == 5 ? FakeLine::nak(5) : QString();
        };
        QCOMPARE(rig.engine.Comm_setting(), QString());
        QCOMPARE(rig.line.calls.size(), 6);
        // Only ops is emptied, so the PortOpen check below sees the second call alone. The calls
        // list is kept, and its counts run on through the whole test.
        rig.line.ops.clear();
        QCOMPARE(rig.engine.Comm_setting(), QString());
        QCOMPARE(rig.line.calls.size(), 6);
        QVERIFY(!rig.line.ops.contains(QStringLiteral("PortOpen")));
        QCOMPARE(rig.ui.commDialogShown, 1);

        rig.t.SearchFail_flag = 0; // the dialog's OK
        QCOMPARE(rig.engine.Comm_setting(), QString());
        // Six probes are added to the first six, running from channel 0 to channel 5. Probing
        // channel 0 twice would make the total 13.
        QCOMPARE(rig.line.calls.size(), 12);
        QCOMPARE(rig.line.calls[6].ch, 0);
        QCOMPARE(rig.line.calls.last().ch, 5);
        QCOMPARE(rig.ui.commDialogShown, 2);

        // The instrument now answers: the next search finds it.
        rig.line.script = [](const FakeLine::Call &c) -> std::optional<QString> {
            return c.ch == 5 ? FakeLine::ack(5, "0100") : QString();
        };
        rig.t.SearchFail_flag = 0;
        QCOMPARE(rig.engine.Comm_setting(), QStringLiteral("ok"));
        // Again six probes, 12 + 6 = 18. The dialog count stays at 2 because this search succeeds.
        QCOMPARE(rig.line.calls.size(), 18);
        QCOMPARE(rig.ui.commDialogShown, 2);
    }

    void setUpOrder() {
        EngineRig rig;
        rig.store.set(QStringLiteral("Port"), QStringLiteral("ttyUSB0"));
        rig.store.set(QStringLiteral("Speed"), QStringLiteral("19200"));
        rig.t.Timeout_no = 3;
        rig.line.connected.insert(0);
        QCOMPARE(rig.engine.Comm_setting(), QStringLiteral("ok"));
        // The whole list is compared, so an extra or reordered operation fails. The port is closed
        // before its settings change and opened after them, and no PortClose follows a successful
        // search.
        QCOMPARE(rig.line.ops, (QStringList{"PortClose", "SetTimeout:300", "SetPort:ttyUSB0",
                                            "SetSpeed:19200", "PortOpen"}));
        QCOMPARE(rig.ui.commPort, QStringLiteral("ttyUSB0"));
        QCOMPARE(rig.ui.commSpeed, QString()); // a good speed is not put into the dialog
    }

    // An ms of 0 marks a number outside 1 to 14. The times are not a fixed multiple of the number:
    // 1 gives 100, but 11 gives 1500 and 14 gives 4000.
    void timeoutMenu_data() {
        QTest::addColumn<int>("timeoutNo");
        QTest::addColumn<int>("ms");
        QTest::newRow("1") << 1 << 100;
        QTest::newRow("11") << 11 << 1500;
        QTest::newRow("14") << 14 << 4000;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("15") << 15 << 0;
    }
    void timeoutMenu() {
        QFETCH(int, timeoutNo);
        QFETCH(int, ms);
        EngineRig rig;
        rig.t.Timeout_no = int16_t(timeoutNo);
        rig.line.connected.insert(0);
        rig.engine.Comm_setting();
        if (ms == 0) {
            // A number out of range leaves the menu untouched and sends no time-out to the line at
            // all, not even a default.
            QVERIFY(rig.ui.timeoutChecks.isEmpty());
            QVERIFY(!rig.line.ops.join(',').contains("SetTimeout"));
            return;
        }
        // The size is checked first because value(i) gives false for a missing entry, which would
        // pass for every number not selected.
        QCOMPARE(rig.ui.timeoutChecks.size(), 14);
        for (int i = 1; i <= 14; ++i)
            QCOMPARE(rig.ui.timeoutChecks.value(i), i == timeoutNo);
        QVERIFY(rig.line.ops.contains(QStringLiteral("SetTimeout:%1").arg(ms)));
    }

    // A stored speed of 4800 is not accepted: 9600 replaces it in the store, in the dialog and on
    // the line.
    void storedConditions() {
        EngineRig rig;
        rig.store.set(QStringLiteral("Speed"), QStringLiteral("4800"));
        rig.line.connected.insert(0);
        rig.engine.Comm_setting();
        QCOMPARE(rig.store.get(QStringLiteral("Speed")), QStringLiteral("9600"));
        QCOMPARE(rig.ui.commSpeed, QStringLiteral("9600"));
        QVERIFY(rig.line.ops.contains(QStringLiteral("SetSpeed:9600")));
        // The lower-case spelling finds the value stored as Port, since names in the store ignore
        // case.
        QVERIFY(rig.store.contains(QStringLiteral("port")));
        QCOMPARE(rig.store.get(QStringLiteral("Port")), QStringLiteral("COM1"));
    }

    // What each stored port and speed gives: the port set up, the speed used, and what the
    // store holds afterwards ("-" for a value that is absent).
    void storedPortAndSpeed_data() {
        QTest::addColumn<QString>("port");  // stored, "-" absent
        QTest::addColumn<QString>("speed"); // stored, "-" absent
        QTest::addColumn<QString>("setPort");
        QTest::addColumn<QString>("setSpeed");
        QTest::addColumn<QString>("speedAfter");
        QTest::addColumn<QString>("speedBox"); // written into the dialog's rate box, "-" none
        // The two defaults are treated differently: the missing port is written to the store as
        // COM1, while the missing speed is used as 9600 but stays absent.
        QTest::newRow("empty store") << "-" << "-" << "COM1" << "9600" << "-" << "-";
        QTest::newRow("19200") << "COM3" << "19200" << "COM3" << "19200" << "19200" << "-";
        QTest::newRow("9600") << "ttyUSB0" << "9600" << "ttyUSB0" << "9600" << "9600" << "-";
        QTest::newRow("4800") << "-" << "4800" << "COM1" << "9600" << "9600" << "9600";
        // An empty speed is a stored value, not an absent one, so it is corrected in the store and
        // shown in the dialog.
        QTest::newRow("empty speed") << "-" << "" << "COM1" << "9600" << "9600" << "9600";
        // The text is not trimmed before it is judged: " 9600" is refused and overwritten with
        // "9600".
        QTest::newRow("speed with blank") << "-" << " 9600" << "COM1" << "9600" << "9600" << "9600";
    }
    void storedPortAndSpeed() {
        QFETCH(QString, port);
        QFETCH(QString, speed);
        QFETCH(QString, setPort);
        QFETCH(QString, setSpeed);
        QFETCH(QString, speedAfter);
        QFETCH(QString, speedBox);
        EngineRig rig;
        if (port != "-")
            rig.store.set(QStringLiteral("Port"), port);
        if (speed != "-")
            rig.store.set(QStringLiteral("Speed"), speed);
        rig.line.connected.insert(0);
        QCOMPARE(rig.engine.Comm_setting(), QStringLiteral("ok"));
        QVERIFY(rig.line.ops.contains("SetPort:" + setPort));
        QVERIFY(rig.line.ops.contains("SetSpeed:" + setSpeed));
        QCOMPARE(rig.store.get(QStringLiteral("Port")), setPort); // a missing port is stored
        QCOMPARE(rig.ui.commPort, setPort);
        QCOMPARE(rig.store.contains(QStringLiteral("Speed")) ? rig.store.get(QStringLiteral("Speed")) : QString("-"),
                 speedAfter);
        // isNull tells a rate box that was never written from one that was given an empty text.
        QCOMPARE(rig.ui.commSpeed.isNull() ? QString("-") : rig.ui.commSpeed, speedBox);
    }

    // While the search runs the splash names the port it searches; when the dialog opens,
    // the splash and the dialog say why in one line: nothing answered, no positive answer,
    // or the port could not be opened (with the system's reason and, for a refused access,
    // what the user needs). A successful search leaves the splash without the line.
    void whyTheDialogOpens_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("reply"); // of channel 3, the only one that answers: "", ack, nak
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("searching");
        QTest::addColumn<QString>("notice");
        const QString com1 = QStringLiteral("Searching the line on COM1 (/dev/ttyS0) for an answering instrument...");
        QTest::newRow("found") << "COM1" << "ack" << 0 << com1 << "";
        QTest::newRow("nothing answers") << "COM1" << "" << 0 << com1 << "No instrument answered on COM1 (/dev/ttyS0).";
        QTest::newRow("negative answer")
            << "ttyUSB0" << "nak" << 0
            << "Searching the line on ttyUSB0 (/dev/ttyUSB0) for an answering instrument..."
            << "No instrument on ttyUSB0 (/dev/ttyUSB0) gave a positive answer to the search.";
        QTest::newRow("access refused")
            << "COM2" << "" << int(velmor::PortFault::PermissionDenied)
            << "Searching the line on COM2 (/dev/ttyS1) for an answering instrument..."
            << "The port COM2 (/dev/ttyS1) could not be opened: Permission denied. The user needs access to "
               "the device (on Debian: membership of the group dialout, then a new login).";
        // The rig supplies "Device or resource busy" for this fault too, so the expected notice
        // shows that the reason comes from the kind of fault, not from the system's text. A port
        // given as a path is named once, without brackets.
        QTest::newRow("no such device")
            << "/dev/ttyACM7" << "" << int(velmor::PortFault::NoSuchDevice)
            << "Searching the line on /dev/ttyACM7 for an answering instrument..."
            << "The port /dev/ttyACM7 could not be opened: there is no such device.";
        QTest::newRow("in use") << "COM1" << "" << int(velmor::PortFault::OpenFailed) << com1
                                << "The port COM1 (/dev/ttyS0) could not be opened: Device or resource busy.";
    }
    void whyTheDialogOpens() {
        QFETCH(QString, port);
        QFETCH(QString, reply);
        QFETCH(int, fault);
        QFETCH(QString, searching);
        QFETCH(QString, notice);
        EngineRig rig;
        rig.store.set(QStringLiteral("Port"), port);
        rig.line.openFault = velmor::PortFault(fault);
        rig.line.openFaultText = fault == int(velmor::PortFault::PermissionDenied) ? QStringLiteral("Permission denied")
                                                                                   : QStringLiteral("Device or resource busy");
        QStringList splashDuringSearch;
        // Notes the first splash text at each probe, which proves that the text was there during
        // the search and not only after it.
        rig.line.onTransact = [&](const FakeLine::Call &) { splashDuringSearch << rig.ui.splashTexts.value(0); };
        rig.line.script = [&](const FakeLine::Call &c) -> std::optional<QString> {
            if (c.ch != 3 || reply.isEmpty())
                return QString();
            return reply == "ack" ? FakeLine::ack(3, "0100") : FakeLine::nak(3);
        };
        // An empty notice stands for success throughout this test: the result is "ok", and no
        // dialog opens.
        QCOMPARE(rig.engine.Comm_setting(), notice.isEmpty() ? QStringLiteral("ok") : QString());
        QCOMPARE(splashDuringSearch.value(0), searching);
        QCOMPARE(rig.ui.splashTexts.value(0), searching);
        // On success the last text is empty, so the searching line is cleared from the splash.
        QCOMPARE(rig.ui.splashTexts.last(), notice);
        QCOMPARE(rig.ui.commNotice, notice);
        QCOMPARE(rig.ui.commDialogShown, notice.isEmpty() ? 0 : 1);
    }

    void demonstrationModeOpensNothing() {
        EngineRig rig;
        rig.t.Demo_flag = -1;
        // The result is empty as after a failed search, but no dialog opens, so an empty result
        // alone does not mean that the user was asked.
        QCOMPARE(rig.engine.Comm_setting(), QString());
        QVERIFY(rig.line.calls.isEmpty());
        QVERIFY(!rig.line.ops.contains(QStringLiteral("PortOpen")));
        QCOMPARE(rig.ui.commDialogShown, 0);
        // The engine's wait for the port goes straight to the start-up read.
        rig.t.Comm_state = 6;
        // A copy taken before the tick, so that the comparison below proves the tick did nothing
        // to the port.
        const QStringList ops = rig.line.ops;
        rig.tick();
        QCOMPARE(int(rig.t.Comm_state), 0);
        QCOMPARE(rig.line.ops, ops);
    }

    void communicate_data() {
        QTest::addColumn<bool>("instrument");
        QTest::addColumn<int>("state");
        QTest::newRow("found") << true << 0;
        QTest::newRow("not found") << false << 6;
    }
    void communicate() {
        QFETCH(bool, instrument);
        QFETCH(int, state);
        EngineRig rig;
        if (instrument)
            rig.line.connected.insert(0);
        rig.engine.communicate();
        QCOMPARE(rig.line.ops.first(), QStringLiteral("EnableFlag"));
        QCOMPARE(int(rig.t.Comm_state), state);
        // The main loop runs in both rows, because the wait for the port in state 6 is itself
        // carried on by ticks.
        QVERIFY(rig.engine.mainLoopRunning());
    }

    // In the wait for the port, each tick sets the port up again; once the dialog is confirmed
    // the next search runs, and success moves to the start-up read.
    void waitForPort() {
        EngineRig rig;
        rig.engine.communicate();
        QCOMPARE(int(rig.t.Comm_state), 6);
        const int probes = rig.line.calls.size();
        // SearchFail_flag is still -1, so three set-ups add no probe and the state stays at 6.
        rig.tick(3);
        QCOMPARE(rig.line.calls.size(), probes);
        QCOMPARE(int(rig.t.Comm_state), 6);
        rig.line.connected.insert(0);
        rig.t.SearchFail_flag = 0;
        rig.tick();
        QCOMPARE(int(rig.t.Comm_state), 0);
    }

    void shutDownFromDialog() {
        EngineRig rig;
        rig.ui.commDialogShutDown = true;
        // The spy must exist before communicate() runs, as it records only signals sent after its
        // creation. With no instrument connected the search fails, which opens the dialog that
        // asks for the shut-down.
        QSignalSpy spy(&rig.engine, &Engine::shutdownRequested);
        rig.engine.communicate();
        QCOMPARE(spy.count(), 1);
        QVERIFY(rig.engine.shuttingDown());
        QVERIFY(!rig.engine.mainLoopRunning());
    }
};

// The generated main() uses a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstPortSetup)
#include "tst_portsetup.moc"
