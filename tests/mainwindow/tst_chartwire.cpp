// The trend chart Velmor_ChartCtl1 on the main window's chart tab: its place and size, the
// PV and SV texts the refresh hands it, the legend refresh of ChartMaxCh with the names of the
// channel-name reader, the chart state in status-bar panel 3, and the chart settings files
// read at start from the program folder.
#include "ChartLegend.h"
#include "ChartRecords.h"
#include "ServicedWindowRig.h"
#include "ProgramFolder.h"
#include "TwipsScale.h"
#include "ValueText.h"
#include "Velmor_ChartCtl.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {

QString pvName(int ch) {
    return QStringLiteral("Pv%1Caption").arg(ch);
}
QString svName(int ch) {
    return QStringLiteral("Sv%1Caption").arg(ch);
}

// In the program folder of the rig (XDG_DATA_HOME in the test's own folder).
QString chartFile(ChartTrace kind) {
    return programFolder() + QLatin1Char('/') + ChartFiles::fileName(kind);
}

Velmor_ChartCtl &chartOf(Rig &rig) {
    return *rig.w->Velmor_ChartCtl1();
}
CoreUi &uiOf(Rig &rig) {
    return *rig.w;
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Values of every kind: integer and tenths input types, negative, over the scale, a channel
// in communication error (PV 0) and one not connected.
void fillValues(SharedTables &t) {
    for (int ch = 0; ch < kChannels; ++ch) {
        t.PV_data[ch] = int16_t(100 * ch - 900);
        t.Para_data[ch][ItemSV] = int16_t(7 * ch);
    }
    t.Para_data[4][ItemInput] = 5; // tenths
    t.PV_data[4] = 1234;
    t.Para_data[94][ItemInput] = 14; // tenths, the last channel
    t.PV_data[94] = 0;
    t.Stat_data[6] = StatOverscale;
    t.CommErr_flag[8] = 1;
    t.PV_data[8] = 0;
    t.NotConnect_flag[9] = 1;
}

} // namespace

class TestChartWire : public QObject {
    Q_OBJECT
private slots:
    void chartOnTab3();
    void feedReachesChart_data();
    void feedReachesChart();
    void legendFollowsScaleState();
    void chartMaxChRefreshesLegend();
    void statusPanel3FollowsStartStop();
    void loadCreatesMissingFiles();
    void loadAppliesStoredSettings();
    void shortFileToldAfterTheStep();
};

void TestChartWire::chartOnTab3() {
    Rig rig;
    MainDisp &w = *rig.w;
    Velmor_ChartCtl *chart = w.Velmor_ChartCtl1();
    QVERIFY(chart);
    QCOMPARE(chart->objectName(), QStringLiteral("Velmor_ChartCtl1"));
    QWidget *page = w.tabPage(MainDisp::TabChart);
    QCOMPARE(chart->parentWidget(), page);
    QVERIFY(w.SSTab2()->widget(3)->isAncestorOf(page));
    QCOMPARE(w.SSTab2()->tabText(3), QStringLiteral("Chart display"));

    // The chart keeps its extent (11745 x 8115 twips) once the window is laid out and shown.
    const TwipsScale scale(chart);
    const QSize extent(scale.x(11745), scale.y(8115));
    w.SSTab2()->setCurrentIndex(MainDisp::TabChart);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->size(), extent);
    QCOMPARE(chart->pos(), QPoint(0, 0));
}

void TestChartWire::feedReachesChart_data() {
    QTest::addColumn<int>("tab");
    for (int tab = 0; tab < MainDisp::TabCount; ++tab)
        QTest::addRow("tab %d", tab) << tab;
}

void TestChartWire::feedReachesChart() {
    QFETCH(int, tab);
    Rig rig;
    SharedTables &t = rig.t;
    Velmor_ChartCtl &chart = chartOf(rig);
    fillValues(t);
    rig.w->SSTab2()->setCurrentIndex(tab);

    const auto verifyAll = [&] {
        for (int ch = 0; ch < kChannels; ++ch) {
            const QString pv = DispData_text(t, ItemPV, ch);
            const QString sv = DispData_text(t, ItemSV, ch);
            QCOMPARE(chart.propertyByName(pvName(ch)).toString(), pv);
            QCOMPARE(chart.propertyByName(svName(ch)).toString(), sv);
            // ... and they are the plot's latest inputs.
            QCOMPARE(chart.pvInput(ch), pv);
            QCOMPARE(chart.svInput(ch), sv);
        }
    };
    rig.w->SelectDispItem();
    verifyAll();
    QCOMPARE(chart.PvCaption(4), QStringLiteral("123.4"));
    QCOMPARE(chart.PvCaption(94), QStringLiteral("0.0"));
    QCOMPARE(chart.PvCaption(8), QStringLiteral("0"));
    QCOMPARE(chart.PvCaption(9), QStringLiteral("0"));

    // The next poll step changes a few values: the chart holds the new ones, the others stay.
    t.PV_data[0] = 250;
    t.Para_data[94][ItemSV] = 15;
    t.Para_data[50][ItemInput] = 5;
    rig.w->SelectDispItem();
    verifyAll();
    QCOMPARE(chart.PvCaption(0), QStringLiteral("250"));
    QCOMPARE(chart.SvCaption(94), QStringLiteral("1.5"));
}

void TestChartWire::legendFollowsScaleState() {
    // The legend shows "----" for a PV over or under the scale, and the number again when
    // the channel comes back with the same PV.
    Rig rig;
    SharedTables &t = rig.t;
    ChartLegend *legend = chartOf(rig).legend();
    t.PV_data[6] = 300;
    uiOf(rig).setChartMaxCh(kChannels - 1);
    rig.w->SelectDispItem();
    QCOMPARE(legend->lblPv(6)->text(), QStringLiteral("300"));
    t.Stat_data[6] = StatUnderscale;
    uiOf(rig).setChartMaxCh(kChannels - 1);
    rig.w->SelectDispItem();
    QCOMPARE(legend->lblPv(6)->text(), QStringLiteral("----"));
    t.Stat_data[6] = 0;
    uiOf(rig).setChartMaxCh(kChannels - 1);
    rig.w->SelectDispItem();
    QCOMPARE(legend->lblPv(6)->text(), QStringLiteral("300"));
    QCOMPARE(chartOf(rig).PvCaption(6), QStringLiteral("300"));
}

void TestChartWire::chartMaxChRefreshesLegend() {
    Rig rig;
    SharedTables &t = rig.t;
    Velmor_ChartCtl &chart = chartOf(rig);
    ChartLegend *legend = chart.legend();
    rig.store->set(QStringLiteral("Chname02"), QStringLiteral("Dryer"));
    rig.names->CHname_read();
    t.NotConnect_flag[3] = 1;
    t.CommErr_flag[5] = 1;
    t.PV_data[0] = 123;
    t.Para_data[0][ItemSV] = 200;
    rig.w->SelectDispItem();

    uiOf(rig).setChartMaxCh(kChannels - 1);
    QCOMPARE(chart.ChartMaxCh(), int16_t(94));
    QCOMPARE(legend->lblName(0)->text(), QStringLiteral("Ch01"));
    QCOMPARE(legend->lblName(1)->text(), QStringLiteral("Dryer"));
    QVERIFY(!legend->lblName(0)->isHidden());
    QCOMPARE(legend->lblPv(0)->text(), QStringLiteral("123"));
    QCOMPARE(legend->lblSv(0)->text(), QStringLiteral("200"));
    QVERIFY(legend->Label3(0)->isHidden());
    // Not connected: the whole row hidden.
    for (QLabel *l : {legend->lblName(3), legend->lblPv(3), legend->lblSv(3), legend->Label3(3)})
        QVERIFY(l->isHidden());
    // Communication error: the name and the error mark instead of the values.
    QVERIFY(!legend->lblName(5)->isHidden());
    QVERIFY(!legend->Label3(5)->isHidden());
    QCOMPARE(legend->Label3(5)->text(), QStringLiteral("Error"));
    QVERIFY(legend->lblPv(5)->isHidden());
    QVERIFY(legend->lblSv(5)->isHidden());

    // The names come from the reader's cache: a renamed channel shows once the names have been
    // read again, not before.
    rig.store->set(QStringLiteral("Chname01"), QStringLiteral("Kiln"));
    uiOf(rig).setChartMaxCh(kChannels - 1);
    QCOMPARE(legend->lblName(0)->text(), QStringLiteral("Ch01"));
    rig.names->CHname_read();
    uiOf(rig).setChartMaxCh(kChannels - 1);
    QCOMPARE(legend->lblName(0)->text(), QStringLiteral("Kiln"));

    // The error ends: the values are back at the next step.
    t.CommErr_flag[5] = 0;
    uiOf(rig).setChartMaxCh(kChannels - 1);
    QVERIFY(!legend->lblPv(5)->isHidden());
    QVERIFY(legend->Label3(5)->isHidden());
}

void TestChartWire::statusPanel3FollowsStartStop() {
    Rig rig;
    Velmor_ChartCtl &chart = chartOf(rig);
    QLabel *panel3 = rig.w->statusPanel(3);
    const QString standby = LoadResString(20);
    const QString running = LoadResString(21);
    QCOMPARE(standby, QStringLiteral("Chart standby"));
    QCOMPARE(panel3->text(), standby);
    uiOf(rig).chartLoadSettings();

    chart.cmdRUN_Click();
    QVERIFY(chart.isRunning());
    QCOMPARE(panel3->text(), running);
    chart.cmdStop_Click();
    QCOMPARE(panel3->text(), standby);
    // The engine's restart of a plot that ran at the last exit.
    uiOf(rig).chartAutoRun();
    QVERIFY(chart.isRunning());
    QCOMPARE(panel3->text(), running);
    chart.cmdStop_Click();
    QCOMPARE(panel3->text(), standby);
    QVERIFY(rig.prompt.messages.isEmpty());
}

void TestChartWire::loadCreatesMissingFiles() {
    Rig rig;
    QVERIFY(!QFile::exists(chartFile(ChartTrace::Pv)));
    uiOf(rig).chartLoadSettings();
    for (ChartTrace kind : {ChartTrace::Pv, ChartTrace::Sv}) {
        QFile f(chartFile(kind));
        QVERIFY2(f.exists(), qPrintable(f.fileName()));
        QCOMPARE(f.size(), qint64(chartrec::kFileBytes));
    }
    Velmor_ChartCtl &chart = chartOf(rig);
    QVERIFY(chart.XScaleLong());
    QCOMPARE(chart.XScaleTime(), QStringLiteral("5"));
    QCOMPARE(chart.YScaleHigh(), QStringLiteral("400"));
    QCOMPARE(chart.YScaleLow(), QStringLiteral("0"));
    QCOMPARE(chart.YScaleDivision(), QStringLiteral("4"));
    QVERIFY(!uiOf(rig).chartWasRunning());
    QCoreApplication::processEvents();
    QVERIFY(rig.prompt.messages.isEmpty());
}

void TestChartWire::loadAppliesStoredSettings() {
    Rig rig;
    ChartRecordImage image = defaultChartRecords();
    image[chartrec::kXLong - 1] = 0;
    image[chartrec::kPeriod - 1] = 10;
    image[chartrec::kYHigh - 1] = 200;
    image[chartrec::kYLow - 1] = -100;
    image[chartrec::kYDiv - 1] = 5;
    image[chartrec::kRun - 1] = 1;
    image[chartrec::kColorFirst - 1 + 0] = 0x123456;
    image[chartrec::kSelectFirst - 1 + 2] = 0;
    writeFile(chartFile(ChartTrace::Pv), encodeChartRecords(image));
    image[chartrec::kColorFirst - 1 + 0] = 0x654321;
    writeFile(chartFile(ChartTrace::Sv), encodeChartRecords(image));

    uiOf(rig).chartLoadSettings();
    Velmor_ChartCtl &chart = chartOf(rig);
    QVERIFY(chart.XScaleShort());
    QVERIFY(!chart.XScaleLong());
    QCOMPARE(chart.XScaleTime(), QStringLiteral("10"));
    QCOMPARE(chart.YScaleHigh(), QStringLiteral("200"));
    QCOMPARE(chart.YScaleLow(), QStringLiteral("-100"));
    QCOMPARE(chart.YScaleDivision(), QStringLiteral("5"));
    QCOMPARE(chart.chartSet().Pv_color[0], 0x123456);
    QCOMPARE(chart.chartSet().Sv_color[0], 0x654321);
    QVERIFY(!chart.traceSelected(ChartTrace::Pv, 2));
    QVERIFY(chart.traceSelected(ChartTrace::Pv, 3));

    // The engine's first tick asks, and restarts the plot.
    QVERIFY(uiOf(rig).chartWasRunning());
    QVERIFY(!chart.isRunning());
    uiOf(rig).chartAutoRun();
    QVERIFY(chart.isRunning());
    QCOMPARE(rig.w->statusPanel(3)->text(), QStringLiteral("Chart run"));
    chart.cmdStop_Click();
}

void TestChartWire::shortFileToldAfterTheStep() {
    Rig rig;
    ChartRecordImage image = defaultChartRecords();
    image[chartrec::kPeriod - 1] = 20;
    writeFile(chartFile(ChartTrace::Pv), encodeChartRecords(image));
    writeFile(chartFile(ChartTrace::Sv), encodeChartRecords(image).left(100));

    uiOf(rig).chartLoadSettings();
    // The file is completed with the defaults; the records it had were kept.
    QCOMPARE(QFile(chartFile(ChartTrace::Sv)).size(), qint64(chartrec::kFileBytes));
    QCOMPARE(chartOf(rig).XScaleTime(), QStringLiteral("5"));
    // The message comes after the running step, once.
    QVERIFY(rig.prompt.messages.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(rig.prompt.messages.size(), 1);
    QVERIFY2(rig.prompt.messages.first().text.contains(ChartFiles::fileName(ChartTrace::Sv)),
             qPrintable(rig.prompt.messages.first().text));
    QVERIFY(!rig.prompt.messages.first().text.contains(ChartFiles::fileName(ChartTrace::Pv)));
}

QTEST_MAIN(TestChartWire)
#include "tst_chartwire.moc"
