// The system's print path on a print system that takes the connection and never answers
// (CUPS_SERVER at a listening socket of the test's own that accepts and says nothing): Print
// and Printer Selection each end within a few seconds with their message, and the window's
// timers (the poll engine's among them) keep ticking meanwhile. And on a print server that
// asks for a user name and password: the operator is asked on the window's thread, and the
// answer reaches the server, or its refusal is told.
#include "KeyPresses.h"
#include "LoginServer.h"
#include "PrintLogin.h"
#include "PrintSystem.h"
#include "ServicedWindowRig.h"
#include "SilentServer.h"
#include "prnselect.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>

using namespace zdk;
using namespace zdk::test;

class TestPrintSystem : public QObject {
    Q_OBJECT

    SilentServer server;
    // The print server's login system holds back its refusal of a wrong password this long: the
    // print library sends a refused login twice, so the refusals take longer than the wait for a
    // print system that does not answer.
    static constexpr int kWrongLoginDelayMs = 2600;

    // The print system is login from here on (the silent one is closed), and any Qt warning
    // about threads fails the test.
    bool printSystemAt(LoginServer &login) {
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("thread"), QRegularExpression::CaseInsensitiveOption));
        server.close();
        if (!login.listen())
            return false;
        qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(login.port()).toUtf8());
        return true;
    }

    // Runs the menu command; returns how long it took.
    qint64 run(Rig &rig, const char *command, qint64 &biggestGap) {
        TickGaps gaps;
        QElapsedTimer clock;
        clock.start();
        rig.w->findChild<QAction *>(QLatin1String(command))->trigger();
        const qint64 took = clock.elapsed();
        biggestGap = gaps.biggestMs();
        qInfo("%s ended after %lld ms; biggest gap between ticks %lld ms; %lld connections taken", command,
              took, biggestGap, qint64(server.taken.size()));
        return took;
    }

private slots:
    void init() {
        QVERIFY(server.listen());
        // The print system's library reads it afresh on each thread that asks.
        qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(server.port).toUtf8());
    }

    void cleanup() {
        // The questions left waiting get their connection closed and end; the next test's
        // question would otherwise wait for them.
        server.close();
        QCOMPARE(PrintSystem::ask([] {}, 60000), PrintSystem::Wait::Answered);
    }

    void print() {
        Rig rig;
        qint64 gap = 0;
        const qint64 took = run(rig, "mnuFilePrint", gap);
        QVERIFY(!server.taken.isEmpty()); // the print system was asked
        QVERIFY2(took < 6000, qPrintable(QString::number(took)));
        QVERIFY2(gap < 2000, qPrintable(QString::number(gap)));
        QCOMPARE(rig.prompt.messageTexts(),
                 QStringList{"Printing failed.\nThe print system does not answer."});
    }

    void printerSelection() {
        Rig rig;
        ModalWatch watch({[](QDialog *d) { qobject_cast<prnselect *>(d)->prnCancel()->click(); }});
        qint64 gap = 0;
        const qint64 took = run(rig, "mnupsel", gap);
        QVERIFY(!server.taken.isEmpty());
        QVERIFY2(took < 6000, qPrintable(QString::number(took)));
        QVERIFY2(gap < 2000, qPrintable(QString::number(gap)));
        QCOMPARE(rig.prompt.messageTexts(), QStringList{"No printer is presently connected."});
        QCOMPARE(watch.opened, QStringList{"prnselect"});
        QCOMPARE(rig.w->currentPrinter(), QString());
    }

    void passwordAsked_data() {
        QTest::addColumn<Language>("lang");
        QTest::addColumn<QString>("command");
        // One answer per password question, in order. "login": user name and password, Enter in
        // the password box; "wrong": the same with a wrong password; "escape": Escape;
        // "cancel": Tab from the password box to Cancel, Enter.
        QTest::addColumn<QStringList>("answers");
        // The printer's description is fetched from another print server, which refuses
        // every login: a side question of the print.
        QTest::addColumn<bool>("sideServer");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("listed"); // by the printer choice
        QTest::addColumn<int>("printed");        // jobs the print server took
        const QStringList refusedChoice{
            "No printer is presently connected.\nThe print system asks for a password."};
        QTest::newRow("printer selection, refused") << Language::English << "mnupsel" << QStringList{"escape"}
                                                    << false << refusedChoice << QStringList{} << 0;
        QTest::newRow("printer selection, Enter on Cancel")
            << Language::English << "mnupsel" << QStringList{"cancel"} << false << refusedChoice
            << QStringList{} << 0;
        QTest::newRow("printer selection, refused, Japanese")
            << Language::Japanese << "mnupsel" << QStringList{"escape"} << false
            << QStringList{"接続されているプリンタがありません。\n印刷システムがパスワードを求めています。"}
            << QStringList{} << 0;
        QTest::newRow("printer selection, login given")
            << Language::English << "mnupsel" << QStringList{"login"} << false << QStringList{}
            << QStringList{"Lab-B"} << 0;
        QTest::newRow("print, refused")
            << Language::English << "mnuFilePrint" << QStringList{"escape"} << false
            << QStringList{"Printing failed.\nThe print system asks for a password."} << QStringList{} << 0;
        QTest::newRow("print, refused, Japanese")
            << Language::Japanese << "mnuFilePrint" << QStringList{"escape"} << false
            << QStringList{"印刷できませんでした。\n印刷システムがパスワードを求めています。"}
            << QStringList{} << 0;
        // The login serves the print's later questions on new connections (the printer's
        // description, from "localhost"): asked once, one page, no message.
        QTest::newRow("print, login given once")
            << Language::English << "mnuFilePrint" << QStringList{"login"} << false << QStringList{}
            << QStringList{} << 1;
        QTest::newRow("print, wrong login asked again")
            << Language::English << "mnuFilePrint" << QStringList{"wrong", "login"} << false << QStringList{}
            << QStringList{} << 1;
        QTest::newRow("print, side question refused, page taken")
            << Language::English << "mnuFilePrint" << QStringList{"login", "escape"} << true << QStringList{}
            << QStringList{} << 1;
    }

    // The print system asks for a password on each new connection of a command; the operator
    // answers once, and a wrong login is asked again. Escape gives it none, and the rest of the
    // command gets none either. What is told is what became of the page or the list. No window
    // is built off the window's thread (Qt warns of any object used from another thread).
    void passwordAsked() {
        QFETCH(Language, lang);
        QFETCH(QString, command);
        QFETCH(QStringList, answers);
        QFETCH(bool, sideServer);
        QFETCH(QStringList, told);
        QFETCH(QStringList, listed);
        QFETCH(int, printed);
        LoginServer login("operator", "s3cret");
        login.wrongLoginDelayMs = kWrongLoginDelayMs;
        QVERIFY(printSystemAt(login));
        LoginServer side;
        QVERIFY(side.listen());
        if (sideServer)
            login.printerAt = "localhost:" + QByteArray::number(side.port());
        Rig rig(true, lang);

        QString host;
        bool hidden = false;
        QStringList choice;
        QList<ModalWatch::Answer> steps;
        for (const QString &answer : answers)
            steps << [&, answer](QDialog *d) {
                auto *asked = qobject_cast<PrintLogin *>(d);
                QVERIFY(asked);
                if (host.isEmpty())
                    host = asked->text()->text();
                hidden = asked->password()->echoMode() == QLineEdit::Password;
                if (answer == QLatin1String("escape")) {
                    QTest::keyClick(d, Qt::Key_Escape);
                    return;
                }
                if (answer == QLatin1String("cancel")) {
                    QVERIFY(enterOn(asked->cancelKey()));
                    return;
                }
                asked->user()->setText(QStringLiteral("operator"));
                QTest::keyClicks(asked->password(), answer == QLatin1String("wrong")
                                                        ? QStringLiteral("nope")
                                                        : QStringLiteral("s3cret"));
                QTest::keyClick(asked->password(), Qt::Key_Return);
            };
        QStringList opened(answers.size(), QStringLiteral("PrintLogin"));
        if (command == QLatin1String("mnupsel")) {
            opened << QStringLiteral("prnselect"); // the choice comes
            steps << [&](QDialog *d) {
                auto *names = qobject_cast<prnselect *>(d)->prnName();
                for (int i = 0; i < names->count(); ++i)
                    choice << names->itemText(i);
                QTest::keyClick(d, Qt::Key_Escape);
            };
        }
        ModalWatch watch(steps);
        qint64 gap = 0;
        const qint64 took = run(rig, qPrintable(command), gap);
        QVERIFY2(gap < 2000, qPrintable(QString::number(gap)));
        // The print system answering, if slowly, is no print system that does not answer.
        QVERIFY2(took < 6000 + login.wrongLogins * kWrongLoginDelayMs, qPrintable(QString::number(took)));
        // A mistyped password reaches the print system only as often as the library sends it
        // (twice), not more: each is a failed login on the print system's account.
        QCOMPARE(login.wrongLogins, int(answers.count(QStringLiteral("wrong"))) * 2);
        QCOMPARE(watch.opened, opened);
        QVERIFY2(host.contains(QLatin1String("127.0.0.1")), qPrintable(host));
        QVERIFY(hidden);
        QCOMPARE(rig.prompt.messageTexts(), told);
        QCOMPARE(choice, listed);
        QCOMPARE(login.jobs, printed);
        // The operator's answers reached the print server, and nothing else did.
        // (The print library gives the login again with each later request.)
        QSet<QByteArray> given;
        for (const QString &answer : answers)
            if (answer == QLatin1String("login") || answer == QLatin1String("wrong"))
                given << (answer == QLatin1String("login") ? "operator:s3cret" : "operator:nope");
        QCOMPARE(QSet<QByteArray>(login.logins.cbegin(), login.logins.cend()), given);
        QVERIFY(login.refused > 0);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!PrintSystem::asking());
    }

    // The next command proposes the user name given last, and asks again: the password went
    // with the command that was given it.
    void nextCommandProposesLastUser() {
        LoginServer login("lab-user", "s3cret");
        QVERIFY(printSystemAt(login));
        Rig rig;
        QStringList proposed;
        const auto propose = [&](QDialog *d) {
            auto *asked = qobject_cast<PrintLogin *>(d);
            QVERIFY(asked);
            proposed << asked->user()->text();
        };
        ModalWatch watch({[&](QDialog *d) {
                              propose(d);
                              auto *asked = qobject_cast<PrintLogin *>(d);
                              asked->user()->setText(QStringLiteral("lab-user"));
                              QTest::keyClicks(asked->password(), QStringLiteral("s3cret"));
                              QTest::keyClick(asked->password(), Qt::Key_Return);
                          },
                          [&](QDialog *d) {
                              propose(d);
                              QTest::keyClick(d, Qt::Key_Escape);
                          }});
        qint64 gap = 0;
        run(rig, "mnuFilePrint", gap);
        QCOMPARE(login.jobs, 1);
        run(rig, "mnuFilePrint", gap);
        QCOMPARE(watch.opened, (QStringList{"PrintLogin", "PrintLogin"}));
        QCOMPARE(proposed.value(1), QStringLiteral("lab-user"));
        QCOMPARE(login.jobs, 1);
        QCOMPARE(rig.prompt.messageTexts(),
                 QStringList{"Printing failed.\nThe print system asks for a password."});
    }

    // A print on the printer chosen before, refused for want of a login: the print support's
    // look-up of the named printer ends with "not found" after the refusal, and what is told is
    // still the refusal.
    void printRefusedOnAChosenPrinter() {
        LoginServer login("operator", "s3cret");
        QVERIFY(printSystemAt(login));
        Rig rig;
        ModalWatch watch({[](QDialog *d) {
                              auto *asked = qobject_cast<PrintLogin *>(d);
                              QVERIFY(asked);
                              asked->user()->setText(QStringLiteral("operator"));
                              QTest::keyClicks(asked->password(), QStringLiteral("s3cret"));
                              QTest::keyClick(asked->password(), Qt::Key_Return);
                          },
                          [](QDialog *d) {
                              auto *choice = qobject_cast<prnselect *>(d);
                              QVERIFY(choice);
                              choice->prnName()->setCurrentText(QStringLiteral("Lab-B"));
                              choice->prnOK()->click();
                          },
                          [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }});
        qint64 gap = 0;
        run(rig, "mnupsel", gap);
        QCOMPARE(rig.w->currentPrinter(), QStringLiteral("Lab-B"));
        run(rig, "mnuFilePrint", gap);
        QCOMPARE(watch.opened, (QStringList{"PrintLogin", "prnselect", "PrintLogin"}));
        QCOMPARE(login.jobs, 0);
        QCOMPARE(rig.prompt.messageTexts(),
                 QStringList{"Printing failed.\nLab-B\nThe print system asks for a password."});
    }

    void answerAtTheEnd_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("answered after the program began to end") << "during";
        QTest::newRow("answered before the end") << "before";
    }

    // A question still out when the program ends, whose answer comes while the program ends,
    // goes on to build a printer: the process must not be stopped for it (Qt stops a program
    // that builds a printer once its application object is gone).
    void answerAtTheEnd() {
        QFETCH(QString, when);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        // A print system that cannot be reached, so the printer is built at once.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/dev/null/none"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/print_end_child"), {when});
        QVERIFY(child.waitForFinished(30000));
        const QByteArray told = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(QStringLiteral("status %1, code %2: %3")
                                .arg(int(child.exitStatus()))
                                .arg(child.exitCode())
                                .arg(QString::fromLocal8Bit(told))));
        QVERIFY2(!told.contains("QPrinter"), told.constData());
    }

    // A password question that comes when nobody waits for the question any more (its answer
    // came too late) gets no password at once: it holds no later question.
    void passwordAskedTooLate() {
        LoginServer login;
        QVERIFY(printSystemAt(login));
        auto release = std::make_shared<QSemaphore>();
        auto names = std::make_shared<QStringList>();
        ModalWatch watch;
        QCOMPARE(PrintSystem::ask(
                     [release, names] {
                         release->acquire();                             // the print system answers late...
                         *names = QPrinterInfo::availablePrinterNames(); // ...and asks for a password
                     },
                     100),
                 PrintSystem::Wait::NotInTime);
        release->release();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(PrintSystem::ask([] {}, 10000), PrintSystem::Wait::Answered);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(watch.opened, QStringList{});
        QVERIFY(login.refused > 0);
        QVERIFY(names->isEmpty());
    }
};

QTEST_MAIN(TestPrintSystem)
#include "tst_printsystem.moc"
