// Plotting of the trend chart: the scale drawing, one sample drawing its new strip, the
// heights, gaps of a channel in communication error, Start and Stop with their state texts
// and files, and the end of a plot.
#include "ChartPlotArea.h"
#include "ChartScalePanel.h"
#include "ChartTestUtil.h"
#include "ChartUpDown.h"
#include "ChartWrapButton.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {
// Colours are compared exactly, so these must equal what the chart paints with. The trace colour
// belongs to the channel and not to the kind of trace: the Pv and the Sv trace of channel index 0
// are both expected in kRed.
const QColor kRed(0xFF, 0x00, 0x00); // palette entry 0, channel index 0
const QColor kGrey(0xC0, 0xC0, 0xC0);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// Reads the canvas's own image and not the screen, so it also works for a chart that was never
// shown. x and y are canvas units (9000 by 3800); imagePixel() turns them into image pixels. x
// 9000 and y 3800 already map outside the image, so callers stay below them.
QColor imageColor(const ChartCanvas &canvas, double x, double y) {
    return canvas.image().pixelColor(canvas.imagePixel(x, y));
}

// Pixels of a colour in the image column of canvas x.
int countInColumn(const ChartCanvas &canvas, double x, const QColor &color) {
    // The column depends on x alone, so any y would do here. The result counts image pixels, not
    // canvas units.
    const int px = canvas.imagePixel(x, 0).x();
    int n = 0;
    for (int py = 0; py < canvas.image().height(); ++py)
        n += canvas.image().pixelColor(px, py) == color;
    return n;
}

// Both ends are included. On the time axis 0 to 10 are the numbers and 11 is the unit; on the
// value axis 0 is the top label and 2 the bottom one.
QStringList texts(const ChartPlotArea &area, int first, int last, bool x) {
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << (x ? area.lblXscal(i) : area.lblYscal(i))->text();
    return out;
}
} // namespace

// Drives the chart through the same entry points as its buttons and timer and checks the result in
// the canvas image, the labels, the state text and the channel records. Most tests build a fresh
// ChartRig, choose traces, set captions and call cmdRUN_Click(), which draws the first sample at x
// 0. They then call timChart_Timer() directly, once for each further sample, so they need not wait
// for the real timer. Selection and scale have to be set before the run starts, because the run
// disables those controls; captions may change between ticks.
class TstChartPlot : public QObject {
    Q_OBJECT
private slots:
    // The time labels follow from the samples a scale holds and the period. Short scale: 600
    // samples at the default 5 s last 3000 s, or 50 minutes, so ten steps of 5. Long scale: 9000
    // samples at 1 s last 150 minutes, so steps of 15. The value labels are high, middle and low;
    // with 175 and -100 the middle is 75 / 2 = 37.5.
    void scaleTexts() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        c.setXScaleShort(true); // runs its click: the scale is redrawn
        QCOMPARE(texts(*c.plotArea(), 0, 10, true),
                 QStringList({"0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"}));
        QCOMPARE(c.plotArea()->lblXscal(11)->text(), QStringLiteral("Min."));
        // The new period is only a caption until the scale is next drawn. The option set after it
        // causes that drawing, which also sets Charttime to 1 s = 1000 ms.
        c.setXScaleTime(QStringLiteral("1"));
        c.setXScaleLong(true);
        QCOMPARE(texts(*c.plotArea(), 0, 10, true),
                 QStringList({"0", "15", "30", "45", "60", "75", "90", "105", "120", "135", "150"}));
        QCOMPARE(c.Charttime(), 1000);
        c.setYScaleHigh(QStringLiteral("175"));
        QCOMPARE(texts(*c.plotArea(), 0, 2, false), QStringList({"175", "87.5", "0"}));
        c.setYScaleLow(QStringLiteral("-100"));
        QCOMPARE(texts(*c.plotArea(), 0, 2, false), QStringList({"175", "37.5", "-100"}));
    }

    // Four divisions of the 3800 high canvas are 950 apart. Three give 3800 / 3 = 1266 after
    // truncation, and the second line lies at twice that step, 2532. Each row takes the other
    // row's lines as the places that must stay white.
    void grid_data() {
        QTest::addColumn<int>("divisions");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QList<int>>("noLines");
        QTest::newRow("4") << 4 << QList<int>{950, 1900, 2850} << QList<int>{1266, 2532};
        QTest::newRow("3") << 3 << QList<int>{1266, 2532} << QList<int>{950, 1900, 2850};
    }
    void grid() {
        QFETCH(int, divisions);
        QFETCH(QList<int>, lines);
        QFETCH(QList<int>, noLines);
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        showOnScreenForTest(c);
        c.setYScaleDivision(QString::number(divisions));
        // Setting the division does not redraw, so the scale is drawn explicitly after it.
        // Clearing first keeps lines of an earlier division from spoiling the white checks.
        c.picCanbus()->clear();
        c.ScaleSet();
        for (int y : lines)
            QCOMPARE(rig.shown(450, y), kGrey);
        for (int y : noLines)
            QCOMPARE(rig.shown(450, y), kWhite);
        QCOMPARE(rig.shown(900, 500), kGrey);              // vertical grid line
        QCOMPARE(rig.shown(450, 3792), QColor(Qt::black)); // bottom border
    }

    // The scale is drawn at load, before the window is laid out; when the surface then takes
    // its real size the grid must stay thin lines, not a scaled-up picture of the small one.
    void gridSurvivesLayout() {
        setLanguage(Language::English);
        // The chart is built by hand because the scale has to be drawn before the window is first
        // shown. The tables, folder and prompt are declared before the chart, so they are
        // destroyed after it.
        SharedTables t;
        ChartFolder folder;
        ScriptedPrompt prompt;
        Velmor_ChartCtl c(t);
        c.setSettingsFolder(folder.dir.path());
        c.setYScaleDivision(QStringLiteral("4"));
        c.ScaleSet(); // on the surface as created, before any layout
        c.resize(1000, 600);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        const ChartCanvas &canvas = *c.picCanbus();
        QVERIFY(canvas.image().height() > 100);
        // Four divisions have three inner lines, each one pixel thick, so the whole column holds
        // exactly three grey pixels. A stretched picture would have thicker or blurred lines.
        // Column 450 lies halfway between the left edge and the first vertical line at 900, which
        // would otherwise add grey.
        QCOMPARE(countInColumn(canvas, 450, kGrey), 3);
        QCOMPARE(imageColor(canvas, 450, 1900), kGrey);
        QCOMPARE(imageColor(canvas, 450, 1500), kWhite);
        QCOMPARE(imageColor(canvas, 450, 3792), QColor(Qt::black));
    }

    // One sample draws a point and a vertical line in one column and repaints that strip only.
    void sampleDrawsNewStrip() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        showOnScreenForTest(c);
        // With a single trace selected, each red pixel in a column belongs to this trace and can
        // be counted.
        rig.selectOnly({{ChartTrace::Pv, 0}});
        c.setXScaleShort(true);
        c.setPvCaption(0, QStringLiteral("200.0"));
        c.cmdRUN_Click();
        QVERIFY(c.isRunning());
        // Each short-scale sample has a pixel column of its own.
        QVERIFY2(rig.canvas().image().width() >= 600,
                 qPrintable(QString::number(rig.canvas().image().width())));
        QCOMPARE(rig.shown(0, 1900), kRed);
        QCOMPARE(countInColumn(rig.canvas(), 0, kRed), 1); // the first sample: a single point

        // Handles the paints still pending from the start, so that the recorder created next sees
        // only those of the tick.
        QApplication::processEvents();
        PaintRects paints(c.picCanbus());
        c.setPvCaption(0, QStringLiteral("400.0"));
        // The short scale advances 9000 / 600 = 15 units a sample, so the second sample lies at x
        // 15. Its text went from 200 to 400, which moves the height from 1900 to 0.
        c.timChart_Timer();
        QCOMPARE(c.plotX(), 15);
        QApplication::processEvents();
        QVERIFY(paints.count > 0);
        const QRect strip = paints.region.boundingRect();
        const QPoint top = c.picCanbus()->widgetPixel(15, 0), mid = c.picCanbus()->widgetPixel(15, 1900);
        // One sample may repaint no more than its own pixel column. The heights are checked as a
        // range because the strip may be taller than the line, but it must cover all of it.
        QVERIFY2(strip.width() <= 1 && strip.left() == top.x(), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                               .arg(strip.x())
                                                                               .arg(strip.y())
                                                                               .arg(strip.width())
                                                                               .arg(strip.height())));
        QVERIFY2(strip.top() <= top.y() && strip.bottom() >= mid.y(),
                 qPrintable(QStringLiteral("%1..%2 vs %3..%4")
                                .arg(strip.top())
                                .arg(strip.bottom())
                                .arg(top.y())
                                .arg(mid.y())));
        // The line from the previous height (1900) up to the new one (0).
        for (int y : {0, 500, 1000, 1500, 1900})
            QCOMPARE(rig.shown(15, y), kRed);
        // The line runs only between the two heights, so the column below the earlier one stays
        // white.
        QCOMPARE(rig.shown(15, 2500), kWhite);
        QCOMPARE(rig.shown(0, 1900), kRed); // the earlier sample is still there
    }

    // With limits 0 and 400 the height is 3800 * (1 - value / 400): 100 gives 2850 and 200 gives
    // 1900. The lowest height is 3792, which keeps a trace at the low limit on the canvas. A value
    // above the range goes to 1, while exactly 400 goes to 0; a value below it goes to 3792. A
    // text without a leading number plots like 0, and text after the number is ignored.
    void heights_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("y");
        QTest::newRow("200") << "200" << 1900;
        QTest::newRow("400") << "400" << 0;
        QTest::newRow("0") << "0" << 3792;
        QTest::newRow("401 above") << "401" << 1;
        QTest::newRow("-5 below") << "-5" << 3792;
        QTest::newRow("no number") << "----" << 3792;
        QTest::newRow("leading number") << " 100.0 deg" << 2850;
    }
    // Looks only at the first sample, which is a single point with no line to an earlier one, so
    // one red pixel is the whole drawing. It uses the Sv trace, so the setpoint captions are shown
    // to reach the plot as well.
    void heights() {
        QFETCH(QString, text);
        QFETCH(int, y);
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        rig.selectOnly({{ChartTrace::Sv, 0}});
        c.setSvCaption(0, text);
        c.cmdRUN_Click();
        QCOMPARE(imageColor(rig.canvas(), 0, y), kRed);
        QCOMPARE(countInColumn(rig.canvas(), 0, kRed), 1);
    }

    // A channel in communication error leaves the same gap in both its traces; each trace
    // restarts one sample after the error, its line starting at that sample's text.
    void gapOfCommunicationError() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        rig.selectOnly({{ChartTrace::Pv, 0}, {ChartTrace::Sv, 0}});
        c.setXScaleShort(true);
        c.setPvCaption(0, QStringLiteral("200"));
        c.setSvCaption(0, QStringLiteral("200"));
        c.cmdRUN_Click();
        QCOMPARE(countInColumn(rig.canvas(), 0, kRed), 1); // both traces at 200
        // Draw calls are counted because two traces at the same height cannot be told apart by
        // colour or pixels.
        int calls = rig.canvas().drawCalls();
        c.timChart_Timer();
        QCOMPARE(rig.canvas().drawCalls() - calls, 4); // two traces, point and line each
        // The flag belongs to the channel, so it silences both traces. The three ticks still
        // advance the plot, to x 30, 45 and 60.
        rig.t.CommErr_flag[0] = 1;
        for (int i = 0; i < 3; ++i)
            c.timChart_Timer();
        rig.t.CommErr_flag[0] = 0;
        c.setPvCaption(0, QStringLiteral("100"));
        c.setSvCaption(0, QStringLiteral("100"));
        calls = rig.canvas().drawCalls();
        c.timChart_Timer(); // takes the text as its previous one, draws nothing
        QCOMPARE(rig.canvas().drawCalls(), calls);
        // 30, 45 and 60 are the samples in error, 75 is the first good one, which only serves as a
        // starting point for the next line.
        for (int x : {30, 45, 60, 75})
            QCOMPARE(countInColumn(rig.canvas(), x, kRed), 0);
        // Only Pv changes, so its line must run from 100 (height 2850) to 300 (height 950). Had
        // the trace kept the text from before the error, it would start at 200 (height 1900) and
        // leave 2850 white.
        c.setPvCaption(0, QStringLiteral("300"));
        c.timChart_Timer();
        QCOMPARE(c.plotX(), 90);
        QCOMPARE(rig.canvas().drawCalls() - calls, 4);
        QCOMPARE(imageColor(rig.canvas(), 90, 2850), kRed); // from 100 ...
        QCOMPARE(imageColor(rig.canvas(), 90, 1900), kRed); // ... through ...
        QCOMPARE(imageColor(rig.canvas(), 90, 950), kRed);  // ... to 300
    }

    // Two traces are selected, but a tick makes only the point and the line of the connected
    // channel, two draw calls. The flag is looked at apart from the selection, which is left as it
    // was.
    void notConnectedIsNeverPlotted() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        rig.selectOnly({{ChartTrace::Pv, 0}, {ChartTrace::Pv, 1}});
        rig.t.NotConnect_flag[1] = 1;
        c.cmdRUN_Click();
        const int before = rig.canvas().drawCalls();
        c.timChart_Timer();
        QCOMPARE(rig.canvas().drawCalls() - before, 2);
        QVERIFY(c.traceSelected(ChartTrace::Pv, 1)); // its selection stays
    }

    void startAndStop() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        ChartScalePanel &s = *c.scalePanel();
        rig.selectOnly({{ChartTrace::Pv, 0}});
        QSignalSpy state(&c, &Velmor_ChartCtl::stateTextChanged);
        // The period caption is taken over when the run starts, giving the timer interval of 2000
        // ms checked below.
        c.setXScaleTime(QStringLiteral("2"));
        c.cmdRUN_Click();
        QCOMPARE(state.size(), 1);
        QCOMPARE(state.at(0).at(0).toString(), QStringLiteral("Chart run"));
        QCOMPARE(c.stateText(), QStringLiteral("Chart run"));
        QVERIFY(c.timChart()->isActive());
        QCOMPARE(c.timChart()->interval(), 2000);
        // Record entry 195 is 1 while the plot runs and 0 after it. It is written for Sv too,
        // although only a Pv trace is selected.
        QCOMPARE(rig.record(ChartTrace::Pv, 195), 1);
        QCOMPARE(rig.record(ChartTrace::Sv, 195), 1);
        // What would change the scale or the selection is locked during a plot, since samples
        // already drawn would no longer fit it.
        for (QWidget *w : std::initializer_list<QWidget *>{s.cmdRUN, s.cmdChartsel, s.lblSH, s.updSL,
                                                           s.optShort, s.frmYScale})
            QVERIFY(!w->isEnabled());
        QVERIFY(s.cmdStop->isEnabled());
        c.cmdRUN_Click(); // ignored while plotting
        QCOMPARE(state.size(), 1);

        c.cmdStop_Click();
        QCOMPARE(state.size(), 2);
        QCOMPARE(state.at(1).at(0).toString(), QStringLiteral("Chart standby"));
        QCOMPARE(c.stateText(), QStringLiteral("Chart standby"));
        QVERIFY(!c.isRunning());
        QVERIFY(!c.timChart()->isActive());
        // Stop leaves the scale in both records: entry 96 is 1 for the long scale. Entry 97 is 5
        // and not the 2 set above, because that caption was set directly and not through the
        // spinner.
        for (ChartTrace kind : {ChartTrace::Pv, ChartTrace::Sv}) {
            QCOMPARE(rig.record(kind, 195), 0);
            QCOMPARE(rig.record(kind, 96), 1);
            QCOMPARE(rig.record(kind, 97), 5); // Chart_Period: the spinner was not used
        }
        for (QWidget *w :
             std::initializer_list<QWidget *>{s.cmdRUN, s.cmdChartsel, s.lblSH, s.updSL, s.optShort})
            QVERIFY(w->isEnabled());
        // The default caption is 0, so the first sample lies at the lowest height, 3792.
        QCOMPARE(imageColor(rig.canvas(), 0, 3792), kRed); // the plot stays on the canvas
        c.cmdStop_Click();                                 // nothing in standby
        QCOMPARE(state.size(), 2);
    }

    // Run clears the old picture and begins again at x 0. With a constant caption the point and
    // the line of a sample fall on one pixel, hence the count of 1 before the restart and 0 after
    // it.
    void restartClearsCanvas() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        rig.selectOnly({{ChartTrace::Pv, 0}});
        c.setXScaleShort(true);
        c.cmdRUN_Click();
        c.timChart_Timer();
        QCOMPARE(countInColumn(rig.canvas(), 15, kRed), 1);
        c.cmdStop_Click();
        c.cmdRUN_Click();
        QCOMPARE(c.plotX(), 0);
        QCOMPARE(countInColumn(rig.canvas(), 15, kRed), 0);
    }

    // A selected trace of a channel that is not connected counts as not selected. If it is all
    // there is, the start is refused just as with an empty selection.
    void nothingSelected_data() {
        QTest::addColumn<bool>("notConnected");
        QTest::newRow("no trace selected") << false;
        QTest::newRow("only traces of a channel not connected") << true;
    }
    void nothingSelected() {
        QFETCH(bool, notConnected);
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        if (notConnected) {
            rig.selectOnly({{ChartTrace::Pv, 3}, {ChartTrace::Sv, 3}});
            rig.t.NotConnect_flag[3] = 1;
        } else {
            rig.selectOnly({});
        }
        QSignalSpy state(&c, &Velmor_ChartCtl::stateTextChanged);
        c.cmdRUN_Click();
        QCOMPARE(rig.prompt.messageTexts(), QStringList{"The channel for chart plotting is not selected."});
        QVERIFY(!c.isRunning());
        // The refusal comes before any change of state, so no state text is sent and the record
        // entry stays 0.
        QCOMPARE(state.size(), 0);
        QCOMPARE(rig.record(ChartTrace::Pv, 195), 0);
    }

    // From the engine's tick the refusal waits until the tick has ended.
    void autoRunRefusalIsQueued() {
        ChartRig rig;
        rig.selectOnly({});
        rig.chart->auto_run();
        QVERIFY(rig.prompt.messages.isEmpty());
        QApplication::processEvents();
        QCOMPARE(rig.prompt.messages.size(), 1);
    }

    // Unlike cmdRUN_Click(), which is ignored during a plot, auto_run() restarts a running one,
    // with position and sample count back at 0.
    void autoRunStartsAfresh() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        c.setXScaleShort(true);
        c.cmdRUN_Click();
        c.timChart_Timer();
        QCOMPARE(c.plotX(), 15);
        c.auto_run();
        QVERIFY(c.isRunning());
        QCOMPARE(c.plotX(), 0);
        QCOMPARE(c.plotCount(), 0);
    }

    // Short scale: 600 samples (x = 0 .. 8985); the next tick ends the plot.
    void plotEnd() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        rig.selectOnly({{ChartTrace::Pv, 0}});
        c.setXScaleShort(true);
        c.cmdRUN_Click();
        int ticks = 0;
        // The start has already drawn sample 1, so 599 ticks draw the rest and tick 600 ends the
        // plot. The limit of 1000 keeps the test from hanging if the end never comes.
        while (c.isRunning() && ticks < 1000) {
            c.timChart_Timer();
            ++ticks;
        }
        QCOMPARE(ticks, 600);
        // The order matters: the message comes before the beep.
        QCOMPARE(rig.prompt.events, QStringList({"message", "beep"}));
        QCOMPARE(rig.prompt.messageTexts(), QStringList{"Plot end"});
        QCOMPARE(c.stateText(), QStringLiteral("Chart standby"));
        QVERIFY(!c.timChart()->isActive());
        QVERIFY(c.scalePanel()->cmdRUN->isEnabled());
        QVERIFY(c.scalePanel()->cmdChartsel->isEnabled());
        QCOMPARE(rig.record(ChartTrace::Sv, 195), 0);
        QCOMPARE(rig.record(ChartTrace::Sv, 96), 0);
        // Ending a plot does not clear it, so the last sample is still in its column.
        QCOMPARE(countInColumn(rig.canvas(), 8985, kRed), 1);
    }

    // The last samples of a plot land in the last pixel column of the canvas, whatever its
    // width; only the edges themselves (x 9000, y 3800) lie outside.
    void lastSamplesStayOnCanvas_data() {
        // The last position is one step before the edge at 9000: 9000 - 15 = 8985 on the short
        // scale, 9000 - 1 = 8999 on the long one.
        QTest::addColumn<bool>("shortScale");
        QTest::addColumn<int>("lastX");
        QTest::newRow("short") << true << 8985;
        QTest::newRow("long") << false << 8999;
    }
    void lastSamplesStayOnCanvas() {
        QFETCH(bool, shortScale);
        QFETCH(int, lastX);
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        rig.selectOnly({{ChartTrace::Pv, 0}});
        if (shortScale)
            c.setXScaleShort(true);
        c.setPvCaption(0, QStringLiteral("200"));
        c.cmdRUN_Click();
        // Also stops if the plot ends early; the comparison after the loop then fails.
        while (c.isRunning() && c.plotX() < lastX)
            c.timChart_Timer();
        QCOMPARE(c.plotX(), lastX);
        const ChartCanvas &canvas = rig.canvas();
        const QRect image = canvas.image().rect();
        QVERIFY(image.contains(canvas.imagePixel(lastX, 3799)));
        QCOMPARE(canvas.imagePixel(lastX, 1900).x(), image.right());
        // The canvas size itself maps to one pixel beyond the last column and row, so positions
        // have to stay below it.
        QCOMPARE(canvas.imagePixel(ChartCanvas::kWidth, ChartCanvas::kHeight),
                 QPoint(image.width(), image.height()));
        int red = 0;
        for (int py = 0; py < image.height(); ++py)
            red += canvas.image().pixelColor(image.right(), py) == kRed;
        // On the long scale several samples can share the last column, so the count is only given
        // a lower bound.
        QVERIFY(red >= 1);
    }

private:
    // Tests that check the screen or count paints need an exposed window, because a hidden widget
    // gets no paint events. QVERIFY returns without a value, so the helper has to be void.
    static void showOnScreenForTest(QWidget &w) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
};

// Provides main() with the application object the widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstChartPlot)
#include "tst_chartplot.moc"
