// The system's print path on a print system that takes the connection and never answers
// (CUPS_SERVER at a listening socket of the test's own that accepts and says nothing): Print
// and Printer Selection each end within a few seconds with their message, and the window's
// timers (the poll engine's among them) keep ticking meanwhile.
#include "PrintSystem.h"
#include "ServicedWindowRig.h"
#include "SilentServer.h"
#include "prnselect.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>

using namespace zdk;
using namespace zdk::test;

class TestPrintSystem : public QObject {
    Q_OBJECT

    SilentServer server;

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
        QCOMPARE(rig.prompt.messageTexts(), QStringList{"Printing failed.\nThe print system does not answer."});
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
};

QTEST_MAIN(TestPrintSystem)
#include "tst_printsystem.moc"
