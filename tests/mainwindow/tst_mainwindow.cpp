// The main window's frame: captions from the string table, the time-out menu, the status bar
// and messages the core writes, channel names, the chart inputs fed by every refresh, and the
// unload handler.
#include "AllChannelsTab.h"
#include "BarGr.h"
#include "LoggingTab.h"
#include "MainView.h"
#include "MainWindowRig.h"
#include "SettingRow.h"
#include "SettingView.h"
#include "StringTable.h"
#include "PageScroll.h"
#include "ScreenFit.h"
#include "Tile.h"
#include "ValueText.h"
#include "Velmorcomm.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {

class TimeoutRecorder : public velmor::Velmorcomm {
public:
    void SetTimeout(int milliseconds) override { calls.append(milliseconds); }
    QList<int> calls;
};

// True when the label shows the whole text on one line (a framed label indents its text by
// half an 'x').
bool fits(const QLabel *l, const QString &text) {
    const QFontMetrics fm(l->font());
    const int indent =
        l->indent() >= 0 ? l->indent() : (l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    return fm.horizontalAdvance(text) + indent <= l->contentsRect().width();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void captions();
    void timeoutMenu_data();
    void timeoutMenu();
    void statusAndMessages();
    void channelNames();
    void chartFeedEveryTab_data();
    void chartFeedEveryTab();
    void chartFeedFollowsChanges();
    void restoreAndReadMainTab();
    void unloadHandlerDecides();
    void textsFitTheirControls();
    void fitsSmallScreens_data();
    void fitsSmallScreens();
};

void TestMainWindow::captions() {
    Rig rig;
    MainDisp &w = *rig.w;
    QCOMPARE(w.windowTitle(), QStringLiteral("ZDK-480 Monitoring software"));
    const QStringList tabTexts = {"Main display",    "1 Channel display", "Setting display",
                                  "Chart display",   "Logging display",   "All channels"};
    QCOMPARE(w.SSTab2()->count(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w.SSTab2()->tabText(i), tabTexts[i]);
    QCOMPARE(w.menus().mnuFile->title(), QStringLiteral("File(&F)"));
    QCOMPARE(w.menus().mnuEnd->text(), QStringLiteral("End(&E)"));
    QCOMPARE(w.menus().mnuTime->title(), QStringLiteral("Time out period selection(&T)"));
    QCOMPARE(w.menus().mnuTime1[1]->text(), QStringLiteral("100 msec(&Q)"));
    QCOMPARE(w.menus().mnuTime1[14]->text(), QStringLiteral("4000 msec(&F)"));
    QCOMPARE(w.mainView()->option2(3)->text(), QStringLiteral("Bargraph 81 to 95"));
    QCOMPARE(w.mainView()->tabStrip()->tabText(4), QStringLiteral("81 to 95"));
    QCOMPARE(w.mainView()->barFrame(1)->title(), QStringLiteral("41 to 80"));
    QCOMPARE(w.settingView()->option1(4)->text(), QStringLiteral("81 to 95"));
    QCOMPARE(w.settingView()->selectCommand()->itemText(27), QStringLiteral("AT bias setting"));
    QCOMPARE(w.settingView()->row(0).Command_OUT->text(), QStringLiteral("Control OUT/OFF"));
    QCOMPARE(w.settingView()->row(19).Command_AT->text(), QStringLiteral("AT ON/OFF"));
    QCOMPARE(w.mainView()->tile(19)->Label4->text(), QStringLiteral("Communication error"));
    QCOMPARE(w.Text_readmsg3()->text(),
             QStringLiteral("The controller is being operated with key. Setting value cannot be changed."));
    QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("Logging standby"));
    QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("Chart standby"));
    // The load handler chose the first setting item and filled the parameter codes.
    QCOMPARE(rig.t.Set_item, int16_t(ItemSV));
    QCOMPARE(rig.t.Para_code[ItemComOut], QStringLiteral("0037"));
    QVERIFY(w.isHidden());
}

void TestMainWindow::timeoutMenu_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("checked");     // the item marked afterwards
    QTest::addColumn<int>("milliseconds"); // handed to the component, 0: no call
    QTest::newRow("first") << 1 << 1 << 100;
    QTest::newRow("1000 ms") << 10 << 10 << 1000;
    QTest::newRow("last") << 14 << 14 << 4000;
    QTest::newRow("below the table") << 0 << 2 << 0;
    QTest::newRow("above the table") << 15 << 2 << 0;
}

void TestMainWindow::timeoutMenu() {
    TimeoutRecorder comm;
    Rig rig(&comm);
    rig.t.Timeout_no = 2;
    rig.w->setTimeoutMenuChecked(2, true); // as the port set-up leaves it
    QFETCH(int, index);
    QFETCH(int, checked);
    QFETCH(int, milliseconds);
    rig.w->mnuTime1_Click(index);
    for (int n = 1; n <= 14; ++n)
        QCOMPARE(rig.w->menus().mnuTime1[n]->isChecked(), n == checked);
    QCOMPARE(int(rig.t.Timeout_no), checked);
    QCOMPARE(comm.calls, milliseconds ? QList<int>{milliseconds} : QList<int>{});
}

void TestMainWindow::statusAndMessages() {
    Rig rig;
    MainDisp &w = *rig.w;
    w.setStatusPanel(1, QStringLiteral("NG"));
    w.setStatusPanel(4, QStringLiteral("Data is being read now."));
    w.setStatusPanel(5, QStringLiteral("ignored"));
    QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("NG"));
    QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("Data is being read now."));
    // Each poll step clears panel 1 before its exchange: the clear shows only when it still
    // stands after the step, so an answered step leaves the panel (and the status bar's
    // layout) untouched; a step without answer leaves it empty.
    w.setStatusPanel(1, QString());
    w.setStatusPanel(1, QStringLiteral("NG"));
    QCoreApplication::processEvents();
    QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("NG"));
    w.setStatusPanel(1, QString());
    QCoreApplication::processEvents();
    QCOMPARE(w.statusPanel(1)->text(), QString());
    QVERIFY(!shown(w.Text_readmsg2()));
    w.setCommErrorTextVisible(true);
    QVERIFY(shown(w.Text_readmsg2()));
    QCOMPARE(w.Text_readmsg2()->text(), QStringLiteral("Communication error"));
    w.setCommErrorTextVisible(false);
    QVERIFY(!shown(w.Text_readmsg2()));
    w.setKeyOperationTextVisible(true);
    QVERIFY(shown(w.Text_readmsg3()));
}

void TestMainWindow::channelNames() {
    Rig rig;
    MainDisp &w = *rig.w;
    QStringList names = testNames();
    names[6] = QStringLiteral("Oven A");
    w.channelNamesChanged(names);
    QCOMPARE(w.mainView()->tile(6)->title(), QStringLiteral("Oven A"));
    QCOMPARE(w.settingView()->row(6).label_setdata->text(), QStringLiteral("Oven A"));
    QCOMPARE(w.mainView()->gauge(6)->toolTip(), QStringLiteral("Oven A"));
    QCOMPARE(w.mainView()->gauge(94)->NrPM(), 95);
    // The page and group handlers take the names the window keeps.
    w.mainView()->tabStrip()->setCurrentIndex(1);
    w.mainView()->tabStrip()->setCurrentIndex(0);
    QCOMPARE(w.mainView()->tile(6)->title(), QStringLiteral("Oven A"));
}

void TestMainWindow::chartFeedEveryTab_data() {
    QTest::addColumn<int>("tab");
    for (int tab = 0; tab < MainDisp::TabCount; ++tab)
        QTest::addRow("tab %d", tab) << tab;
}

void TestMainWindow::chartFeedEveryTab() {
    Rig rig;
    SharedTables &t = rig.t;
    for (int ch = 0; ch < kChannels; ++ch) {
        t.PV_data[ch] = int16_t(1000 + ch);
        t.Para_data[ch][ItemSV] = int16_t(ch);
    }
    t.Para_data[94][ItemInput] = 5; // tenths
    t.NotConnect_flag[10] = 1;
    t.CommErr_flag[11] = 1;
    QFETCH(int, tab);
    rig.w->SSTab2()->setCurrentIndex(tab);
    rig.w->SelectDispItem();
    for (int ch = 0; ch < kChannels; ++ch) {
        QCOMPARE(rig.w->chartInputs().pvCaption(ch), DispData_text(t, ItemPV, ch));
        QCOMPARE(rig.w->chartInputs().svCaption(ch), DispData_text(t, ItemSV, ch));
    }
    QCOMPARE(rig.w->chartInputs().pvCaption(94), QStringLiteral("109.4"));
    QCOMPARE(rig.w->chartInputs().svCaption(94), QStringLiteral("9.4"));
}

// A sink that counts what reaches the chart.
class CountingSink : public ChartValueSink {
public:
    void setPvCaption(int ch, const QString &text) override { pv.append({ch, text}); }
    void setSvCaption(int ch, const QString &text) override { sv.append({ch, text}); }
    QList<QPair<int, QString>> pv, sv;
};

void TestMainWindow::chartFeedFollowsChanges() {
    Rig rig;
    CountingSink sink;
    rig.w->setChartSink(&sink);
    rig.w->SelectDispItem();
    QCOMPARE(sink.pv.size(), kChannels);
    QCOMPARE(sink.sv.size(), kChannels);
    sink.pv.clear();
    sink.sv.clear();
    // A new PV, a PV going over the scale with the same number, a new input type.
    rig.t.PV_data[7] = 300;
    rig.t.Stat_data[8] = StatOverscale;
    rig.t.Para_data[9][ItemInput] = 5;
    rig.t.Para_data[9][ItemSV] = 15;
    rig.w->SelectDispItem();
    QCOMPARE(sink.pv, (QList<QPair<int, QString>>{{7, "300"}, {8, "0"}, {9, "0.0"}}));
    QCOMPARE(sink.sv, (QList<QPair<int, QString>>{{9, "1.5"}}));
    rig.w->setChartSink(nullptr); // the stand-in again, with every text
    rig.w->SelectDispItem();
    QCOMPARE(rig.w->chartInputs().pvCaption(7), QStringLiteral("300"));
}

void TestMainWindow::restoreAndReadMainTab() {
    Rig rig;
    rig.t.Set_item = ItemAT;
    rig.w->restoreMainTab(MainDisp::TabLogging);
    QCOMPARE(rig.w->mainTab(), int(MainDisp::TabLogging));
    QCOMPARE(rig.t.Set_item, int16_t(ItemSV)); // the tab change chose the listed item again
    rig.w->restoreMainTab(9);
    QCOMPARE(rig.w->mainTab(), int(MainDisp::TabLogging));
}

void TestMainWindow::unloadHandlerDecides() {
    Rig rig;
    MainDisp &w = *rig.w;
    int asked = 0;
    bool answer = false;
    w.setUnloadHandler([&] {
        ++asked;
        return answer;
    });
    w.show();
    w.menus().mnuEnd->trigger();
    QCOMPARE(asked, 1);
    QVERIFY(w.isVisible());
    answer = true;
    QVERIFY(w.close());
    QCOMPARE(asked, 2);
    QVERIFY(!w.isVisible());
}

void TestMainWindow::textsFitTheirControls() {
    // Channel names of 12 wide characters, every selection text and every reason text show
    // whole on the Setting display, and so do the selection values of the All-channels tab.
    Rig rig;
    MainDisp &w = *rig.w;
    w.channelNamesChanged(QStringList(kChannels, QStringLiteral("WWWWWWWWWWWW")));
    const SettingRow &row = w.settingView()->row(0);
    QVERIFY(fits(row.label_setdata, QStringLiteral("WWWWWWWWWWWW")));
    SharedTables &t = rig.t;
    AllChannelsTab &batch = *w.allChannelsTab();
    for (int item : {ItemLOCK, ItemA1ACT, ItemComOut, ItemA1Rev, ItemInput, ItemDirRev, ItemEvent}) {
        for (int model : {0, int(ModelRestricted)}) {
            for (int value = 0; value <= 17; ++value) {
                t.Model_data[0] = int16_t(model);
                t.Para_data[0][ItemInput] = int16_t(item == ItemInput ? value : 0);
                t.Para_data[0][item] = int16_t(value);
                t.Batch_data[item] = int16_t(value);
                if (item != ItemComOut) {
                    const QString text = DispData_text(t, item, 0);
                    QVERIFY2(fits(row.Select_comand, text), qPrintable(text));
                }
                if (const QLabel *label = batch.Setdata_Para2(item - kFirstSetItem)) {
                    const QString text = BatchData_text(t, item);
                    QVERIFY2(fits(label, text), qPrintable(text));
                }
            }
        }
    }
    for (int id : {451, 227, 222, 224, 270}) {
        QVERIFY2(fits(row.settin_inf, LoadResString(id)), qPrintable(LoadResString(id)));
        QVERIFY2(fits(row.Select_comand, LoadResString(id)), qPrintable(LoadResString(id)));
    }
    for (const QPushButton *b : {row.Command_OUT, row.Command_AT})
        QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
}

void TestMainWindow::fitsSmallScreens_data() {
    QTest::addColumn<Language>("language");
    QTest::newRow("English") << Language::English;
    QTest::newRow("Japanese") << Language::Japanese;
}

void TestMainWindow::fitsSmallScreens() {
    // On a 1280 x 720 screen with a task bar the window fits, and every button of every tab
    // (the logging tab's Start and Stop among them) is reached by scrolling its page.
    QFETCH(Language, language);
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    SharedTables t;
    setLanguage(language);
    MainDisp w(t, store);
    setLanguage(Language::English);
    w.channelNamesChanged(testNames());
    const QSize room = QSize(1280, 720 - 48) - ScreenFit::kFrameAllowance;
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    // The layout itself is larger: the pages scroll rather than shrink.
    QVERIFY(w.sizeHint().height() > room.height());

    w.resize(room);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), room);
    QVERIFY(w.rect().contains(w.statusBar()->geometry()));
    QStringList reached;
    for (int tab = 0; tab < MainDisp::TabCount; ++tab) {
        w.SSTab2()->setCurrentIndex(tab);
        auto *scroll = qobject_cast<PageScroll *>(w.SSTab2()->widget(tab));
        QVERIFY(scroll);
        QCOMPARE(scroll->page(), w.tabPage(tab));
        for (QAbstractButton *b : w.tabPage(tab)->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(scroll))
                continue;
            scroll->ensureWidgetVisible(b, 0, 0);
            const QRect at(b->mapTo(scroll->viewport(), QPoint(0, 0)), b->size());
            QVERIFY2(scroll->viewport()->rect().contains(at),
                     qPrintable(QStringLiteral("tab %1: %2").arg(tab).arg(b->objectName())));
            reached << b->objectName();
        }
    }
    QVERIFY(reached.contains(w.loggingTab()->Command1(LoggingTab::Start)->objectName()));
    QVERIFY(reached.contains(w.loggingTab()->Command1(LoggingTab::Stop)->objectName()));

    // Shown by the start-up, the window keeps within its screen.
    w.hide();
    w.showMainWindow();
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY(w.width() <= screen.width() && w.height() <= screen.height());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
