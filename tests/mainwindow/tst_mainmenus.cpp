// The menu commands of the main window: which are enabled, the window each opens, the
// printer selection loop, printing a capture of the window (to a PDF file here: there is no
// printer on a test machine), the no-printer message and the failures of a print (the print
// system's queue is a stand-in), the page fitting, and help.
#include "PrintQueue.h"
#include "PrintSystem.h"
#include "ServicedWindowRig.h"
#include "SubDisp_About.h"
#include "SubDisp_Alarm.h"
#include "SubDisp_AllSaveLoad.h"
#include "SubDisp_Chname.h"
#include "SubDisp_History.h"
#include "SubDisp_SaveLoad.h"
#include "TestFiles.h"
#include "WindowPrint.h"
#include "prnselect.h"

#include <QAction>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

using namespace zdk;
using namespace zdk::test;

namespace {

using WindowOf = QWidget *(*)(const MainDisp &);

// Looks a command up by object name among the window's descendants. An unknown name gives null,
// which the callers dereference, so renaming an action means changing the names used here too.
QAction *action(const MainDisp &w, const QString &name) {
    return w.findChild<QAction *>(name);
}

// Returns an answer for ModalWatch to run on the open dialog. QVERIFY inside it leaves only the
// lambda, not the test function.
ModalWatch::Answer choosePrinter(const QString &name) {
    return [name](QDialog *d) {
        auto *dialog = qobject_cast<prnselect *>(d);
        QVERIFY(dialog);
        // Puts the name in as text rather than by index, so that a name not in the list can be
        // entered as well.
        dialog->prnName()->setCurrentText(name);
        dialog->prnOK()->click();
    };
}

ModalWatch::Answer cancelPrinter() {
    return [](QDialog *d) { qobject_cast<prnselect *>(d)->prnCancel()->click(); };
}

// A printer that writes a PDF file; a name given is the one it reports.
std::unique_ptr<QPrinter> pdfPrinter(const QString &file, const QString &name = {}) {
    // PDF output needs no installed printer, so real print code can run on any machine.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setPageSize(QPageSize(QPageSize::A4));
    // Sets the name on the print engine directly, because QPrinter::setPrinterName() looks for an
    // installed printer. It comes after the output format, since changing the format can change
    // the engine.
    if (!name.isEmpty())
        printer->printEngine()->setProperty(QPrintEngine::PPK_PrinterName, name);
    return printer;
}

// The print system's queue of a printer, as a stand-in: it takes every job, or takes no jobs,
// or refuses the job sent to it, with the given reason.
class QueueStandIn final : public PrintQueue {
public:
    enum class Refuses { Nothing, Jobs, TheJob };
    QueueStandIn(Refuses refuses, const QString &reason) : refuses(refuses), reason(reason) {}
    // An empty optional means no refusal. An optional holding an empty string is a refusal without
    // a reason, so callers must test the optional and not the text.
    std::optional<QString> refusesJobs(const QPrinter &printer) override {
        printers << printer.printerName();
        return answer(Refuses::Jobs);
    }
    // Logs the printer name just as refusesJobs() does, so the list covers both questions of a
    // print.
    std::optional<QString> refusedJob(const QPrinter &printer) override {
        printers << printer.printerName();
        return answer(Refuses::TheJob);
    }
    QStringList printers; // the printers it was asked about

private:
    // Gives the reason only if the question asked is the one set to refuse; with Nothing neither
    // question matches.
    std::optional<QString> answer(Refuses when) const {
        return refuses == when ? std::optional<QString>(reason) : std::nullopt;
    }
    Refuses refuses;
    QString reason;
};

// A print system that takes each question and answers none until the test ends (then every
// question held goes on).
class SilentPrintSystem {
public:
    // Frees the steps still blocked so that their threads can end. One permit would pass from
    // waiter to waiter, since a step returns what it takes; 1000 simply lets many through at once.
    ~SilentPrintSystem() { gate->release(1000); }
    // A step that waits for the print system's answer (runs off the window's thread).
    std::function<void()> step() const {
        // Captures the shared pointer by value: a blocked step may still use the semaphore after
        // this object is gone.
        return [gate = gate] {
            // The semaphore starts at zero, so this blocks until the destructor releases it.
            gate->acquire();
            gate->release();
        };
    }

private:
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);
};

// A queue whose print system never answers the question whether it takes jobs.
class SilentQueue final : public PrintQueue {
public:
    // The wait is passed in, so the same class can also answer at once when given a function that
    // does nothing.
    explicit SilentQueue(std::function<void()> wait) : wait(std::move(wait)) {}
    std::optional<QString> refusesJobs(const QPrinter &) override {
        wait();
        return std::nullopt;
    }
    // Answers at once, which leaves refusesJobs() as the one place where this queue can hang.
    std::optional<QString> refusedJob(const QPrinter &) override { return std::nullopt; }

private:
    std::function<void()> wait;
};

// One line per item, indented by its depth: name, caption ("-" for a separator), and the
// marks "checkable" or "shortcut" where an item has them.
void listMenu(const QList<QAction *> &actions, int depth, QStringList &out) {
    // Walks depth first, writing an item before its submenu, so the list has the order in which
    // the menus read from top to bottom.
    for (QAction *a : actions) {
        // For a submenu the name is taken from the QMenu itself, not from the action that opens
        // it.
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        QString line = QString(depth * 2, QLatin1Char(' ')) + name + QLatin1Char('|') +
                       (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (a->isCheckable())
            line += QStringLiteral("|checkable");
        if (!a->shortcut().isEmpty())
            line += QStringLiteral("|shortcut");
        out << line;
        // Goes one level deeper, which adds two spaces of indent to the lines of the submenu.
        if (a->menu())
            listMenu(a->menu()->actions(), depth + 1, out);
    }
}


} // namespace

// Tests build their Rig as a local variable instead of in init(), so that one can pass it an
// argument and another can control what is destroyed before it.
class TestMainMenus : public QObject {
    Q_OBJECT
private slots:
    void menuTree();
    void commandsEnabled_data();
    void commandsEnabled();
    void modelessWindowsOpen_data();
    void modelessWindowsOpen();
    void historyShowsEveryStoredRow();
    void channelSettingFileStartsAtChannel1();
    void channelNamesDialogShowsStoredNames();
    void printerSelection_data();
    void printerSelection();
    void printFitsCaptureOnPage_data();
    void printFitsCaptureOnPage();
    void printFailureMessage_data();
    void printFailureMessage();
    void printOnPrinterNoLongerInstalled();
    void printSystemNotAnswering_data();
    void printSystemNotAnswering();
    void fitSize_data();
    void fitSize();
    void help_data();
    void help();
};

// Compares the whole menu as one list, so a missing, added, moved or renamed item fails, and so
// does an unexpected check mark or shortcut.
void TestMainMenus::menuTree() {
    Rig rig;
    QStringList tree;
    listMenu(rig.w->menuBar()->actions(), 0, tree);
    // The letter after & in a caption is its keyboard mnemonic. No expected line ends in
    // "shortcut", so no item may have a key shortcut.
    QStringList expected{"mnuFile|File(&F)",
                         "  mnupsel|Printer Selection(&S)",
                         "  mnuFilePrint|Print(&P)",
                         "  numlin1|-",
                         "  mnuEnd|End(&E)",
                         "mnuSetting|Setting(&S)",
                         "  mnuCHname|Channel name(&C)",
                         "  mnuColor|Alarm color(&A)",
                         "  mnuTime|Time out period selection(&T)"};
    // Periods and key letters are parallel lists of 14 entries, and kTimeouts must not exceed
    // that. The actions count from 1 and the lists from 0, so n = 1 gives "mnuTime1_1|100
    // msec(&Q)|checkable".
    const QList<int> ms{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1500, 2000, 3000, 4000};
    const QString keys = QStringLiteral("QWERTYUIOPASDF");
    for (int n = 1; n <= MainMenus::kTimeouts; ++n)
        expected << QStringLiteral("    mnuTime1_%1|%2 msec(&%3)|checkable")
                        .arg(n)
                        .arg(ms[n - 1])
                        .arg(keys[n - 1]);
    expected << "mnuUser|User(&U)"
             << "  mnuSave|Setting value Save/Load(&G)"
             << "    mnuSave_CH|Channel(&C)"
             << "    mnuSave_ALL|All channels(&A)"
             << "  numlin2|-"
             << "  numhyst|Alarm history(&A)"
             << "numhelp|Help(&H)"
             << "  numhelp2|Help(&M)"
             << "  numlin3|-"
             << "  numabout|Version information(&V)";
    QCOMPARE(tree, expected);
    // No mark before the port set-up has chosen the time-out.
    for (int n = 1; n <= MainMenus::kTimeouts; ++n)
        QVERIFY(!rig.w->menus().mnuTime1[n]->isChecked());
}

// The flag is handed to the Rig constructor, which sets the window up with or without channel
// names and engine.
void TestMainMenus::commandsEnabled_data() {
    QTest::addColumn<bool>("services");
    QTest::newRow("as the program runs") << true;
    QTest::newRow("without channel names and engine") << false;
}

void TestMainMenus::commandsEnabled() {
    QFETCH(bool, services);
    Rig rig(services);
    // These commands must be available in both rows, as they do not depend on the services.
    for (const char *name :
         {"mnupsel", "mnuFilePrint", "mnuEnd", "mnuColor", "numhyst", "numhelp2", "numabout"})
        QVERIFY2(action(*rig.w, QString::fromLatin1(name))->isEnabled(), name);
    // These three must follow the flag exactly: enabled with the services and disabled without
    // them.
    for (const char *name : {"mnuCHname", "mnuSave_CH", "mnuSave_ALL"})
        QVERIFY2(action(*rig.w, QString::fromLatin1(name))->isEnabled() == services, name);
    for (int n = 1; n <= MainMenus::kTimeouts; ++n)
        QVERIFY(rig.w->menus().mnuTime1[n]->isEnabled());
}

// Pairs the object name of a command with the object name of the window it must open.
void TestMainMenus::modelessWindowsOpen_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::newRow("alarm colours") << "mnuColor"
                                   << "SubDisp_Alarm";
    QTest::newRow("alarm history") << "numhyst"
                                   << "SubDisp_History";
    QTest::newRow("version") << "numabout"
                             << "SubDisp_About";
    QTest::newRow("channel setting file") << "mnuSave_CH"
                                          << "SubDisp_SaveLoad";
    QTest::newRow("all-channel setting file") << "mnuSave_ALL"
                                              << "SubDisp_AllSaveLoad";
}

// Opens each window through its menu action, then checks that it is modeless and not created
// twice.
void TestMainMenus::modelessWindowsOpen() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    Rig rig;
    rig.w->show();
    ModalWatch watch;
    action(*rig.w, command)->trigger();
    // The watch records modal dialogs, so an empty list after trigger() shows that the command
    // returned without waiting for an answer.
    QVERIFY(watch.opened.isEmpty());
    // Found as a descendant of the main window, which therefore owns it.
    auto *shown = rig.w->findChild<QDialog *>(window);
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(!shown->isModal());
    // The main window stays usable beside it; a second click brings the same window.
    action(*rig.w, command)->trigger();
    // Counts the windows of that name after the second trigger; a command that built a new one
    // each time would give 2.
    QCOMPARE(rig.w->findChildren<QDialog *>(window).size(), 1);
    QVERIFY(rig.prompt.messages.isEmpty());
}

void TestMainMenus::historyShowsEveryStoredRow() {
    Rig rig;
    // History rows count from 1. Rows 1 and 100 are filled and the ones between left empty, to
    // test both ends of the table.
    rig.t.Hist_data[1] = {"2026/01/02", "10:00:00", "Ch01", "Alarm 1"};
    rig.t.Hist_data[100] = {"2026/01/03", "11:00:00", "Ch95", "Communication error"};
    // The row counter says 2 although row 100 holds data: the window must show what is stored and
    // not stop at the counter.
    rig.t.Hist_row = 2;
    rig.w->numhyst_Click();
    SubDisp_History *view = rig.w->historyWindow();
    // cell() takes the table's row number and a zero-based column: column 2 is the channel, column
    // 3 the event text.
    QCOMPARE(view->cell(1, 2), QStringLiteral("Ch01"));
    QCOMPARE(view->cell(100, 3), QStringLiteral("Communication error"));
    // A row with nothing stored must read as empty text.
    QCOMPARE(view->cell(50, 0), QString());
}

void TestMainMenus::channelSettingFileStartsAtChannel1() {
    Rig rig;
    SubDisp_SaveLoad *window = rig.w->saveLoadWindow();
    // Leaves both lists on other channels, as earlier use of the window would; the command has to
    // put them back to the first.
    window->SaveLoad_CHname(0)->setCurrentIndex(7);
    window->SaveLoad_CHname(1)->setCurrentIndex(9);
    rig.w->mnuSave_CH_Click();
    QCOMPARE(window->SaveLoad_CHname(0)->currentIndex(), 0);
    QCOMPARE(window->SaveLoad_CHname(1)->currentIndex(), 0);
    // The list must offer all channels, since its index is used as the channel index.
    QCOMPARE(window->SaveLoad_CHname(0)->count(), kChannels);
}

void TestMainMenus::channelNamesDialogShowsStoredNames() {
    Rig rig;
    // Store keys number channels from 1 with two digits, so Chname03 belongs to ChName(2), the
    // third field.
    rig.store->set(QStringLiteral("Chname03"), QStringLiteral("Oven"));
    QString first, third;
    // The texts are copied inside the answer, while the dialog is open, because trigger() returns
    // only after it has closed.
    ModalWatch watch({[&](QDialog *d) {
        auto *dialog = qobject_cast<SubDisp_Chname *>(d);
        QVERIFY(dialog);
        first = dialog->ChName(0)->text();
        third = dialog->ChName(2)->text();
        dialog->cancelButton()->click();
    }});
    action(*rig.w, "mnuCHname")->trigger();
    QCOMPARE(watch.opened, QStringList{"SubDisp_Chname"});
    // No name was stored for channel 1 here, so it shows its numbered name.
    QCOMPARE(first, QStringLiteral("Ch01"));
    QCOMPARE(third, QStringLiteral("Oven"));
    // Cancel read the names again into every window.
    QCOMPARE(rig.w->channelNames().at(2), QStringLiteral("Oven"));
}

void TestMainMenus::printerSelection_data() {
    // Each showing of the dialog: a name chosen and OK, or "" for Cancel.
    QTest::addColumn<QStringList>("answers");
    // The printer the window must hold afterwards. An empty name means none was chosen and the
    // system default is used.
    QTest::addColumn<QString>("printer");
    QTest::newRow("another printer") << QStringList{"Lab A"} << "Lab A";
    QTest::newRow("the preselected one") << QStringList{"Lab B"} << "Lab B";
    QTest::newRow("cancel keeps the default") << QStringList{""} << "";
    // "lab a" differs from "Lab A" in case alone and must still count as unknown, so the dialog
    // comes up a second time.
    QTest::newRow("unknown name asks again") << QStringList{"lab a", "Lab A"} << "Lab A";
    // Cancelling after a wrong name must leave the printer unset; the rejected name may not stick.
    QTest::newRow("unknown name, then cancel") << QStringList{"Nowhere", ""} << "";
}

void TestMainMenus::printerSelection() {
    QFETCH(QStringList, answers);
    QFETCH(QString, printer);
    Rig rig;
    // Replaces the system's printer list with two names and Lab B as default, so the result does
    // not depend on the machine.
    rig.w->setPrinterSource([] { return PrinterList{{"Lab A", "Lab B"}, "Lab B"}; });
    {
        // The inner block ends the first ModalWatch before the second one is created below.
        QList<ModalWatch::Answer> script;
        for (const QString &a : answers)
            script << (a.isEmpty() ? cancelPrinter() : choosePrinter(a));
        ModalWatch watch(script);
        action(*rig.w, "mnupsel")->trigger();
        // As many showings as answers: the loop asked again after an unknown name and stopped
        // after a valid one or Cancel.
        QCOMPARE(watch.opened.size(), answers.size());
        QCOMPARE(rig.w->currentPrinter(), printer);
    }

    // The next showing preselects the printer the program prints on now.
    QString preselected;
    ModalWatch again({[&](QDialog *d) {
        preselected = qobject_cast<prnselect *>(d)->prnName()->currentText();
        qobject_cast<prnselect *>(d)->prnCancel()->click();
    }});
    rig.w->mnupsel_Click();
    // With no printer chosen the default, Lab B, is preselected; otherwise the choice made above
    // is.
    QCOMPARE(preselected, printer.isEmpty() ? QStringLiteral("Lab B") : printer);
    QCOMPARE(rig.w->currentPrinter(), printer);
}

// The shape of the window decides the page orientation, which shows as the order of the two sides
// in the PDF's MediaBox.
void TestMainMenus::printFitsCaptureOnPage_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QByteArray>("mediaBox");
    // A4 in points: 595 x 842.
    QTest::newRow("wider than high: landscape")
        << QSize(1400, 700) << QByteArray("/MediaBox [0 0 842.000000 595.000000]");
    QTest::newRow("higher than wide: portrait")
        << QSize(900, 1600) << QByteArray("/MediaBox [0 0 595.000000 842.000000]");
}

void TestMainMenus::printFitsCaptureOnPage() {
    QFETCH(QSize, window);
    QFETCH(QByteArray, mediaBox);
    Rig rig;
    // Lifts the minimum size so that the window can take the shape the row asks for.
    rig.w->setMinimumSize(0, 0);
    rig.w->resize(window);
    rig.w->show();
    const QSize captured = rig.w->grab().size();
    // Checks the test's own condition: if the layout forced another shape on the window, the
    // expected orientation would be meaningless.
    QVERIFY2((captured.height() >= captured.width()) == (window.height() >= window.width()),
             qPrintable(QStringLiteral("%1 x %2").arg(captured.width()).arg(captured.height())));
    const QString pdf = rig.dir.filePath(QStringLiteral("window.pdf"));
    // A start value that is not empty tells "factory never called" from "called with an empty
    // name", which asks for the default printer.
    QString askedFor = QStringLiteral("unset");
    rig.w->setPrinterFactory([&](const QString &name) {
        askedFor = name;
        return pdfPrinter(pdf);
    });
    action(*rig.w, "mnuFilePrint")->trigger();
    QVERIFY(rig.prompt.messages.isEmpty()); // no message on success
    QCOMPARE(askedFor, QString());          // the system's default printer
    // The page's MediaBox and the image's dictionary stand as plain text in the file, so a byte
    // search finds them.
    const QByteArray bytes = readAll(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY2(bytes.contains(mediaBox), bytes.mid(bytes.indexOf("/MediaBox"), 40).constData());
    QVERIFY(bytes.contains("/Subtype /Image")); // the capture is on the page
}

// Text 57 only when there is no printer; a printer that is there but fails says that the
// print failed, on which printer, and why: the printer refused to start the document, or the
// print system's queue refused the job (with the reason the print system gave) before it was
// sent or when it was sent.
void TestMainMenus::printFailureMessage_data() {
    QTest::addColumn<Language>("lang");
    // False makes the printer factory return null, which stands for a machine without a printer.
    QTest::addColumn<bool>("installed");
    // A path relative to a temporary folder made for each row.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QueueStandIn::Refuses>("refuses");
    QTest::addColumn<QString>("systemReason");
    QTest::addColumn<QString>("text");
    QTest::addColumn<MsgIcon>("icon");
    // Whether the output file must exist afterwards, that is, whether the document was really
    // written.
    QTest::addColumn<bool>("sent");
    // A printer that cannot open its output: a file in a folder that does not exist.
    const QString cannotOpen = QStringLiteral("missing/print.pdf");
    const QString opens = QStringLiteral("print.pdf");
    const QString serverWords = QStringLiteral("Destination \"Lab A\" is not accepting jobs.");
    // Three lines: the failure, the printer's name and the general reason. Words from the print
    // system follow as a fourth line where there are some.
    const QString refusedEn =
        QStringLiteral("Printing failed.\nLab A\nThe printer did not accept the print job.");
    const QString refusedJa =
        QStringLiteral("印刷できませんでした。\nLab A\nプリンタが印刷ジョブを受け付けませんでした。");
    using R = QueueStandIn::Refuses;
    // The output path plays no part in this row, because without a printer the factory never uses
    // it.
    QTest::newRow("no printer") << Language::English << false << cannotOpen << R::Nothing << QString()
                                << QStringLiteral("No printer is presently connected.") << MsgIcon::None
                                << false;
    QTest::newRow("no printer, Japanese")
        << Language::Japanese << false << cannotOpen << R::Nothing << QString()
        << QStringLiteral("接続されているプリンタがありません。") << MsgIcon::None << false;
    QTest::newRow("printer refuses") << Language::English << true << cannotOpen << R::Nothing << QString()
                                     << refusedEn << MsgIcon::Warning << false;
    QTest::newRow("printer refuses, Japanese") << Language::Japanese << true << cannotOpen << R::Nothing
                                               << QString() << refusedJa << MsgIcon::Warning << false;
    // The output could be opened here, yet no file may appear: the queue has to be asked before
    // the document is started.
    QTest::newRow("queue takes no jobs")
        << Language::English << true << opens << R::Jobs << QStringLiteral("Toner being replaced")
        << refusedEn + QStringLiteral("\nToner being replaced") << MsgIcon::Warning << false;
    // A refusal without a reason must end after the general text, with no empty line added.
    QTest::newRow("queue takes no jobs, no reason given")
        << Language::English << true << opens << R::Jobs << QString() << refusedEn << MsgIcon::Warning
        << false;
    // This refusal comes after the document was written, so the file exists although the message
    // reports a failure.
    QTest::newRow("job refused when sent")
        << Language::English << true << opens << R::TheJob << serverWords
        << refusedEn + QLatin1Char('\n') + serverWords << MsgIcon::Warning << true;
    QTest::newRow("job refused when sent, Japanese")
        << Language::Japanese << true << opens << R::TheJob << serverWords
        << refusedJa + QLatin1Char('\n') + serverWords << MsgIcon::Warning << true;
}

void TestMainMenus::printFailureMessage() {
    QFETCH(Language, lang);
    QFETCH(bool, installed);
    QFETCH(QString, output);
    QFETCH(QueueStandIn::Refuses, refuses);
    QFETCH(QString, systemReason);
    QFETCH(QString, text);
    QFETCH(MsgIcon, icon);
    QFETCH(bool, sent);
    Rig rig;
    // The language is shared by the whole program. It is set back right after the command and
    // before the comparisons, because a failing QCOMPARE leaves the function and would pass
    // Japanese on to the next rows.
    setLanguage(lang);
    QTemporaryDir dir;
    // The temporary folder has no "missing" subfolder, which is what makes the first output path
    // impossible to open.
    const QString file = dir.filePath(output);
    rig.w->setPrinterFactory([installed, file](const QString &) {
        return installed ? pdfPrinter(file, QStringLiteral("Lab A")) : std::unique_ptr<QPrinter>();
    });
    auto queue = std::make_unique<QueueStandIn>(refuses, systemReason);
    // Ownership moves to the window on the next line. The reference stays usable as long as the
    // window keeps this queue.
    const QueueStandIn &asked = *queue;
    rig.w->setPrintQueue(std::move(queue));
    rig.w->mnuFilePrint_Click();
    setLanguage(Language::English);
    QCOMPARE(rig.prompt.messageTexts(), QStringList{text});
    QCOMPARE(rig.prompt.messages.at(0).title, Prompt::applicationTitle());
    QCOMPARE(rig.prompt.messages.at(0).buttons, MsgButtons::Ok);
    QCOMPARE(rig.prompt.messages.at(0).icon, icon);
    // Tells the two refusals of the queue apart: no file when it takes no jobs, a file when the
    // job was refused after sending.
    QCOMPARE(QFile::exists(file), sent);
    // The queue was asked about the printer of the print.
    QCOMPARE(asked.printers.isEmpty(), !installed);
    // Count equal to size means that all questions named Lab A. Without a printer both are 0.
    QCOMPARE(asked.printers.count(QStringLiteral("Lab A")), asked.printers.size());
}

void TestMainMenus::printOnPrinterNoLongerInstalled() {
    // The chosen printer is not installed on this machine: the system's printer lookup finds
    // nothing and the print ends with the message, once.
    Rig rig;
    // Lists a name that no installed printer has and gives no default. The printer factory is not
    // replaced, so the name goes to the real lookup.
    rig.w->setPrinterSource([] { return PrinterList{{"Removed printer 7"}, {}}; });
    ModalWatch watch({choosePrinter("Removed printer 7")});
    rig.w->mnupsel_Click();
    QCOMPARE(rig.w->currentPrinter(), QStringLiteral("Removed printer 7"));
    rig.w->mnuFilePrint_Click();
    QCOMPARE(rig.prompt.messageTexts(), QStringList{"No printer is presently connected."});
}

// A print system that takes the questions and never answers: the command ends after the wait
// for the answer with its message, the window's timers tick on meanwhile, and neither command
// starts again from a timer while the first waits.
void TestMainMenus::printSystemNotAnswering_data() {
    QTest::addColumn<Language>("lang");
    QTest::addColumn<QString>("command");
    // Names the one question that hangs: the queue's state, the creation of the printer, or the
    // printer list.
    QTest::addColumn<QString>("silentAt");
    QTest::addColumn<QString>("text");
    QTest::newRow("print: the queue's state")
        << Language::English << "mnuFilePrint" << "queue"
        << "Printing failed.\nLab A\nThe print system does not answer.";
    QTest::newRow("print: the queue's state, Japanese")
        << Language::Japanese << "mnuFilePrint" << "queue"
        << "印刷できませんでした。\nLab A\n印刷システムが応答しません。";
    // The message has no printer name, because the wait ends before a printer exists to take it
    // from.
    QTest::newRow("print: the default printer")
        << Language::English << "mnuFilePrint" << "printer"
        << "Printing failed.\nThe print system does not answer.";
    // Running out of time counts as an empty printer list here, so the text is the one for no
    // printer, not the one for a print system that does not answer.
    QTest::newRow("printer selection: the printer list")
        << Language::English << "mnupsel" << "list" << "No printer is presently connected.";
    QTest::newRow("printer selection: the printer list, Japanese")
        << Language::Japanese << "mnupsel" << "list" << "接続されているプリンタがありません。";
}

void TestMainMenus::printSystemNotAnswering() {
    QFETCH(Language, lang);
    QFETCH(QString, command);
    QFETCH(QString, silentAt);
    QFETCH(QString, text);
    Rig rig;
    setLanguage(lang);
    // Declared after the rig, so it is destroyed first and the blocked steps are let go before the
    // window is taken down.
    SilentPrintSystem silent;
    const std::function<void()> wait = silent.step();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("print.pdf"));
    // Captures by value, since this can still be running on another thread after the command has
    // given up on it.
    rig.w->setPrinterFactory([wait, silentAt, file](const QString &) {
        if (silentAt == QLatin1String("printer"))
            wait();
        return pdfPrinter(file, QStringLiteral("Lab A"));
    });
    // Unless the row is about the queue, it gets a function that returns at once, so just one
    // place hangs.
    rig.w->setPrintQueue(std::make_unique<SilentQueue>(
        silentAt == QLatin1String("queue") ? wait : [] {}));
    // The list source always blocks, but only printer selection reads it. boundedSource() puts the
    // time limit around it.
    rig.w->setPrinterSource(prnselect::boundedSource([wait] {
        wait();
        return PrinterList{{"Lab A"}, "Lab A"};
    }));
    // Closes the selection dialog, which still opens after the message; the print command opens no
    // dialog and leaves this answer unused.
    ModalWatch watch({cancelPrinter()});
    // Commands given while the first waits start nothing.
    QTimer::singleShot(500, rig.w.get(), [&] {
        // The timer fires while the first command is still waiting, which also shows that the
        // window's event loop is running.
        QVERIFY(PrintSystem::asking());
        // Both calls must return without a message or a dialog. The counts after the command, one
        // message and at most one dialog, would reveal a second run.
        rig.w->mnuFilePrint_Click();
        rig.w->mnupsel_Click();
    });
    TickGaps gaps;
    QElapsedTimer clock;
    clock.start();
    action(*rig.w, command)->trigger();
    // Read before the checks so that only the command's own time is measured.
    const qint64 took = clock.elapsed();
    setLanguage(Language::English);
    qInfo("ended after %lld ms; biggest gap between ticks %lld ms", took, gaps.biggestMs());
    // The lower limit allows 100 ms of timer inaccuracy; the upper one leaves a second for work
    // besides the wait.
    QVERIFY2(took >= PrintSystem::kAnswerMs - 100 && took < PrintSystem::kAnswerMs + 1000,
             qPrintable(QString::number(took)));
    // If the command blocked the window's thread for the whole wait, the gap between ticks would
    // grow to about that length.
    QVERIFY2(gaps.biggestMs() < 2000, qPrintable(QString::number(gaps.biggestMs())));
    QCOMPARE(rig.prompt.messageTexts(), QStringList{text});
    QCOMPARE(watch.opened.size(), command == QLatin1String("mnupsel") ? 1 : 0); // cancelled
    // The command must clear this state when it gives up, although the step it started is still
    // blocked.
    QVERIFY(!PrintSystem::asking());
    // The factory and the queue could still finish later, but by now nothing may have been
    // printed.
    QVERIFY(!QFile::exists(file));
}

// The picture is scaled by the smaller of the two ratios, printable to picture, so that it fits
// both ways with its proportions kept.
void TestMainMenus::fitSize_data() {
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QSizeF>("printable");
    QTest::addColumn<QSizeF>("expected");
    QTest::addColumn<int>("orientation");
    // Ratios 280/2000 = 0.14 and 200/1000 = 0.2; the smaller gives 280 x 140.
    QTest::newRow("2:1 fills the width")
        << QSizeF(2000, 1000) << QSizeF(280, 200) << QSizeF(280, 140) << int(QPageLayout::Landscape);
    // Ratios 280/1200 = 0.233 and 200/900 = 0.222; now the height decides, and the width is 1200 *
    // 200/900 = 800/3.
    QTest::newRow("4:3 fills the height")
        << QSizeF(1200, 900) << QSizeF(280, 200) << QSizeF(800.0 / 3, 200) << int(QPageLayout::Landscape);
    // Equal sides count as portrait, so the comparison of height with width has to include
    // equality.
    QTest::newRow("square, portrait page")
        << QSizeF(500, 500) << QSizeF(200, 280) << QSizeF(200, 200) << int(QPageLayout::Portrait);
    QTest::newRow("tall") << QSizeF(300, 900) << QSizeF(200, 280) << QSizeF(280.0 / 3, 280)
                          << int(QPageLayout::Portrait);
    // A default QSizeF is -1 x -1, not 0 x 0, so an empty picture must give an invalid size
    // instead of dividing by zero.
    QTest::newRow("empty picture") << QSizeF(0, 0) << QSizeF(200, 280) << QSizeF()
                                   << int(QPageLayout::Portrait);
}

void TestMainMenus::fitSize() {
    QFETCH(QSizeF, picture);
    QFETCH(QSizeF, printable);
    QFETCH(QSizeF, expected);
    QFETCH(int, orientation);
    const QSizeF got = WindowPrint::fitSize(picture, printable);
    // Compares with a tolerance because widths such as 800/3 have no exact binary value.
    QVERIFY2(qAbs(got.width() - expected.width()) < 1e-9 && qAbs(got.height() - expected.height()) < 1e-9,
             qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
    QCOMPARE(int(WindowPrint::orientationFor(picture)), orientation);
}

// An empty message means that none may appear; otherwise the message must contain the given text.
void TestMainMenus::help_data() {
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("English help") << false << true << true << "QRAZDK07T_E.html"
                                  << "";
    QTest::newRow("Japanese help") << true << true << true << "QRAZDK07T_J.html"
                                   << "";
    // The viewer would succeed here, but it must not be called for a file that is missing.
    QTest::newRow("not installed") << false << false << true << ""
                                   << "The help file QRAZDK07T_E is not installed.";
    // The file is handed to the viewer, which reports failure through its return value, and that
    // must lead to a message.
    QTest::newRow("viewer fails") << false << true << false << "QRAZDK07T_E.html"
                                  << "could not be opened";
}

void TestMainMenus::help() {
    QFETCH(bool, japanese);
    QFETCH(bool, installed);
    QFETCH(bool, opens);
    QFETCH(QString, file);
    QFETCH(QString, message);
    Rig rig;
    const QString folder = rig.dir.filePath(QStringLiteral("help"));
    // Created in all rows, so "not installed" means an existing folder without the file.
    QDir().mkpath(folder);
    if (installed) {
        // Both languages are installed together, so the file that gets opened shows the choice by
        // language and not by what happens to be there.
        for (const char *name : {"QRAZDK07T_E.html", "QRAZDK07T_J.html"}) {
            QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html></html>");
        }
    }
    QList<QUrl> shown;
    rig.w->setHelpFolders({folder});
    // Takes the place of the system's viewer: it notes the address and returns the result set by
    // the row.
    rig.w->setHelpOpener([&](const QUrl &url) {
        shown << url;
        return opens;
    });
    setLanguage(japanese ? Language::Japanese : Language::English);
    action(*rig.w, "numhelp2")->trigger();
    setLanguage(Language::English);

    // Exactly one file may be opened, including in the row where the viewer then fails.
    if (installed)
        QCOMPARE(shown, QList<QUrl>{QUrl::fromLocalFile(QDir(folder).filePath(file))});
    else
        QVERIFY(shown.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(rig.prompt.messages.isEmpty());
    } else {
        QCOMPARE(rig.prompt.messages.size(), 1);
        // Searches for a part of the text, because the viewer row gives just a fragment of its
        // message.
        QVERIFY2(rig.prompt.messages.at(0).text.contains(message),
                 qPrintable(rig.prompt.messages.at(0).text));
    }
}

QTEST_MAIN(TestMainMenus)
#include "tst_mainmenus.moc"
