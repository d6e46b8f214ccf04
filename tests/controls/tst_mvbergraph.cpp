// The output bar: bar length over the fixed scale, colours, the kept-only properties and
// the stored property set.
#include "BgrColor.h"
#include "ControlsProbe.h"
#include "MV_BerGraph.h"
#include "PropertyBag.h"
#include "TwipsScale.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace zdk;
using namespace zdk::test;

namespace {

// Checks the output bar both by its reported values and by the pixels it paints. Shown puts a bar
// on the screen and turns an output value into the pixel to look at; slots that need only
// properties or geometry use a plain MV_BerGraph. ChangeNotify is followed with a QSignalSpy,
// whose property names names() lists in order, and repaints are counted with a PaintCounter. Each
// slot builds its own bar, so none depends on another having run.
struct Shown {
    Shown() {
        bar = std::make_unique<MV_BerGraph>();
        showOnScreen(bar.get());
    }
    // A pixel inside the frame at the given output (tenths of a percent), halfway down the bar.
    QPoint at(int tenths) const {
        const TwipsScale s(bar.get());
        // The scale starts at -50 and a tenth is 2 twips wide, so 0 lies 100 twips and 500 lies
        // 1100 twips right of the frame's edge.
        const double x = MV_BerGraph::kFrameLeft + (tenths + 50) * 2.0;
        return QPoint(s.x(x), s.y(MV_BerGraph::kBarTop + MV_BerGraph::kBarHeight / 2));
    }
    QColor colour(int tenths) const { return pixel(*bar, at(tenths)); }
    std::unique_ptr<MV_BerGraph> bar;
};

// Takes the first argument of each recorded signal, in the order of sending, so comparing the list
// checks the sequence as well as the names.
QStringList names(const QSignalSpy &spy) {
    QStringList out;
    for (const auto &args : spy)
        out << args.at(0).toString();
    return out;
}

} // namespace

class TstMvBerGraph : public QObject {
    Q_OBJECT
private slots:
    void newBar() {
        MV_BerGraph bar;
        QCOMPARE(bar.BackColor(), 0);
        QCOMPARE(bar.ForeColor(), 0);
        QCOMPARE(bar.Enabled(), false);
        QVERIFY(bar.isEnabled()); // the kept flag does not disable the widget
        QCOMPARE(bar.BackStyle(), qint16(0));
        QCOMPARE(bar.BorderStyle(), qint16(0));
        QCOMPARE(bar.MaxValue(), qint16(1050));
        QCOMPARE(bar.MinValue(), qint16(-50));
        QCOMPARE(bar.MvValue(), qint16(0));
        QCOMPARE(bar.MvColor().toInt(), 0xFF0000);
        QCOMPARE(bar.valueText(), QStringLiteral("0"));
        // Value 0 already has a bar of (0 + 50) * 2 = 100 twips, because the scale begins at -50.
        QCOMPARE(bar.barRect(), QRectF(240, 120, 100, 370));
        QCOMPARE(bar.barColor(), 0xFF0000);
        // The host may address a property by its name.
        QVERIFY(bar.setProperty("MvValue", 500));
        QCOMPARE(bar.barRect().width(), 1100.0);
    }

    void barWidth_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("width");
        QTest::newRow("-5.0 %") << -50 << 0.0;
        QTest::newRow("0.0 %") << 0 << 100.0;
        QTest::newRow("50.0 %") << 500 << 1100.0;
        QTest::newRow("100.0 %") << 1000 << 2100.0;
        QTest::newRow("105.0 %") << 1050 << 2200.0;
        // The length is held to the scale: -300 counts as -50 and gives 0, and 2000 counts as 1050
        // and gives 2200.
        QTest::newRow("below the scale") << -300 << 0.0;
        QTest::newRow("above the scale") << 2000 << 2200.0;
    }
    void barWidth() {
        QFETCH(int, value);
        QFETCH(double, width);
        Shown s;
        s.bar->setMvValue(qint16(value));
        // The text is not held to the scale: for -300 the bar is empty but the text still reads
        // -300.
        QCOMPARE(s.bar->valueText(), QString::number(value));
        QCOMPARE(s.bar->barRect().width(), width);
        QCOMPARE(s.bar->barRect().left(), 240.0);
        // On screen: blue up to the value, not blue beyond it (inside the frame).
        const QColor blue = colorFromBgr(0xFF0000);
        // The samples lie 25 tenths, or 50 twips, to either side of the bar's end, clear of the
        // rounded edge. The two conditions drop a sample that would fall outside the frame: at -50
        // the left one would be at -75, at 1050 the right one at 1075.
        const int shown = qBound(-50, value, 1050);
        if (shown > -25)
            QCOMPARE(s.colour(shown - 25), blue);
        if (shown < 1025)
            QVERIFY(s.colour(shown + 25) != blue);
    }

    void colour_data() {
        QTest::addColumn<QVariant>("colour");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("bgr");
        QTest::newRow("integer red") << QVariant(0x0000FF) << true << 0x0000FF;
        QTest::newRow("decimal text") << QVariant(QStringLiteral("65280")) << true << 0x00FF00;
        QTest::newRow("hexadecimal text") << QVariant(QStringLiteral("&H00C000")) << true << 0x00C000;
        QTest::newRow("double") << QVariant(255.0) << true << 0x0000FF;
        // Colours are stored with blue in the high byte and red in the low one, so the red part
        // 0x12 ends up last.
        QTest::newRow("QColor") << QVariant(QColor(0x12, 0x34, 0x56)) << true << 0x563412;
        // A refused colour leaves the bar in its initial blue, so the rejected rows expect
        // 0xFF0000.
        QTest::newRow("not a number") << QVariant(QStringLiteral("blue")) << false << 0xFF0000;
        QTest::newRow("empty") << QVariant() << false << 0xFF0000;
        // 1e12 does not fit into a 32-bit colour number.
        QTest::newRow("too large") << QVariant(1e12) << false << 0xFF0000;
    }
    void colour() {
        QFETCH(QVariant, colour);
        QFETCH(bool, accepted);
        QFETCH(int, bgr);
        Shown s;
        // With the value at 500 the pixel sampled at 250 lies well inside the bar.
        s.bar->setMvValue(500);
        QSignalSpy notices(s.bar.get(), &MV_BerGraph::ChangeNotify);
        QCOMPARE(s.bar->setMvColor(colour), accepted);
        QCOMPARE(s.bar->barColor(), bgr);
        QCOMPARE(s.colour(250), colorFromBgr(bgr));
        // A refused colour must not send a notice either.
        QCOMPARE(names(notices), accepted ? QStringList{"MvColor"} : QStringList{});
        // MvColor() gives back what was handed in, such as the hexadecimal text, while barColor()
        // holds the number made from it.
        if (accepted)
            QCOMPARE(s.bar->MvColor(), colour);
    }

    void keptPropertiesChangeNothingOnScreen() {
        Shown s;
        s.bar->setMvValue(700);
        // Lets the repaint for 700 happen now; otherwise it would be counted against the setters
        // below.
        QApplication::processEvents();
        const QImage before = s.bar->grab().toImage();
        QSignalSpy notices(s.bar.get(), &MV_BerGraph::ChangeNotify);
        PaintCounter paints(s.bar.get());
        QFont big = s.bar->font();
        big.setPointSize(30);
        // These limits are kept but do not rescale the bar, which goes on running from -50 to
        // 1050.
        s.bar->setMinValue(0);
        s.bar->setMaxValue(2000);
        s.bar->setBackColor(0x00FFFF);
        s.bar->setForeColor(0xFFFFFF);
        s.bar->setEnabledProperty(true);
        s.bar->setFontProperty(big);
        s.bar->setBackStyle(1);
        s.bar->setBorderStyle(1);
        s.bar->Refresh();
        // The count comes before grab(), because grab() renders the widget itself.
        QCOMPARE(paintsAfter(paints), 0);
        QCOMPARE(s.bar->grab().toImage(), before);
        // Each setter sends one notice under its property's name, and Refresh() adds none.
        QCOMPARE(names(notices), (QStringList{"MinValue", "MaxValue", "BackColor", "ForeColor", "Enabled",
                                              "Font", "BackStyle", "BorderStyle"}));
        QCOMPARE(s.bar->Font(), big);
        QCOMPARE(s.bar->MaxValue(), qint16(2000));
    }

    void sameValueDoesNotRepaint() {
        Shown s;
        s.bar->setMvColor(0xFF0000);
        s.bar->setMvValue(420);
        PaintCounter paints(s.bar.get());
        // Uses up the repaint caused by 420, so that the next count covers only the repeated
        // values.
        paintsAfter(paints);
        QSignalSpy notices(s.bar.get(), &MV_BerGraph::ChangeNotify);
        s.bar->setMvColor(0xFF0000);
        s.bar->setMvValue(420);
        QCOMPARE(paintsAfter(paints), 0);
        // Setting an unchanged value skips the repaint but still sends its notice.
        QCOMPARE(names(notices), (QStringList{"MvColor", "MvValue"}));
        s.bar->setMvValue(421);
        QVERIFY(paintsAfter(paints) > 0);
    }

    // Loading fills the properties without applying them to the drawing: the value reads 600, yet
    // the bar stays a blue piece 15 twips wide until a setter runs.
    void loadedBarShowsDesignBar() {
        MV_BerGraph bar;
        bar.ReadProperties(PropertyBag(
            QVariantMap{{QStringLiteral("MvValue"), 600}, {QStringLiteral("MvColor"), 0x0000FF}}));
        QCOMPARE(bar.MvValue(), qint16(600));
        QCOMPARE(bar.MvValue(), qint16(600)); // reading moves nothing
        QCOMPARE(bar.barRect(), QRectF(241, 121, 15, 370));
        QCOMPARE(bar.barColor(), 0xFF0000);
        bar.setMvValue(0);
        QCOMPARE(bar.barRect().width(), 100.0);
        // Setting the loaded colour again, though it is the same, is what brings it to the bar.
        bar.setMvColor(bar.MvColor());
        QCOMPARE(bar.barColor(), 0x0000FF);
    }

    void storedSet() {
        // A new bar stores nothing: every value is its default.
        MV_BerGraph fresh;
        PropertyBag empty;
        fresh.WriteProperties(empty);
        // On failure the message lists the keys that were stored.
        QVERIFY2(empty.isEmpty(), qPrintable(empty.values().keys().join(',')));

        MV_BerGraph bar;
        // Every property below gets a value other than its default, since a default is left out of
        // the bag and the count of 10 would not be reached.
        QFont f = bar.font();
        f.setBold(true);
        f.setPointSize(14);
        bar.setBackColor(0x102030);
        bar.setForeColor(-1);
        bar.setEnabledProperty(true);
        bar.setFontProperty(f);
        bar.setBackStyle(1);
        bar.setBorderStyle(2);
        bar.setMaxValue(1000);
        bar.setMinValue(0);
        bar.setMvValue(-7);
        bar.setMvColor(QStringLiteral("&H00C000"));
        PropertyBag bag;
        bar.WriteProperties(bag);
        QCOMPARE(bag.values().size(), 10);

        MV_BerGraph back;
        back.ReadProperties(bag);
        QCOMPARE(back.BackColor(), 0x102030);
        QCOMPARE(back.ForeColor(), -1);
        QCOMPARE(back.Enabled(), true);
        QCOMPARE(back.Font(), f);
        QCOMPARE(back.BackStyle(), qint16(1));
        QCOMPARE(back.BorderStyle(), qint16(2));
        QCOMPARE(back.MaxValue(), qint16(1000));
        QCOMPARE(back.MinValue(), qint16(0));
        QCOMPARE(back.MvValue(), qint16(-7));
        // The colour was set as text, so it is compared as the number colorValue() makes of it.
        int32_t bgr = 0;
        QVERIFY(MV_BerGraph::colorValue(back.MvColor(), bgr));
        QCOMPARE(bgr, 0x00C000);

        // Values that do not fit their type fall back to their defaults.
        MV_BerGraph odd;
        // 40000 exceeds the qint16 maximum of 32767; it must give the default 0 and not wrap to
        // -25536.
        odd.ReadProperties(PropertyBag(QVariantMap{{QStringLiteral("MvValue"), 40000},
                                                   {QStringLiteral("Enabled"), QStringLiteral("maybe")},
                                                   {QStringLiteral("Font"), QStringLiteral("")},
                                                   {QStringLiteral("MvColor"), QStringLiteral("red")}}));
        QCOMPARE(odd.MvValue(), qint16(0));
        QCOMPARE(odd.Enabled(), false);
        // When the stored font cannot be used, the property falls back to the widget's own font.
        QCOMPARE(odd.Font(), odd.font());
        QCOMPARE(odd.MvColor().toInt(), 0xFF0000);
    }
};

QTEST_MAIN(TstMvBerGraph)
#include "tst_mvbergraph.moc"
