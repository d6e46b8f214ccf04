// The chart's start-up load of its settings files, the selection panel with the colour
// dialog, the scale spinners and the Y-limit entry, each checked against the files.
#include "ChartScalePanel.h"
#include "ChartSelectPanel.h"
#include "ChartTestUtil.h"
#include "ChartUpDown.h"
#include "ChartWrapButton.h"
#include "MessageIds.h"
#include "Setting3_Disp.h"
#include "StringTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {
// Both files from images (nullopt: no such file).
void plant(const ChartFolder &f, std::optional<ChartRecordImage> pv, std::optional<ChartRecordImage> sv) {
    // A failed QVERIFY leaves only this helper; the calling test goes on with whatever was
    // written.
    if (pv)
        QVERIFY(f.files.writeAll(ChartTrace::Pv, *pv));
    if (sv)
        QVERIFY(f.files.writeAll(ChartTrace::Sv, *sv));
}

// Builds an image with default colours and selection flags and the given shared records. Image
// positions are record numbers less 1. The defaults for run and divisions match a new file, so a
// test names them only when they matter.
ChartRecordImage withShared(int xLong, int period, int high, int low, int run = 0, int divisions = 4) {
    ChartRecordImage image = defaultChartRecords();
    image[chartrec::kXLong - 1] = xLong;
    image[chartrec::kPeriod - 1] = period;
    image[chartrec::kYHigh - 1] = high;
    image[chartrec::kYLow - 1] = low;
    image[chartrec::kRun - 1] = run;
    image[chartrec::kYDiv - 1] = divisions;
    return image;
}

// The scale settings as the chart presents them, with the numbers as text.
struct Shown {
    bool xLong;
    QString period, high, low, divisions;
};
// xLong is true only if the long option is on and the short one off, so a state with both on or
// both off does not pass as long.
Shown shown(const Velmor_ChartCtl &c) {
    return {c.XScaleLong() && !c.XScaleShort(), c.XScaleTime(), c.YScaleHigh(), c.YScaleLow(),
            c.YScaleDivision()};
}

// Types an entry on the Y-limit dialog (digits, then the sign key when negative) and presses OK.
auto typeAndOk(int value) {
    // The value is captured by copy, since the returned function runs after this one has ended.
    // For -301 it clicks 3, 0, 1, then the sign key, then OK; for 0 it clicks a single 0.
    return [value](Setting3_Disp &d) {
        for (QChar digit : QString::number(qAbs(value)))
            d.digitButton(digit.digitValue())->click();
        if (value < 0)
            d.signButton()->click();
        d.okButton()->click();
    };
}
} // namespace

// Follows settings between the two files, the chart and its panels. Start-up tests build the rig
// without system_init, plant files, then call it and compare the chart with them. The others start
// from default files, work the control through its click handlers, spinners or dialog, and check
// the shown value, the stored setting and the records of both files together. Dialog and colour
// answers are scripted, and they must be in place before the click that asks for them.
class TstChartPanel : public QObject {
    Q_OBJECT
private slots:
    void bothFilesMissing() {
        // The rig is built without system_init so that the folder is still empty when the chart
        // looks for its files.
        ChartRig rig(false);
        rig.chart->system_init();
        const QByteArray fresh = encodeChartRecords(defaultChartRecords());
        QCOMPARE(rig.folder.bytes(ChartTrace::Pv), fresh);
        QCOMPARE(rig.folder.bytes(ChartTrace::Sv), fresh);
        const Shown s = shown(*rig.chart);
        QVERIFY(s.xLong);
        QCOMPARE(s.period, QStringLiteral("5"));
        QCOMPARE(s.high, QStringLiteral("400"));
        QCOMPARE(s.low, QStringLiteral("0"));
        QCOMPARE(s.divisions, QStringLiteral("4"));
        QCOMPARE(rig.chart->YHigh_now(), int16_t(400));
        // The timer interval is the period in milliseconds: 5 seconds give 5000.
        QCOMPARE(rig.chart->timChart()->interval(), 5000);
        QVERIFY(!rig.chart->chartWasRunning());
        // One channel from each page; 41 and 94 lie beyond the 40 palette entries and wrap round
        // to entries 1 and 14.
        for (int ch : {0, 41, 94}) {
            QVERIFY(rig.chart->traceSelected(ChartTrace::Pv, ch));
            QVERIFY(rig.chart->traceSelected(ChartTrace::Sv, ch));
            QCOMPARE(rig.chart->chartSet().Pv_color[ch], Trace_palette[ch % 40]);
        }
    }

    // The shared records come from the second file; a missing second file means defaults,
    // whatever the first one holds.
    void sharedRecordsFromSecondFile() {
        ChartRig rig(false);
        // Every shared value given here except the divisions differs from its default, so any of
        // them taken from the first file would show in the checks below.
        ChartRecordImage pv = withShared(0, 10, 200, -100, 1);
        pv[0] = 0x00010203;
        plant(rig.folder, pv, std::nullopt);
        const QByteArray pvBytes = rig.folder.bytes(ChartTrace::Pv);
        rig.chart->system_init();
        // Colours belong to one trace kind and still come from the first file, though its shared
        // records are passed over.
        QCOMPARE(rig.chart->chartSet().Pv_color[0], 0x00010203);
        const Shown s = shown(*rig.chart);
        QVERIFY(s.xLong);
        QCOMPARE(s.period, QStringLiteral("5"));
        QCOMPARE(s.high, QStringLiteral("400"));
        QCOMPARE(s.low, QStringLiteral("0"));
        QVERIFY(!rig.chart->chartWasRunning());
        // The missing second file is created with the defaults during start-up.
        QCOMPARE(rig.folder.bytes(ChartTrace::Sv), encodeChartRecords(defaultChartRecords()));
        QCOMPARE(rig.folder.bytes(ChartTrace::Pv), pvBytes); // the first file is not rewritten
    }

    void appliedFromFiles_data() {
        QTest::addColumn<int>("xLong");
        QTest::addColumn<bool>("expectLong");
        QTest::newRow("short") << 0 << false;
        QTest::newRow("long") << 1 << true;
        QTest::newRow("2 counts as long") << 2 << true;
    }
    void appliedFromFiles() {
        QFETCH(int, xLong);
        QFETCH(bool, expectLong);
        ChartRig rig(false);
        // Both files get the same image, so this test does not depend on which of them supplies
        // the shared records.
        const ChartRecordImage image = withShared(xLong, 10, 200, -100, 1, 5);
        plant(rig.folder, image, image);
        rig.chart->system_init();
        const Shown s = shown(*rig.chart);
        QCOMPARE(s.xLong, expectLong);
        QCOMPARE(rig.chart->XScaleShort(), !expectLong);
        QCOMPARE(s.period, QStringLiteral("10"));
        QCOMPARE(s.high, QStringLiteral("200"));
        QCOMPARE(s.low, QStringLiteral("-100"));
        QCOMPARE(s.divisions, QStringLiteral("5"));
        QCOMPARE(rig.chart->YLow_now(), int16_t(-100));
        QCOMPARE(rig.chart->timChart()->interval(), 10000);
        // The run record is 1, which the chart reports as having been running when the settings
        // were last saved.
        QVERIFY(rig.chart->chartWasRunning());
        // Choosing the short scale writes it again; the long one writes nothing.
        QCOMPARE(rig.record(ChartTrace::Pv, 96), expectLong ? xLong : 0);
    }

    void selectionFlagsFromFiles() {
        ChartRig rig(false);
        ChartRecordImage pv = defaultChartRecords(), sv = defaultChartRecords();
        // Channel index 3 has its flag in record 100 + 3 = 103, which is image position 102.
        pv[chartrec::kSelectFirst + 3 - 1] = 0;
        sv[chartrec::kSelectFirst + 5 - 1] = 0;
        plant(rig.folder, pv, sv);
        rig.chart->system_init();
        QVERIFY(!rig.chart->traceSelected(ChartTrace::Pv, 3));
        QVERIFY(rig.chart->traceSelected(ChartTrace::Sv, 3));
        QVERIFY(!rig.chart->traceSelected(ChartTrace::Sv, 5));
        QVERIFY(rig.chart->traceSelected(ChartTrace::Pv, 5));
    }

    // Values the scale cannot work with take their defaults; the chart still starts.
    void outOfRangeValues() {
        ChartRig rig(false);
        // The period is 0, the high limit 100 lies below the low limit 500, and the divisions are
        // 0, so every checked group is invalid at once.
        const ChartRecordImage image = withShared(1, 0, 100, 500, 0, 0);
        plant(rig.folder, image, image);
        // The spy has to be connected before system_init, because the signal is emitted during
        // that call.
        QSignalSpy problems(rig.chart.get(), &Velmor_ChartCtl::settingsFileProblem);
        rig.chart->system_init();
        const Shown s = shown(*rig.chart);
        QCOMPARE(s.period, QStringLiteral("5"));
        QCOMPARE(s.divisions, QStringLiteral("4"));
        QCOMPARE(s.high, QStringLiteral("400"));
        QCOMPARE(s.low, QStringLiteral("0"));
        // Several bad values still give one report, not one for each value.
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.first().first().toString(), LoadResString(MsgId::ChartSettingsOutOfRange));
    }

    // A cut-off file: the records it has are used, the rest are defaults, the file is made whole.
    void shortFile() {
        ChartRig rig(false);
        ChartRecordImage pv = defaultChartRecords();
        pv[0] = 0x00ABCDEF;
        plant(rig.folder, std::nullopt, defaultChartRecords());
        // Ten bytes hold two whole records and half of the third, so colour 0 is kept and colour 2
        // falls back to the palette.
        writeBytes(rig.folder.path(ChartTrace::Pv), encodeChartRecords(pv).left(10));
        QSignalSpy problems(rig.chart.get(), &Velmor_ChartCtl::settingsFileProblem);
        rig.chart->system_init();
        QCOMPARE(problems.size(), 1);
        QCOMPARE(
            problems.first().first().toString(),
            LoadResString(MsgId::ChartFileShort).arg(rig.folder.path(ChartTrace::Pv), QStringLiteral("796")));
        QCOMPARE(rig.chart->chartSet().Pv_color[0], 0x00ABCDEF);
        QCOMPARE(rig.chart->chartSet().Pv_color[2], Trace_palette[2]);
        // The completed file equals the uncut image, because the records that were lost held their
        // defaults anyway.
        QCOMPARE(rig.folder.bytes(ChartTrace::Pv), encodeChartRecords(pv));
        QCOMPARE(rig.chart->YScaleHigh(), QStringLiteral("400"));
    }

    // A file that cannot be opened: defaults, and one message when a write fails.
    void unopenableFile() {
        ChartRig rig(false);
        QVERIFY(QDir(rig.folder.dir.path()).mkdir(QStringLiteral("ZDKCHART2.DAT")));
        rig.chart->system_init();
        QCOMPARE(rig.chart->YScaleHigh(), QStringLiteral("400"));
        // Two steps mean two failed writes of the second file; the single message expected below
        // shows that the second failure is not reported again.
        rig.chart->scalePanel()->updChartitv->stepUp();
        rig.chart->scalePanel()->updChartitv->stepUp();
        // Pending events are run before counting, so that a message delivered through the event
        // loop is included.
        QApplication::processEvents();
        QCOMPARE(rig.prompt.messages.size(), 1);
        QCOMPARE(rig.prompt.messages.at(0).text, LoadResString(MsgId::ChartNotSaved) + '\n' +
                                                     rig.folder.path(ChartTrace::Sv) + '\n' +
                                                     LoadResString(MsgId::NotRegularFile));
        // Two steps from the default 5 give 7. Failure on the second file does not stop the write
        // to the first.
        QCOMPARE(rig.record(ChartTrace::Pv, 97), 7); // the first file still gets it
    }

    void selectionPanelPages() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        ChartSelectPanel &p = *c.selectPanel();
        // Set before the panel is opened, which is when the buttons of page 1 are filled.
        rig.t.NotConnect_flag[2] = 1;
        c.cmdChartsel_Click();
        QVERIFY(!p.isHidden());
        // Plotting can be neither started nor stopped while the selection is open; cmdSelend_Click
        // enables both buttons again.
        QVERIFY(!c.scalePanel()->cmdRUN->isEnabled());
        QVERIFY(!c.scalePanel()->cmdStop->isEnabled());
        QCOMPARE(p.traceButton(ChartTrace::Pv, 0)->text(), QStringLiteral("Ch01"));
        QVERIFY(p.traceButton(ChartTrace::Pv, 2)->isHidden());
        QVERIFY(p.traceButton(ChartTrace::Sv, 2)->isHidden());
        QCOMPARE(p.buttonColor(ChartTrace::Sv, 39), std::optional<int32_t>(Trace_palette[39]));
        // Tab 2 is page 3, where button 14 stands for channel index 80 + 14 = 94. Unlike the
        // legend, the panel refills its buttons at the tab change itself.
        p.TabStrip2()->setCurrentIndex(2);
        QCOMPARE(p.traceButton(ChartTrace::Sv, 14)->text(), QStringLiteral("Ch95"));
        // The same button now stands for channel index 82, which is connected, so it must have
        // come back from being hidden.
        QVERIFY(!p.traceButton(ChartTrace::Pv, 2)->isHidden());
        for (int k = 15; k < ChartSelectPanel::kButtons; ++k)
            QVERIFY(p.traceButton(ChartTrace::Pv, k)->isHidden() &&
                    p.traceButton(ChartTrace::Sv, k)->isHidden());
    }

    // Trace buttons change the selection in the chart only; "Selection completed" writes it.
    void selectAndComplete() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        ChartSelectPanel &p = *c.selectPanel();
        c.cmdChartsel_Click();
        const QByteArray before = rig.folder.bytes(ChartTrace::Pv);
        // All traces start selected, so the first click deselects this one. cmdDev_Click acts on
        // PV traces and cmdDev1_Click on SV traces.
        c.cmdDev_Click(7);
        QVERIFY(!c.traceSelected(ChartTrace::Pv, 7));
        QCOMPARE(p.buttonColor(ChartTrace::Pv, 7), std::nullopt);
        // The colour button follows the picked trace and is disabled while that trace is not
        // selected.
        QVERIFY(!p.cmdColor()->isEnabled());
        c.cmdDev1_Click(8);
        // The second click selects the trace again and leaves it picked, which enables the colour
        // button.
        c.cmdDev1_Click(8);
        QVERIFY(c.traceSelected(ChartTrace::Sv, 8));
        QVERIFY(p.cmdColor()->isEnabled());
        QCOMPARE(c.pickCh(), 8);
        QCOMPARE(c.pickKind(), ChartTrace::Sv);
        QCOMPARE(rig.folder.bytes(ChartTrace::Pv), before);

        c.cmdSelend_Click();
        QVERIFY(p.isHidden());
        QVERIFY(c.scalePanel()->cmdRUN->isEnabled() && c.scalePanel()->cmdStop->isEnabled());
        // Record 107 is the flag of channel index 7. It is 0 in the PV file only, since the SV
        // trace of that channel was not touched.
        QCOMPARE(rig.record(ChartTrace::Pv, 107), 0);
        QCOMPARE(rig.record(ChartTrace::Sv, 107), 1);
        QCOMPARE(rig.record(ChartTrace::Pv, 1), Trace_palette[0]);
    }

    // A colour change of channel index 85 on page 3 writes record 86 of the PV file only.
    void colourOfPageThree() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        c.cmdChartsel_Click();
        c.selectPanel()->TabStrip2()->setCurrentIndex(2);
        // On page 3, button 5 is channel index 80 + 5 = 85. The first click picks the trace but
        // deselects it, hence the second.
        c.cmdDev_Click(5);
        c.cmdDev_Click(5); // picked and selected again
        // Taken after the clicks, so the comparison below covers just what the colour choice
        // writes.
        const QByteArray pv = rig.folder.bytes(ChartTrace::Pv), sv = rig.folder.bytes(ChartTrace::Sv);
        rig.prompt.colorAnswers << QColor(0x11, 0x22, 0x33);
        c.cmdColor_Click();
        QCOMPARE(rig.prompt.colors.size(), 1);
        QCOMPARE(rig.prompt.colors.at(0).initial,
                 QColor(0x00, 0x00, 0xFF)); // palette entry 5 (85 mod 40), &H00FF0000
        // Red goes into the lowest byte: red 11, green 22 and blue 33 make 00332211.
        QCOMPARE(c.chartSet().Pv_color[85], 0x00332211);
        QByteArray expected = pv;
        // Colour record 86 starts at byte 340; the other bytes of the PV file must stay as they
        // were.
        expected.replace(85 * 4, 4, encodeChartRecord(86, 0x00332211));
        QCOMPARE(rig.folder.bytes(ChartTrace::Pv), expected);
        QCOMPARE(rig.folder.bytes(ChartTrace::Sv), sv);
        QCOMPARE(c.selectPanel()->buttonColor(ChartTrace::Pv, 5), std::optional<int32_t>(0x00332211));
    }

    // Picked on page 1, page changed, colour chosen: the chart has it, no record and no button.
    void colourAfterPageChange() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        c.cmdChartsel_Click();
        c.cmdDev1_Click(3);
        c.cmdDev1_Click(3);
        // The pick survives the page change, so the colour still goes to channel index 3 although
        // page 2 is in view.
        c.selectPanel()->TabStrip2()->setCurrentIndex(1);
        const QByteArray sv = rig.folder.bytes(ChartTrace::Sv);
        rig.prompt.colorAnswers << QColor(0x10, 0x20, 0x30);
        c.cmdColor_Click();
        QCOMPARE(c.chartSet().Sv_color[3], 0x00302010);
        QCOMPARE(rig.folder.bytes(ChartTrace::Sv), sv);
        // Button 3 now stands for channel index 43, and 43 mod 40 is again palette entry 3.
        // Painting the new colour on it would mark the wrong channel.
        QCOMPARE(c.selectPanel()->buttonColor(ChartTrace::Sv, 3), std::optional<int32_t>(Trace_palette[3]));
        c.cmdSelend_Click();
        // Completing the selection writes the colours too, and this is how the new colour gets
        // into record 4.
        QCOMPARE(rig.record(ChartTrace::Sv, 4), 0x00302010);
    }

    void colourCancelled() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        c.cmdChartsel_Click();
        c.cmdDev_Click(0);
        c.cmdDev_Click(0);
        // The bytes are taken after the two clicks that leave the trace picked and selected, so a
        // cancelled dialog must change nothing from here on.
        const QByteArray pv = rig.folder.bytes(ChartTrace::Pv);
        c.cmdColor_Click(); // no answer scripted: cancelled
        QCOMPARE(c.chartSet().Pv_color[0], Trace_palette[0]);
        QCOMPARE(rig.folder.bytes(ChartTrace::Pv), pv);
    }

    void periodAndDivisionSpinners() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        // A dot put on the plot as a marker: later checks look at this place to see whether the
        // plot was kept or cleared. The colour has red in its low byte, so it appears as pure red.
        rig.canvas().point(4000, 100, 0x0000FF);
        c.scalePanel()->updChartitv->stepUp();
        QCOMPARE(c.XScaleTime(), QStringLiteral("6"));
        QCOMPARE(c.chartSet().Chart_Period, 6);
        QCOMPARE(rig.record(ChartTrace::Pv, 97), 6);
        QCOMPARE(rig.record(ChartTrace::Sv, 97), 6);
        // The running interval follows the new period at once: 6 seconds are 6000 ms.
        QCOMPARE(c.timChart()->interval(), 6000);
        QCOMPARE(rig.canvas().image().pixelColor(rig.canvas().imagePixel(4000, 100)),
                 QColor(Qt::red)); // kept

        // The step from 4 to 5 divisions redraws the plot area and so removes the marker, unlike
        // the change of period.
        c.scalePanel()->UpDown1->stepUp();
        QCOMPARE(c.YScaleDivision(), QStringLiteral("5"));
        QCOMPARE(rig.record(ChartTrace::Pv, 199), 5);
        QCOMPARE(rig.record(ChartTrace::Sv, 199), 5);
        QCOMPARE(rig.canvas().image().pixelColor(rig.canvas().imagePixel(4000, 100)),
                 QColor(Qt::white)); // cleared

        // Setting the text directly moves the value to the upper limit without writing it. The
        // record staying at 6 shows that neither this nor the step at the limit reached the file.
        c.setXScaleTime(QStringLiteral("60"));
        c.scalePanel()->updChartitv->stepUp(); // at the end of the range: nothing
        QCOMPARE(rig.record(ChartTrace::Pv, 97), 6);
    }

    // With Y low 350 a Y-high step down to 350 is refused; the restored value is written.
    void yHighStepRefused() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        // A limit step is 50, so seven steps up from 0 bring the low limit to 350.
        for (int i = 0; i < 7; ++i)
            c.scalePanel()->updSL->stepUp();
        QCOMPARE(c.YScaleLow(), QStringLiteral("350"));
        QCOMPARE(rig.record(ChartTrace::Sv, 99), 350);
        rig.canvas().point(4000, 100, 0x0000FF);
        // 400 - 50 = 350 would equal the low limit, and the high one has to lie above it, so the
        // step is taken back.
        c.scalePanel()->updSH->stepDown();
        QCOMPARE(c.YScaleHigh(), QStringLiteral("400"));
        QCOMPARE(c.YHigh_now(), int16_t(400));
        QCOMPARE(rig.record(ChartTrace::Pv, 98), 400);
        // The plot is cleared even though the step was refused and the limit is unchanged.
        QCOMPARE(rig.canvas().image().pixelColor(rig.canvas().imagePixel(4000, 100)), QColor(Qt::white));
        // A step in the valid direction works as usual after the refusal: 400 + 50 = 450.
        c.scalePanel()->updSH->stepUp();
        QCOMPARE(rig.record(ChartTrace::Sv, 98), 450);
        QCOMPARE(c.chartSet().Chart_YHigh, 450);
    }

    void yLimitOpening() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        Setting3_Disp *seen = nullptr;
        // This runner takes the place of showing the dialog and returns at once. The pointer is
        // used after that, so the test relies on the chart keeping the dialog alive.
        c.setDialogRunner([&](Setting3_Disp &d) { seen = &d; });
        // Starts with the low limit chosen, so that the 0 expected below can only come from the
        // click on the high label.
        c.setYLimit_sel(1);
        QTest::mouseClick(c.scalePanel()->lblSH, Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(rig.prompt.beeps, 1);
        QCOMPARE(c.YLimit_sel(), int16_t(0));
        QCOMPARE(seen->currentValueText(), QStringLiteral("400"));
        QCOMPARE(seen->rangeText(), QStringLiteral("-300 to 2500"));
        // The current value is shown separately and is not copied into the entry, so typing starts
        // from nothing.
        QVERIFY(seen->entryRegister().isEmpty());
        seen->digitButton(1)->click();
        seen->digitButton(2)->click();
        // Limits are whole numbers: after typing 1 and 2 the entry has no decimal point.
        QVERIFY(!seen->shownEntry().contains(QLatin1Char('.')));

        // While plotting the limit labels do nothing.
        seen = nullptr;
        c.cmdRUN_Click();
        QTest::mouseClick(c.scalePanel()->lblSL, Qt::LeftButton);
        QVERIFY(!seen);
    }

    void yLimitEntry_data() {
        QTest::addColumn<bool>("high");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("message");
        // 0 is within the range but equals the low limit, and the high one must be greater, so
        // this is the scaling message and not the range message.
        QTest::newRow("high 0 not above low") << true << 0 << "Scaling setting error has occurred.";
        QTest::newRow("high -5") << true << -5 << "Scaling setting error has occurred.";
        QTest::newRow("high 2600") << true << 2600 << "Out of the setting range.";
        QTest::newRow("low 400 not below high") << false << 400 << "Scaling setting error has occurred.";
        // -301 lies below the high limit of 400, so its order is right and only the range -300 to
        // 2500 refuses it.
        QTest::newRow("low -301") << false << -301 << "Out of the setting range.";
        // 399 is the largest low limit that still lies below the high limit of 400.
        QTest::newRow("low 399") << false << 399 << "";
        QTest::newRow("high 2500") << true << 2500 << "";
        QTest::newRow("low -300") << false << -300 << "";
    }
    void yLimitEntry() {
        QFETCH(bool, high);
        QFETCH(int, entry);
        QFETCH(QString, message);
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        const QByteArray pv = rig.folder.bytes(ChartTrace::Pv), sv = rig.folder.bytes(ChartTrace::Sv);
        bool accepted = false;
        c.setDialogRunner([&](Setting3_Disp &d) {
            // The entry is typed and confirmed inside the runner, and the result is read there,
            // directly after the click on OK.
            typeAndOk(entry)(d);
            accepted = d.result() == QDialog::Accepted;
        });
        if (high)
            c.lblSH_Click();
        else
            c.lblSL_Click();
        const int record = high ? 98 : 99;
        if (!message.isEmpty()) {
            QVERIFY(!accepted);
            QCOMPARE(rig.prompt.messageTexts(), QStringList{message});
            // A refused entry must leave both files byte for byte as they were, not merely the one
            // record.
            QCOMPARE(rig.folder.bytes(ChartTrace::Pv), pv);
            QCOMPARE(rig.folder.bytes(ChartTrace::Sv), sv);
            QCOMPARE(c.YScaleHigh(), QStringLiteral("400"));
            QCOMPARE(c.YScaleLow(), QStringLiteral("0"));
            // After a refusal the choice of limit stays, 0 for high and 1 for low, so another
            // entry in the dialog would still go to the same limit.
            QCOMPARE(c.YLimit_sel(), int16_t(high ? 0 : 1));
            // The refused digits are cleared, so a new entry does not continue them.
            QVERIFY(c.yLimitDialog()->shownEntry().isEmpty());
            return;
        }
        // The refused rows have returned above; from here on the entry was accepted and must
        // appear in both files, on the panel and in the stored settings.
        QVERIFY(accepted);
        QCOMPARE(rig.prompt.events, QStringList({"beep", "beep"})); // the label's and the acceptance's
        QCOMPARE(rig.record(ChartTrace::Pv, record), entry);
        QCOMPARE(rig.record(ChartTrace::Sv, record), entry);
        QCOMPARE(high ? c.YScaleHigh() : c.YScaleLow(), QString::number(entry));
        QCOMPARE(high ? c.YHigh_now() : c.YLow_now(), int16_t(entry));
        QCOMPARE(high ? c.chartSet().Chart_YHigh : c.chartSet().Chart_YLow, entry);
        // After acceptance the choice goes back to 0, also when the low limit was entered.
        QCOMPARE(c.YLimit_sel(), int16_t(0));
    }

    void emptyEntryRefused() {
        ChartRig rig;
        // OK without any digit is refused with a message of its own, apart from the range and
        // scaling messages.
        rig.chart->setDialogRunner([](Setting3_Disp &d) { d.okButton()->click(); });
        rig.chart->lblSH_Click();
        QCOMPARE(rig.prompt.messageTexts(), QStringList{"Check the input value."});
        QCOMPARE(rig.prompt.beeps, 1); // the label's only
    }

    // An accepted Y high is found again at the next start.
    void yHighSurvivesRestart() {
        ChartRig rig;
        rig.chart->setDialogRunner(typeAndOk(1000));
        rig.chart->lblSH_Click();
        // A second chart on the same folder stands for the restart. It shares the tables with the
        // first one, but nothing is copied between the two controls, so the limit has to come from
        // the files.
        Velmor_ChartCtl next(rig.t);
        next.setSettingsFolder(rig.folder.dir.path());
        next.system_init();
        QCOMPARE(next.YScaleHigh(), QStringLiteral("1000"));
        QCOMPARE(next.YHigh_now(), int16_t(1000));
    }
};

QTEST_MAIN(TstChartPanel)
#include "tst_chartpanel.moc"
