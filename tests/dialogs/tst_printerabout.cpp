#include "KeyPresses.h"
#include "Prompt.h"
#include "ScriptedPrompt.h"
#include "SharedData.h"
#include "StringTable.h"
#include "SubDisp_About.h"
#include "prnselect.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace zdk;
using namespace zdk::test;

namespace {
PrinterSource printers(const QStringList &names, const QString &current) {
    return [names, current] { return PrinterList{names, current}; };
}
} // namespace

class TstPrinterAbout : public QObject {
    Q_OBJECT

    std::unique_ptr<SharedTables> t;
    std::unique_ptr<ScriptedPrompt> prompt;

    // Acts on each printer dialog shown modally, in turn; returns how many were shown.
    int runChoice(const PrinterSource &source, QList<std::function<void(prnselect &)>> actions,
                  QString &chosen) {
        int shown = 0;
        QTimer poll;
        QPointer<prnselect> handled;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dlg = qobject_cast<prnselect *>(QApplication::activeModalWidget());
            if (!dlg || dlg == handled || actions.isEmpty())
                return;
            handled = dlg;
            ++shown;
            actions.takeFirst()(*dlg);
        });
        poll.start(0);
        chosen = prnselect::choosePrinter(*t, source);
        return shown;
    }

private slots:
    void initTestCase() { setLanguage(Language::English); }
    void init() {
        t = std::make_unique<SharedTables>();
        prompt = std::make_unique<ScriptedPrompt>();
    }
    void cleanup() { prompt.reset(); }

    void loading() {
        t->Prn_index = 7;
        prnselect dlg(*t, printers({"A", "B"}, "B"));
        QCOMPARE(dlg.windowTitle(), LoadResString(32));
        QCOMPARE(dlg.Label1()->text(), LoadResString(35));
        QCOMPARE(dlg.prnCancel()->text(), LoadResString(46));
        QCOMPARE(dlg.prnName()->currentText(), QStringLiteral("B"));
        QCOMPARE(dlg.prnName()->count(), 2);
        QCOMPARE(dlg.prnName()->itemText(0), QStringLiteral("A"));
        QCOMPARE(int(t->Prn_index), 1);
        QVERIFY(prompt->events.isEmpty());
        QVERIFY(dlg.isModal());
    }

    // Two printers A and B, B current (or none current): what each way out leaves in
    // Prn_index. Closed without a current printer it counts as Cancel. Enter presses the key
    // that has the focus (Tab moves it there); in the name box it is OK.
    void result_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("beeps");
        QTest::newRow("OK unchanged") << "B"
                                      << "ok" << 1 << 1;
        QTest::newRow("choose A") << "B"
                                  << "A" << 0 << 1;
        QTest::newRow("typed other case") << "B"
                                          << "b" << -1 << 1;
        QTest::newRow("typed unknown") << "B"
                                       << "Laser 2" << -1 << 1;
        QTest::newRow("Cancel") << "B"
                                << "cancel" << -2 << 1;
        QTest::newRow("close box") << "B"
                                   << "close" << 1 << 0;
        QTest::newRow("Escape") << "B"
                                << "escape" << 1 << 0;
        QTest::newRow("Enter") << "B"
                               << "enter" << 1 << 1;
        QTest::newRow("Enter on OK") << "B"
                                     << "enter on OK" << 1 << 1;
        QTest::newRow("Enter on Cancel") << "B"
                                         << "enter on Cancel" << -2 << 1;
        QTest::newRow("no default: Enter on Cancel") << ""
                                                     << "enter on Cancel" << -2 << 1;
        QTest::newRow("Enter back in the name box") << "B"
                                                    << "enter after Cancel" << 1 << 1;
        QTest::newRow("no default: close box") << ""
                                               << "close" << -2 << 0;
        QTest::newRow("no default: Escape") << ""
                                            << "escape" << -2 << 0;
        QTest::newRow("no default: OK") << ""
                                        << "ok" << -1 << 1;
        QTest::newRow("current not listed: close box") << "C"
                                                       << "close" << -2 << 0;
    }
    void result() {
        QFETCH(QString, current);
        QFETCH(QString, action);
        QFETCH(int, index);
        QFETCH(int, beeps);
        prnselect dlg(*t, printers({"A", "B"}, current));
        if (action == "cancel") {
            dlg.prnCancel()->click();
        } else if (action == "close") {
            dlg.reject();
        } else if (action == "escape") {
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QTest::keyClick(dlg.prnName(), Qt::Key_Escape);
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        } else if (action.startsWith("enter")) {
            dlg.show(); // Enter reaches the keys of a shown dialog only
            if (action == "enter after Cancel")
                QVERIFY(tabTo(dlg.prnCancel())); // the focus passes Cancel on its way round
            QWidget *target = action == "enter on OK"       ? dlg.prnOK()
                              : action == "enter on Cancel" ? static_cast<QWidget *>(dlg.prnCancel())
                                                            : dlg.prnName();
            QVERIFY(enterOn(target));
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(),
                     action == "enter on Cancel" ? int(QDialog::Rejected) : int(QDialog::Accepted));
        } else {
            if (action == "A")
                dlg.prnName()->setCurrentIndex(0);
            else if (action != "ok")
                dlg.prnName()->setEditText(action);
            dlg.prnOK()->click();
        }
        QCOMPARE(int(t->Prn_index), index);
        QCOMPARE(prompt->beeps, beeps);
        QVERIFY(prompt->messages.isEmpty());
    }

    void currentNotInList() {
        prnselect dlg(*t, printers({"A", "B"}, "C"));
        QCOMPARE(int(t->Prn_index), -1);
        QCOMPARE(dlg.prnName()->currentText(), QStringLiteral("C"));
    }

    void findIndex() {
        const QStringList list = {"A", "B", "A"};
        QCOMPARE(prnselect::prnFindIndex("A", list), 0);
        QCOMPARE(prnselect::prnFindIndex("B", list), 1);
        QCOMPARE(prnselect::prnFindIndex("a", list), -1);
        QCOMPARE(prnselect::prnFindIndex("", list), -1);
        QCOMPARE(prnselect::prnFindIndex("A", {}), -1);
    }

    // No printer installed: the message at each showing, Prn_index as it was, OK gives -1.
    void noPrinter() {
        t->Prn_index = 3;
        prnselect dlg(*t, printers({}, {}));
        QCOMPARE(prompt->messageTexts(), QStringList{LoadResString(57)});
        QCOMPARE(prompt->messages[0].buttons, MsgButtons::Ok);
        QCOMPARE(int(t->Prn_index), 3);
        QCOMPARE(dlg.prnName()->count(), 0);
        dlg.prnOK()->click();
        QCOMPARE(int(t->Prn_index), -1);
        // Shown again after that OK, closed without a button: as Cancel.
        prnselect again(*t, printers({}, {}));
        again.reject();
        QCOMPARE(int(t->Prn_index), -2);
    }

    // The system's printers: this headless machine has none.
    void systemHasNoPrinter() {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has printers installed");
        t->Prn_index = 4;
        prnselect dlg(*t);
        QCOMPARE(prompt->messageTexts(), QStringList{LoadResString(57)});
        QCOMPARE(int(t->Prn_index), 4);
        QString chosen;
        QCOMPARE(runChoice({}, {[](prnselect &d) { d.prnCancel()->click(); }}, chosen), 1);
        QVERIFY(chosen.isEmpty());
    }

    // The menu's loop: shown again after a name that matches no printer, until a valid
    // choice or Cancel.
    void choiceLoop() {
        QString chosen;
        const PrinterSource two = printers({"A", "B"}, "A");
        int shown = runChoice(two,
                              {[](prnselect &d) {
                                   d.prnName()->setEditText("nope");
                                   d.prnOK()->click();
                               },
                               [](prnselect &d) {
                                   d.prnName()->setCurrentIndex(1);
                                   d.prnOK()->click();
                               }},
                              chosen);
        QCOMPARE(shown, 2);
        QCOMPARE(chosen, QStringLiteral("B"));

        shown = runChoice(two, {[](prnselect &d) { d.prnCancel()->click(); }}, chosen);
        QCOMPARE(shown, 1);
        QVERIFY(chosen.isEmpty());

        // Closed by the close box: the current printer's index stands.
        shown = runChoice(two, {[](prnselect &d) { d.reject(); }}, chosen);
        QCOMPARE(shown, 1);
        QCOMPARE(chosen, QStringLiteral("A"));

        // No printer: OK shows it again (with the message again); Cancel ends.
        prompt->clear();
        shown = runChoice(
            printers({}, {}),
            {[](prnselect &d) { d.prnOK()->click(); }, [](prnselect &d) { d.prnCancel()->click(); }}, chosen);
        QCOMPARE(shown, 2);
        QVERIFY(chosen.isEmpty());
        QCOMPARE(prompt->messageTexts(), QStringList({LoadResString(57), LoadResString(57)}));

        // No printer and the close box: an index left from before names no printer: ends.
        t->Prn_index = 0;
        shown = runChoice(printers({}, {}), {[](prnselect &d) { d.reject(); }}, chosen);
        QCOMPARE(shown, 1);
        QVERIFY(chosen.isEmpty());

        // No printer, OK, then Escape in the choice shown again: ends there for good.
        prompt->clear();
        shown = runChoice(printers({}, {}),
                          {[](prnselect &d) { d.prnOK()->click(); },
                           [](prnselect &d) { QTest::keyClick(d.prnName(), Qt::Key_Escape); },
                           [](prnselect &d) { d.prnCancel()->click(); }},
                          chosen);
        QCOMPARE(shown, 2);
        QVERIFY(chosen.isEmpty());
        QCOMPARE(int(t->Prn_index), -2);

        // No printer, Tab to Cancel and Enter: ends there, with the loading's message only.
        prompt->clear();
        t->Prn_index = 0;
        shown = runChoice(printers({}, {}),
                          {[](prnselect &d) { QVERIFY(enterOn(d.prnCancel())); },
                           [](prnselect &d) { d.prnCancel()->click(); }},
                          chosen);
        QCOMPARE(shown, 1);
        QVERIFY(chosen.isEmpty());
        QCOMPARE(int(t->Prn_index), -2);
        QCOMPARE(prompt->messageTexts(), QStringList{LoadResString(57)});

        // Printers but no default printer: the close box ends it too.
        shown = runChoice(
            printers({"A", "B"}, {}),
            {[](prnselect &d) { QVERIFY(d.close()); }, [](prnselect &d) { d.prnCancel()->click(); }}, chosen);
        QCOMPARE(shown, 1);
        QVERIFY(chosen.isEmpty());

        // Enter in the name box is OK.
        shown = runChoice(two, {[](prnselect &d) {
                              d.prnName()->setEditText("B");
                              QVERIFY(enterOn(d.prnName()));
                          }},
                          chosen);
        QCOMPARE(shown, 1);
        QCOMPARE(chosen, QStringLiteral("B"));
    }

    void about() {
        SubDisp_About box;
        QCOMPARE(box.windowTitle(), LoadResString(256));
        QCOMPARE(box.Label1()->text(), LoadResString(1));
        QCOMPARE(box.Label4()->text(), QStringLiteral("1.0.0"));
        QCOMPARE(SubDisp_About::versionText(10, 2, 3), QStringLiteral("10.2.3"));
        QVERIFY(!box.isModal());
        QVERIFY(box.findChild<QLabel *>("Label6"));
        QCOMPARE(box.findChild<QLabel *>("Label6")->text(), QStringLiteral("QRA-ZDK07T"));
        box.openFromMenu();
        QVERIFY(box.isVisible());
        box.Command1()->click();
        QVERIFY(!box.isVisible());
    }

    // The program ends while the choice is open, with no current printer: the menu command
    // ends with nothing chosen and opens the choice no more. (Last: after the end no event
    // loop runs in this process any more.)
    void endWhileOpen() {
        int loads = 0;
        const PrinterSource source = [&loads] {
            // A guard for a loop that would not end: a default printer from the fifth load on.
            return ++loads < 5 ? PrinterList{{"A", "B"}, {}} : PrinterList{{"A", "B"}, "A"};
        };
        QString chosen = QStringLiteral("unset");
        const int shown = runChoice(source, {[](prnselect &) {
                                        Prompt::endQuestions();
                                        QCoreApplication::exit(0);
                                    }},
                                    chosen);
        QCOMPARE(shown, 1);
        QCOMPARE(loads, 1);
        QVERIFY(chosen.isEmpty());
    }
};

QTEST_MAIN(TstPrinterAbout)
#include "tst_printerabout.moc"
