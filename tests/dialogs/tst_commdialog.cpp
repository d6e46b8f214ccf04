/*
 * Tests the communication conditions dialog and the host that creates, shows and discards it. Each
 * test starts with an empty store and fresh shared tables, set to the state a failed port search
 * leaves. Showing the dialog blocks, so the key presses and clicks are queued on a zero timer
 * beforehand and run inside its event loop. The outcome is then read from the return value, the
 * flags and time-out number in the shared tables, the stored values and the prompt's record.
 */
#include "CommDialogHost.h"
#include "KeyPresses.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"
#include "SubDisp_comm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace zdk;
using namespace zdk::test;

class TstCommDialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
    // Not reset in cleanup(); the next init() replaces it. The dialogs refer to it but are locals
    // of the tests, so they are gone by then.
    std::unique_ptr<SharedTables> t;
    std::unique_ptr<ScriptedPrompt> prompt;

    // The state the port set-up leaves before it shows the dialog.
    void failedSearch() {
        // The flags use -1 for set and 0 for clear; a confirmed demonstration start likewise
        // leaves Demo_flag at -1.
        t->SearchFail_flag = -1;
        t->Demo_flag = 0;
    }
    // Copies names together with values, so comparing two snapshots reveals a changed value as
    // well as an added or removed entry.
    QMap<QString, QString> stored() const {
        QMap<QString, QString> values;
        for (const QString &name : store->names())
            values[name] = store->get(name);
        return values;
    }

private slots:
    void initTestCase() {
        setLanguage(Language::English);
        QVERIFY(dir.isValid());
    }
    void init() {
        // The file has to go before the store opens it; otherwise a port or time-out saved by one
        // test would be loaded in the next.
        QFile::remove(dir.filePath("store.ini"));
        store = std::make_unique<SettingsStore>(dir.filePath("store.ini"));
        t = std::make_unique<SharedTables>();
        // Zero lies outside the valid 1..14, so a valid number seen later must have come from the
        // dialog.
        t->Timeout_no = 0;
        prompt = std::make_unique<ScriptedPrompt>();
        failedSearch();
    }
    void cleanup() {
        prompt.reset();
        store.reset();
    }

    void creation() {
        SubDisp_comm dlg(*t, *store);
        QCOMPARE(dlg.windowTitle(), LoadResString(252));
        QCOMPARE(dlg.shutDownButton()->text(), LoadResString(255));
        QCOMPARE(dlg.demoBox()->text(), QStringLiteral("It starts up with the demonstration screen."));
        QVERIFY(!dlg.demoBox()->isChecked());
        QStringList ports;
        // Only the first eight entries are compared, so further ports behind them do not fail the
        // test.
        for (int i = 0; i < 8; ++i)
            ports << dlg.portBox()->itemText(i);
        QCOMPARE(ports, QStringList({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}));
        QCOMPARE(dlg.speedBox()->count(), 2);
        QStringList timeouts;
        for (int i = 0; i < dlg.timeoutBox()->count(); ++i)
            timeouts << dlg.timeoutBox()->itemText(i);
        // These 14 entries fix the meaning of the time-out number, which is the list index plus
        // one: "100" is number 1 and "4000" is number 14.
        QCOMPARE(timeouts, QStringList({"100", "200", "300", "400", "500", "600", "700", "800", "900", "1000",
                                        "1500", "2000", "3000", "4000"}));
    }

    // Creating the dialog takes the stored time-out choice, kept within 1..14.
    void storedTimeout_data() {
        QTest::addColumn<QString>("timeCount"); // "-": none stored
        QTest::addColumn<int>("timeoutNo");
        QTest::addColumn<QString>("entry");
        QTest::newRow("none stored") << "-" << 2 << "200";
        QTest::newRow("2") << "2" << 2 << "200";
        QTest::newRow("13") << "13" << 13 << "3000";
        QTest::newRow("14") << "14" << 14 << "4000";
        // Values outside 1..14, and text that is not a number, give number 2, the same as when
        // nothing is stored. They are not moved to the nearest limit: 15 gives 2, not 14.
        QTest::newRow("0") << "0" << 2 << "200";
        QTest::newRow("15") << "15" << 2 << "200";
        QTest::newRow("not a number") << "abc" << 2 << "200";
    }
    void storedTimeout() {
        QFETCH(QString, timeCount);
        if (timeCount != QLatin1String("-"))
            store->set("Time_Count", timeCount);
        // The constructor alone reads Time_Count and sets Timeout_no; the dialog is not shown
        // here. For "13" the box stands at index 12, which is "3000".
        SubDisp_comm dlg(*t, *store);
        QTEST(int(t->Timeout_no), "timeoutNo");
        QTEST(dlg.timeoutBox()->currentText(), "entry");
    }

    void portAndSpeedBoxes() {
        SubDisp_comm dlg(*t, *store);
        dlg.setPort("COM3");
        QCOMPARE(dlg.port(), QStringLiteral("COM3"));
        dlg.setPort("ttyUSB7"); // a device of this machine, typed
        QCOMPARE(dlg.port(), QStringLiteral("ttyUSB7"));
        dlg.setSpeed("19200");
        QCOMPARE(dlg.speed(), QStringLiteral("19200"));
        // 4800 is not offered. The box stood at 19200 just before, so 9600 proves a fallback
        // rather than an ignored call.
        dlg.setSpeed("4800");
        QCOMPARE(dlg.speed(), QStringLiteral("9600"));
    }

    // OK clicked, or Enter anywhere but on the Shut down key.
    void ok_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<int>("timeoutIndex");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("press"); // "click", or the object name Enter is pressed on
        // Index 12 is the entry "3000", and the stored Time_Count is "13".
        QTest::newRow("3000 ms, demonstration") << "COM3"
                                                << "19200" << 12 << true << "click";
        QTest::newRow("100 ms") << "COM1"
                                << "9600" << 0 << false << "click";
        // A port outside the COM list has to be stored letter for letter, without a prefix or a
        // change of case.
        QTest::newRow("typed port kept unchanged") << "pts/4"
                                                   << "9600" << 13 << false << "click";
        QTest::newRow("Enter on OK") << "COM2"
                                     << "9600" << 1 << false << "Command1";
        QTest::newRow("Enter in the port box") << "pts/4"
                                               << "9600" << 1 << false << "Combo_Port";
        QTest::newRow("Enter in the time-out box") << "COM1"
                                                   << "19200" << 4 << false << "Combo1";
        QTest::newRow("Enter on the demonstration box") << "COM1"
                                                        << "9600" << 1 << true << "Chk_demo";
    }
    void ok() {
        QFETCH(QString, port);
        QFETCH(QString, speed);
        QFETCH(int, timeoutIndex);
        QFETCH(bool, demo);
        QFETCH(QString, press);
        SubDisp_comm dlg(*t, *store);
        dlg.setPort(port);
        dlg.setSpeed(speed);
        dlg.timeoutBox()->setCurrentIndex(timeoutIndex);
        dlg.demoBox()->setChecked(demo);
        // The lambda may capture locals by reference because run() blocks in this same scope. With
        // the dialog as context object, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, &dlg, [&] {
            // Not closed by the key (or a check failed): closed here, and the outcome fails below.
            const auto close = qScopeGuard([&] {
                if (dlg.isVisible())
                    dlg.reject();
            });
            if (press == "click") {
                QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
                return;
            }
            // In a Qt dialog a focused push button can take over Enter. Visiting Shut down first
            // checks that it does not keep that role once the focus has moved on.
            QVERIFY(tabTo(dlg.shutDownButton())); // the focus passes Shut down on its way round
            // The press column holds Qt object names, so renaming one of these widgets in the
            // dialog breaks the lookup.
            QVERIFY(enterOn(dlg.findChild<QWidget *>(press)));
        });
        QCOMPARE(dlg.run(), SubDisp_comm::Outcome::Confirmed);
        // failedSearch() had set this to -1; confirming clears it.
        QCOMPARE(int(t->SearchFail_flag), 0);
        QCOMPARE(int(t->Demo_flag), demo ? -1 : 0);
        QCOMPARE(int(t->Timeout_no), timeoutIndex + 1);
        QCOMPARE(store->get("Port"), port);
        QCOMPARE(store->get("Speed"), speed);
        QCOMPARE(store->get("Time_Count"), QString::number(timeoutIndex + 1));
        // The events hold messages and beeps alike, so confirming must be silent.
        QVERIFY(prompt->events.isEmpty());
    }

    // Shut down, clicked or Enter on the focused key: the message once, then the caller ends
    // the program; nothing is stored.
    void shutDown_data() {
        QTest::addColumn<bool>("enter");
        QTest::newRow("clicked") << false;
        QTest::newRow("Enter on the key") << true;
    }
    void shutDown() {
        QFETCH(bool, enter);
        SubDisp_comm dlg(*t, *store);
        // All three edits differ from the state on opening, so saving any of them on the way out
        // would show in the checks below.
        dlg.setPort("COM5");
        dlg.demoBox()->setChecked(true);
        dlg.timeoutBox()->setCurrentIndex(9);
        const auto before = stored();
        QTimer::singleShot(0, &dlg, [&] {
            const auto close = qScopeGuard([&] {
                if (dlg.isVisible())
                    dlg.reject();
            });
            if (enter)
                QVERIFY(enterOn(dlg.shutDownButton()));
            else
                QTest::mouseClick(dlg.shutDownButton(), Qt::LeftButton);
        });
        QCOMPARE(dlg.run(), SubDisp_comm::Outcome::ShutDown);
        QCOMPARE(prompt->messageTexts(), QStringList{LoadResString(22)});
        QCOMPARE(prompt->messages[0].title, LoadResString(1));
        QCOMPARE(prompt->messages[0].buttons, MsgButtons::Ok);
        QCOMPARE(stored(), before);
        // The ticked box has no effect, and the search still counts as failed; only confirming or
        // closing the dialog clears that flag.
        QCOMPARE(int(t->Demo_flag), 0);
        QCOMPARE(int(t->SearchFail_flag), -1);
    }

    // The close box (or Escape) drops the edits; the next retry searches again with the
    // conditions in force, so the start-up does not wait over the splash for good.
    void closeWithoutButton_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close box") << false;
        QTest::newRow("Escape") << true;
    }
    void closeWithoutButton() {
        QFETCH(bool, escape);
        // Stored before the dialog is constructed, because the constructor is what takes
        // Time_Count into Timeout_no.
        store->set("Port", "COM2");
        store->set("Time_Count", "4");
        SubDisp_comm dlg(*t, *store);
        dlg.setPort("COM2");
        // Index 6 is COM7, which must not replace the stored COM2.
        dlg.portBox()->setCurrentIndex(6);
        dlg.demoBox()->setChecked(true);
        dlg.timeoutBox()->setCurrentIndex(0);
        const auto before = stored();
        QTimer::singleShot(0, &dlg, [&] {
            if (escape)
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                dlg.close();
        });
        QCOMPARE(dlg.run(), SubDisp_comm::Outcome::Closed);
        QVERIFY(!dlg.isVisible());
        // Closing clears the failure flag, unlike Shut down, and that is what lets the search
        // start again.
        QCOMPARE(int(t->SearchFail_flag), 0);
        QCOMPARE(int(t->Demo_flag), 0);
        // Still the 4 read on construction; the box was moved to index 0, which confirming would
        // have turned into 1.
        QCOMPARE(int(t->Timeout_no), 4);
        QCOMPARE(stored(), before);
        QVERIFY(prompt->events.isEmpty());
    }

    // The window's side of the core's calls: created on the first call, gone after each
    // showing, afresh at the next.
    void host() {
        CommDialogHost host(*t, *store);
        QVERIFY(!host.exists());
        // The host creates the dialog on demand, so a setter has to come before dialog() is used
        // here.
        host.setPort("COM4");
        QVERIFY(host.exists());
        host.setSpeed("19200");
        // Owned by the host and gone once exec() returns, so the pointer is used only inside the
        // queued steps.
        SubDisp_comm *first = host.dialog();
        QTimer::singleShot(0, first, [first] {
            first->demoBox()->setChecked(true);
            first->timeoutBox()->setCurrentIndex(10);
            QTest::mouseClick(first->okButton(), Qt::LeftButton);
        });
        // exec() reports true when the dialog was confirmed and false after Shut down.
        QVERIFY(host.exec());
        QVERIFY(!host.exists());
        QCOMPARE(store->get("Port"), QStringLiteral("COM4"));
        QCOMPARE(store->get("Speed"), QStringLiteral("19200"));
        QCOMPARE(int(t->Demo_flag), -1);

        // A second failed search: a new dialog, demonstration unticked, the time-out just stored.
        failedSearch();
        host.setPort("COM4");
        SubDisp_comm *second = host.dialog();
        QVERIFY(!second->demoBox()->isChecked());
        // The first showing chose index 10 and so stored number 11; the new dialog reads it back
        // and stands at "1500".
        QCOMPARE(second->timeoutBox()->currentText(), QStringLiteral("1500"));
        QTimer::singleShot(0, second,
                           [second] { QTest::mouseClick(second->shutDownButton(), Qt::LeftButton); });
        QVERIFY(!host.exec());
        QVERIFY(!host.exists());
        // Only the Shut down of the second showing produced a message.
        QCOMPARE(prompt->messages.size(), 1);
    }

    // At start the dialog's owner, the main window, is still hidden: the dialog opens centred
    // on the splash window, or on the screen when there is none, not in a corner.
    void opensCentred_data() {
        QTest::addColumn<bool>("splash");
        QTest::newRow("over the splash") << true;
        QTest::newRow("no splash") << false;
    }
    void opensCentred() {
        QFETCH(bool, splash);
        QWidget owner; // hidden, like the main window during the start-up
        QWidget splashWindow(nullptr, Qt::SplashScreen);
        // The window's centre is at about 500,270, a point distinct from the screen centre on
        // common screen sizes.
        splashWindow.setGeometry(260, 150, 480, 240);
        if (splash) {
            splashWindow.show();
            // The frame geometry is dependable only after the window system has really shown the
            // window.
            QVERIFY(QTest::qWaitForWindowExposed(&splashWindow));
        }
        CommDialogHost host(*t, *store, &owner);
        host.setPort("COM1");
        SubDisp_comm *d = host.dialog();
        QRect shown;
        QTimer::singleShot(0, d, [d, &shown] {
            // Taken while the dialog is on screen, because the host discards it before exec()
            // returns.
            shown = d->frameGeometry();
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        // The splash pointer is passed in both rows. In the "no splash" row the window exists but
        // is hidden, so the host has to go by its visibility and not by the pointer.
        QVERIFY(host.exec(&splashWindow));
        const QPoint expected = splash ? splashWindow.frameGeometry().center()
                                       : QGuiApplication::primaryScreen()->availableGeometry().center();
        // Halving odd widths and heights rounds, so a small offset is allowed: one pixel off in
        // both directions adds up to 2 and still passes.
        QVERIFY2((shown.center() - expected).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("dialog at %1,%2 %3x%4, centre wanted at %5,%6")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(expected.x())
                                .arg(expected.y())));
    }
};

// Supplies the QApplication and main(); the include after it brings in the moc output for the
// class defined here.
QTEST_MAIN(TstCommDialog)
#include "tst_commdialog.moc"
