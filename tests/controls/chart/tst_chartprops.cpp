// The trend chart's properties: the state after creation and load, the stored properties
// (defaults, round trip, a load that stops at a bad value), the by-name interface of the
// three per-channel families and the scalar properties, and the change notice.
#include "ChartLegend.h"
#include "ChartScalePanel.h"
#include "ChartTestUtil.h"
#include "PropertyBag.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

// Checks two ways into the chart's properties that behave differently.
// UserControl_ReadProperties() only fills in the stored values and reports the key it stopped at,
// while the setters, called directly or through setPropertyByName(), also pass the value on to the
// plot inputs, limits or timer and send ChangeNotify. Tests of loading create the rig with false
// and run the load themselves; the others use the default rig. Notices are recorded with a
// QSignalSpy created after the rig, so those sent during its setup are not counted.
class TstChartProps : public QObject {
    Q_OBJECT
private slots:
    // An empty store (the main window's chart stores only its extent) gives the load state.
    void loadWithEmptyStore() {
        ChartRig rig(false);
        Velmor_ChartCtl &c = *rig.chart;
        PropertyBag bag(
            QVariantMap{{QStringLiteral("_extentx"), 20717}, {QStringLiteral("_extenty"), 14314}});
        // An empty result means that the load went through; otherwise it is the name of the key
        // that stopped it.
        QCOMPARE(c.UserControl_ReadProperties(bag), QString());
        // The first, a middle and the last of the 95 channels.
        for (int ch : {0, 47, 94}) {
            QCOMPARE(c.PvCaption(ch), QStringLiteral("0"));
            QCOMPARE(c.SvCaption(ch), QStringLiteral("0"));
            QCOMPARE(c.StatCaption(ch), int16_t(0));
            // The caption shows 0 while the plot input is still empty, because a load does not
            // feed the plot.
            QVERIFY(c.pvInput(ch).isEmpty());
            QVERIFY(c.svInput(ch).isEmpty());
        }
        QCOMPARE(c.ChartMaxCh(), int16_t(0));
        // The property is 0 although the timer's interval is 1000 below: the load does not pass
        // one on to the other.
        QCOMPARE(c.Charttime(), 0);
        QVERIFY(c.XScaleLong());
        QVERIFY(!c.XScaleShort());
        QCOMPARE(c.YScaleLow(), QStringLiteral("0"));
        QCOMPARE(c.YScaleHigh(), QStringLiteral("400"));
        QCOMPARE(c.XScaleTime(), QStringLiteral("5"));
        QCOMPARE(c.YScaleDivision(), QStringLiteral("4"));
        QCOMPARE(c.stateText(), QStringLiteral("Chart standby"));
        QCOMPARE(c.scalePanel()->optShort->text(), QStringLiteral("X 600"));
        QCOMPARE(c.scalePanel()->frmXScale->title(), QStringLiteral("Trace time setting"));
        QVERIFY(!c.timChart()->isActive());
        QCOMPARE(c.timChart()->interval(), 1000);
        QCOMPARE(c.legend()->page(), 1);

        // Saving right after such a load stores nothing but defaults (which a bag omits).
        PropertyBag out;
        c.UserControl_WriteProperties(out);
        QVERIFY2(out.isEmpty(), qPrintable(out.values().keys().join(u',')));
    }

    // Saves values that differ from the defaults on one chart and loads them into a second one, so
    // nothing can be left over from the setters. Channels 7, 94 and 3 cover the three families,
    // and -32768 is the lowest 16-bit status.
    void roundTrip() {
        ChartRig a(false), b(false);
        Velmor_ChartCtl &c = *a.chart;
        c.setPvCaption(7, QStringLiteral("123.4"));
        c.setSvCaption(94, QStringLiteral("-5"));
        c.setStatCaption(3, -32768);
        c.setChartMaxCh(94);
        c.setXScaleTime(QStringLiteral("10"));
        c.setYScaleDivision(QStringLiteral("5"));
        c.setYScaleHigh(QStringLiteral("500"));
        c.setYScaleLow(QStringLiteral("-100"));
        c.setXScaleShort(true);
        // Has to stay the last setter. Set earlier, it would be replaced by 10000, from the period
        // of 10 s, when the Y limits or the scale option cause a redraw.
        c.setCharttime(3000); // after the redraws, which set it from the period
        PropertyBag bag;
        c.UserControl_WriteProperties(bag);
        QCOMPARE(bag.values().value(QStringLiteral("Charttime")).toInt(), 3000);

        Velmor_ChartCtl &d = *b.chart;
        QCOMPARE(d.UserControl_ReadProperties(bag), QString());
        QCOMPARE(d.PvCaption(7), QStringLiteral("123.4"));
        QCOMPARE(d.SvCaption(94), QStringLiteral("-5"));
        QCOMPARE(d.StatCaption(3), int16_t(-32768));
        QCOMPARE(d.ChartMaxCh(), int16_t(94));
        QCOMPARE(d.Charttime(), 3000);
        QVERIFY(d.XScaleShort());
        QVERIFY(!d.XScaleLong());
        QCOMPARE(d.XScaleTime(), QStringLiteral("10"));
        QCOMPARE(d.YScaleDivision(), QStringLiteral("5"));
        QCOMPARE(d.YScaleHigh(), QStringLiteral("500"));
        QCOMPARE(d.YScaleLow(), QStringLiteral("-100"));
        // The load runs no setter: no timer interval, no Y limits, no plot inputs, no legend.
        QCOMPARE(d.timChart()->interval(), 1000);
        // The text says 500 but the limit in use is still 400; only the setter carries the text
        // over to the limit.
        QCOMPARE(d.YHigh_now(), int16_t(400));
        QVERIFY(d.pvInput(7).isEmpty());
        QCOMPARE(d.legend()->lblPv(7)->text(), QStringLiteral("xxxxx"));
        QVERIFY(d.legend()->lblName(0)->isHidden());
    }

    // Each row has one value its key cannot take. 40000 and -32769 lie outside the 16-bit range of
    // -32768 to 32767, "maybe" is no truth value, and a list is no text.
    void loadStopsAtBadValue_data() {
        QTest::addColumn<QString>("badKey");
        QTest::addColumn<QVariant>("badValue");
        QTest::newRow("ChartMaxCh text") << "ChartMaxCh" << QVariant(QStringLiteral("abc"));
        QTest::newRow("ChartMaxCh too big") << "ChartMaxCh" << QVariant(40000);
        QTest::newRow("Stat out of range") << "Stat5Caption" << QVariant(-32769);
        QTest::newRow("XScaleLong text") << "XScaleLong" << QVariant(QStringLiteral("maybe"));
        QTest::newRow("text key holding a list") << "Sv3Caption" << QVariant(QStringList{"a", "b"});
    }
    void loadStopsAtBadValue() {
        QFETCH(QString, badKey);
        QFETCH(QVariant, badValue);
        ChartRig rig(false);
        Velmor_ChartCtl &c = *rig.chart;
        c.setCharttime(777); // a prior value the load must leave alone when it stops before it
        // The map sorts its keys, but the load follows an order of its own: Pv2Caption comes
        // before ChartMaxCh, then Charttime, then the other bad keys, and Stat94Caption after
        // them. These three good values show how far a load got.
        QVariantMap values{{QStringLiteral("Pv2Caption"), QStringLiteral("12")},
                           {QStringLiteral("Stat94Caption"), 9},
                           {QStringLiteral("Charttime"), 2000}};
        values.insert(badKey, badValue);
        // What was read before the bad key is kept; a stopped load is not rolled back.
        QCOMPARE(c.UserControl_ReadProperties(PropertyBag(values)), badKey);
        QCOMPARE(c.PvCaption(2), QStringLiteral("12")); // before every bad key
        QCOMPARE(c.StatCaption(94), int16_t(0));        // after every bad key
        // Of the bad keys only ChartMaxCh is read before Charttime, so only there the prior 777
        // survives; in the other rows 2000 has already been loaded.
        QCOMPARE(c.Charttime(), badKey == QStringLiteral("ChartMaxCh") ? 777 : 2000);
    }

    // Stored values need not have the property's own type: a number may be text with blanks around
    // it, a truth value may be the text "False" or the number -1, and a fraction becomes a whole
    // number, 12.4 giving 12.
    void storedValuesOfOtherForms() {
        ChartRig rig(false);
        Velmor_ChartCtl &c = *rig.chart;
        const QVariantMap values{{QStringLiteral("ChartMaxCh"), QStringLiteral(" 94 ")},
                                 {QStringLiteral("XScaleLong"), QStringLiteral("False")},
                                 {QStringLiteral("XScaleShort"), -1},
                                 {QStringLiteral("Stat1Caption"), 12.4}};
        QCOMPARE(c.UserControl_ReadProperties(PropertyBag(values)), QString());
        QCOMPARE(c.ChartMaxCh(), int16_t(94));
        QVERIFY(!c.XScaleLong());
        QVERIFY(c.XScaleShort());
        QCOMPARE(c.StatCaption(1), int16_t(12));
    }

    // Every member of the three families, addressed by its name.
    void familiesByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("family"); // 0 Pv, 1 Sv, 2 Stat
        QTest::addColumn<int>("ch");
        // Seven channels stand for the 95, with one and two digits and both ends of the range.
        // With three families that makes 21 rows, and the mixed-case name is one more.
        for (int ch : {0, 9, 39, 40, 79, 80, 94}) {
            QTest::addRow("Pv%d", ch) << QStringLiteral("Pv%1Caption").arg(ch) << 0 << ch;
            QTest::addRow("Sv%d", ch) << QStringLiteral("Sv%1Caption").arg(ch) << 1 << ch;
            QTest::addRow("Stat%d", ch) << QStringLiteral("Stat%1Caption").arg(ch) << 2 << ch;
        }
        QTest::newRow("any case") << "pV12caption" << 0 << 12;
    }
    // One set by name must do all that the typed setter does: store the caption, feed the plot
    // input of the text families, send exactly one notice with the property's name, and leave
    // other channels alone.
    void familiesByName() {
        QFETCH(QString, name);
        QFETCH(int, family);
        QFETCH(int, ch);
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        QSignalSpy notices(&c, &Velmor_ChartCtl::ChangeNotify);
        const QVariant value = family == 2 ? QVariant(-32768) : QVariant(QStringLiteral("123.4"));
        QVERIFY(c.setPropertyByName(name, value));
        QCOMPARE(notices.size(), 1);
        // Compared without regard to case, because one row spells the name in its own way.
        QCOMPARE(notices.at(0).at(0).toString().compare(name, Qt::CaseInsensitive), 0);
        // A status is a number with no plot input to check, so this family ends here.
        if (family == 2) {
            QCOMPARE(c.propertyByName(name).toInt(), -32768);
            QCOMPARE(c.StatCaption(ch), int16_t(-32768));
            return;
        }
        QCOMPARE(c.propertyByName(name).toString(), QStringLiteral("123.4"));
        QCOMPARE(family == 0 ? c.PvCaption(ch) : c.SvCaption(ch), QStringLiteral("123.4"));
        QCOMPARE(family == 0 ? c.pvInput(ch) : c.svInput(ch), QStringLiteral("123.4"));
        // No other channel changed.
        for (int other : {0, 39, 40, 94})
            if (other != ch)
                QCOMPARE(family == 0 ? c.PvCaption(other) : c.SvCaption(other), QStringLiteral("0"));
    }

    // A channel has a single spelling apart from case: no leading zero, no sign, and a number from
    // 0 to 94. The other rows have a valid name with a value that does not convert; 32768 is one
    // above the highest 16-bit number.
    void unknownNamesAndValues_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("channel 95") << "Pv95Caption" << QVariant(QStringLiteral("1"));
        QTest::newRow("leading zero") << "Sv07Caption" << QVariant(QStringLiteral("1"));
        QTest::newRow("no number") << "StatCaption" << QVariant(1);
        QTest::newRow("negative") << "Pv-1Caption" << QVariant(QStringLiteral("1"));
        QTest::newRow("other name") << "Caption" << QVariant(QStringLiteral("1"));
        QTest::newRow("status not a number") << "Stat3Caption" << QVariant(QStringLiteral("x"));
        QTest::newRow("status too big") << "Stat3Caption" << QVariant(32768);
        QTest::newRow("Charttime not a number") << "Charttime" << QVariant(QStringLiteral("fast"));
        QTest::newRow("Y high not a number") << "YScaleHigh" << QVariant(QStringLiteral("high"));
    }
    void unknownNamesAndValues() {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        ChartRig rig;
        QVERIFY(!rig.chart->setPropertyByName(name, value));
    }

    // The order of the sets is part of the test. Charttime sets the interval directly to 3000, the
    // new period of 10 s leaves it alone, and only the redraw caused by YScaleHigh turns it into
    // 10 * 1000 = 10000.
    void scalarsByName() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        QSignalSpy notices(&c, &Velmor_ChartCtl::ChangeNotify);
        QVERIFY(c.setPropertyByName(u"ChartMaxCh", 94));
        QCOMPARE(c.propertyByName(u"chartmaxch").toInt(), 94);
        QVERIFY(c.setPropertyByName(u"Charttime", 3000));
        QCOMPARE(c.timChart()->interval(), 3000);
        QVERIFY(c.setPropertyByName(u"YScaleDivision", QStringLiteral("5")));
        QCOMPARE(c.propertyByName(u"YScaleDivision").toString(), QStringLiteral("5"));
        QVERIFY(c.setPropertyByName(u"XScaleTime", QStringLiteral("10")));
        QCOMPARE(c.timChart()->interval(), 3000); // a caption until the next scale drawing
        QVERIFY(c.setPropertyByName(u"YScaleHigh", QStringLiteral("300")));
        QCOMPARE(c.YHigh_now(), int16_t(300));
        QCOMPARE(c.timChart()->interval(), 10000); // the redraw took the period
        QVERIFY(c.setPropertyByName(u"XScaleShort", true));
        // The two scale options exclude each other, so setting one by name clears the other.
        QVERIFY(!c.propertyByName(u"XScaleLong").toBool());
        QStringList names;
        for (const QList<QVariant> &n : notices)
            names << n.at(0).toString();
        // Checks only that each name occurs, so further notices or another order do not fail the
        // test.
        for (const char *expected :
             {"ChartMaxCh", "Charttime", "YScaleDivision", "XScaleTime", "YScaleHigh", "XScaleShort"})
            QVERIFY2(names.contains(QLatin1String(expected)), expected);
    }

    // A text that is no 16-bit number: the label shows it; the limit, notice and redraw are left out.
    void yScaleHighNotANumber() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        QSignalSpy notices(&c, &Velmor_ChartCtl::ChangeNotify);
        // 40000 is above 32767, so the set returns false. That does not mean nothing changed: the
        // label keeps the new text while the plot goes on with the limit of 400.
        QVERIFY(!c.setYScaleHigh(QStringLiteral("40000")));
        QCOMPARE(c.YScaleHigh(), QStringLiteral("40000"));
        QCOMPARE(c.YHigh_now(), int16_t(400));
        QCOMPARE(notices.size(), 0);
    }

    // Every set notifies, also with an unchanged text.
    void sameTextTwiceNotifiesTwice() {
        ChartRig rig;
        QSignalSpy notices(rig.chart.get(), &Velmor_ChartCtl::ChangeNotify);
        rig.chart->setSvCaption(5, QStringLiteral("1"));
        rig.chart->setSvCaption(5, QStringLiteral("1"));
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices.at(1).at(0).toString(), QStringLiteral("Sv5Caption"));
    }

    // Uses real button clicks instead of the property setters. Each click also writes the choice
    // to record entry 96, 0 for short and 1 for long, without a plot being started.
    void optionButtonsStayExclusive() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        c.scalePanel()->optShort->click();
        QVERIFY(c.XScaleShort());
        QVERIFY(!c.XScaleLong());
        c.scalePanel()->optShort->click(); // a click on the selected option keeps it
        QVERIFY(c.XScaleShort());
        QCOMPARE(rig.record(ChartTrace::Pv, 96), 0);
        c.scalePanel()->optLong->click();
        QVERIFY(c.XScaleLong());
        QVERIFY(!c.XScaleShort());
        QCOMPARE(rig.record(ChartTrace::Sv, 96), 1);
    }
};

// Provides main() and the application object; the moc output has to follow the class, which is
// defined in this .cpp file.
QTEST_MAIN(TstChartProps)
#include "tst_chartprops.moc"
