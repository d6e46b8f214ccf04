// The start-up's windows as the program runs them: the splash with its progress bar, and the
// communication-conditions dialog that a failed address search opens while the splash is up.
#include "MonitorWindow.h"
#include "OpuningDisp.h"
#include "PortNotice.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zdk;

namespace {
// The monitor's windows on a settings file of their own.
struct Windows {
    QTemporaryDir dir;
    SharedTables t;
    SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    MonitorWindow w{t, store, nullptr};
};
} // namespace

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setLanguage(Language::English); }

    // The dialog of a failed search comes up modal while the splash is shown; the splash
    // does not hold itself above other windows (it would cover the dialog) and stays up
    // until the start-up read has ended. While the search runs the splash names the port it
    // searches; the dialog opens with the line that says why, naming that port.
    void dialogOverSplash() {
        Windows windows;
        MonitorWindow &w = windows.w;
        w.splashShow();
        QPointer<OpuningDisp> splash = w.splash();
        QVERIFY(splash && splash->isVisible());
        QCOMPARE(splash->findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("QRA-ZDK07T"));

        auto *statusLine = splash->findChild<QLabel *>(QStringLiteral("Label_status"));
        QVERIFY(statusLine && statusLine->text().isEmpty());
        w.splashStatus(PortNotice::searching(QStringLiteral("COM1")));
        QCOMPARE(statusLine->text(),
                 QStringLiteral("Searching the line on COM1 (/dev/ttyS0) for an answering instrument..."));
        QVERIFY(statusLine->isVisible());

        const QString why = PortNotice::searchFailed(QStringLiteral("COM1"), false);
        w.splashStatus(why);
        w.commDialogSetPort(QStringLiteral("COM1"));
        w.commDialogSetNotice(why);
        bool dialogShown = false;
        bool splashOnTop = true;
        QString noticeShown;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            dialogShown = dialog && dialog->isVisible() && dialog != splash;
            if (auto *notice = dialog ? dialog->findChild<QLabel *>(QStringLiteral("Label_notice")) : nullptr)
                noticeShown = notice->isVisible() ? notice->text() : QStringLiteral("(hidden)");
            splashOnTop = splash && splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            if (dialog)
                dialog->close();
        });
        QVERIFY(w.commDialogExec()); // closed without "Shut down"
        QVERIFY(dialogShown);
        QCOMPARE(noticeShown, QStringLiteral("No instrument answered on COM1 (/dev/ttyS0)."));
        QCOMPARE(statusLine->text(), noticeShown);
        QVERIFY(!splashOnTop);
        QVERIFY(splash && splash->isVisible());

        w.splashProgress(3610, OpuningDisp::kProgressMaximum);
        QCOMPARE(splash->progressBar()->maximum(), 3705);
        QCOMPARE(splash->progressBar()->value(), 3610);
        w.splashClose();
        QVERIFY(!splash);
    }

    // The longest lines the splash is given (a refused port, a line lost during the start-up
    // read) show whole, in both languages, on the splash as it is laid out.
    void statusLinesShowWhole_data() {
        QTest::addColumn<Language>("language");
        QTest::addRow("English") << Language::English;
        QTest::addRow("Japanese") << Language::Japanese;
    }
    void statusLinesShowWhole() {
        QFETCH(Language, language);
        setLanguage(language);
        const auto restore = qScopeGuard([] { setLanguage(Language::English); });
        Windows windows;
        MonitorWindow &w = windows.w;
        w.splashShow();
        QPointer<OpuningDisp> splash = w.splash();
        auto *statusLine = splash->findChild<QLabel *>(QStringLiteral("Label_status"));
        const QString port = QStringLiteral("ttyUSB0");
        for (const QString &text :
             {PortNotice::lineLostAtStart(port),
              PortNotice::notOpened(port, velmor::PortFault::PermissionDenied, QStringLiteral("Permission denied"))}) {
            w.splashStatus(text);
            QApplication::processEvents();
            QCOMPARE(statusLine->text(), text);
            QVERIFY2(statusLine->heightForWidth(statusLine->width()) <= statusLine->height(), qPrintable(text));
            QVERIFY(splash->rect().contains(statusLine->geometry()));
        }
        w.splashClose();
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
