// The pieces the display controls are built from: number texts, the twips scale and the
// stored property set.
#include "ControlText.h"
#include "PropertyBag.h"
#include "TwipsScale.h"

#include <QtTest>

using namespace zdk;

// Checks the helpers beneath the controls: reading a number from the front of a text, writing
// numbers as text, turning twips into pixels and keeping property values that differ from their
// defaults. The text checks come in pairs: Qt Test runs the method once for each row of its _data
// slot, and QFETCH takes the columns by name, so names and types must match addColumn. The scale
// and property checks build their own objects, and no state passes between slots.
class TstControlParts : public QObject {
    Q_OBJECT
private slots:
    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("integer") << "100" << 100.0;
        QTest::newRow("tenths") << "-199.9" << -199.9;
        QTest::newRow("blanks and plus") << "  +12.5" << 12.5;
        QTest::newRow("trailing text") << "12.5 deg.C" << 12.5;
        QTest::newRow("exponent") << "1.5e2x" << 150.0;
        // An e without digits after it does not belong to the number, so the 7 read before it
        // stands.
        QTest::newRow("incomplete exponent") << "7e" << 7.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("dashes") << "----" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("word first") << "Ch 12" << 0.0;
    }
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(zdk::leadingNumber(text), number);
    }

    void fixedText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 12.4 << 0 << "12";
        QTest::newRow("tenths") << 12.34 << 1 << "12.3";
        QTest::newRow("below one") << 0.5 << 1 << "0.5";
        QTest::newRow("negative") << -0.5 << 2 << "-0.50";
        // At one decimal -0.04 rounds to zero, and the minus sign has to go with it.
        QTest::newRow("no negative zero") << -0.04 << 1 << "0.0";
        QTest::newRow("no digit grouping") << 32767.0 << 1 << "32767.0";
    }
    void fixedText() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(zdk::fixedText(value, decimals), text);
    }

    void floatText_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integral") << 100.0f << "100";
        QTest::newRow("negative integral") << -200.0f << "-200";
        QTest::newRow("fraction") << 12.5f << "12.5";
        // A float cannot hold -0.1 exactly; written with the digits of a double it would show as
        // -0.10000000149, so the text must stop at float precision.
        QTest::newRow("tenth") << -0.1f << "-0.1";
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("large") << 12345678.0f << "12345678";
    }
    void floatText() {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(zdk::floatText(value), text);
    }

    void twipsScale() {
        const TwipsScale s(15, 15);
        QCOMPARE(s.x(240), 16);
        QCOMPARE(s.y(2202), 147);
        // Edges are rounded on their own: parts that meet in twips meet in pixels.
        const QRect a = s.rect(QRectF(30, 400, 400, 1000));
        // The shared edge 1400 / 15 = 93.33 becomes pixel 93 in both rectangles. Rounding the
        // height of a instead would give 27 + 67 = 94, one row too far into b.
        const QRect b = s.rect(QRectF(30, 1400, 400, 500));
        QCOMPARE(a.bottom() + 1, b.top());
        // 66.67 goes up to 67, while the exact 300 / 15 = 20 below must not gain a pixel.
        QCOMPARE(s.ceilX(1000), 67);
        QCOMPARE(s.ceilY(300), 20);
        QCOMPARE(TwipsScale(15, 15).widthTwips(40), 600.0);
    }

    void propertyBag() {
        PropertyBag bag;
        bag.writeFloat("f", 1.5f, 0);
        bag.writeInt("i", 7, 7); // equal to its default: not stored
        bag.writeBool("b", true, false);
        bag.writeText("t", "x", "");
        // QVariantMap keeps its keys sorted, so the order is alphabetical and not that of the
        // writes.
        QCOMPARE(bag.values().keys(), (QStringList{"b", "f", "t"}));
        QCOMPARE(bag.readFloat("f", 0), 1.5f);
        QCOMPARE(bag.readInt("i", 7, 0, 10), 7);
        QCOMPARE(bag.readBool("b", false), true);
        QCOMPARE(bag.readText("t", ""), QStringLiteral("x"));
        // Writing the default again removes a value stored before.
        bag.writeFloat("f", 0, 0);
        QVERIFY(!bag.contains("f"));

        const PropertyBag odd(
            QVariantMap{{"n", "12"}, {"big", 1000}, {"bad", "x1"}, {"no", "0"}, {"yes", -1}});
        QCOMPARE(odd.readInt("n", 0, 0, 100), 12);
        // A number outside the range gives the default 5; it is not cut to the limit 255.
        QCOMPARE(odd.readInt("big", 5, 0, 255), 5);
        QCOMPARE(odd.readFloat("bad", 2.5f), 2.5f);
        QCOMPARE(odd.readBool("no", true), false);
        QCOMPARE(odd.readBool("yes", false), true);
        QCOMPARE(odd.readBool("bad", true), true);
    }
};

QTEST_MAIN(TstControlParts)
#include "tst_controlparts.moc"
