/*
 * Tests the digit register behind the numeric entries, without any widgets. Each row replays a
 * string of keys on a new register and compares four readings: the raw text, the number, and the
 * shown text with and without tenths. The raw text starts with a sign column, a blank for plus or
 * a minus, followed by up to four digits.
 */
#include "EntryRegister.h"

#include <QtTest>

using namespace zdk;

class TstEntryRegister : public QObject {
    Q_OBJECT
private slots:
    // keys: digits, "n" negate, "c" clear, separated by blanks.
    void sequences_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("shownTenths");
        // An untouched register has an empty text, yet in tenths it shows "0.0".
        QTest::newRow("nothing") << ""
                                 << "" << 0 << ""
                                 << "0.0";
        QTest::newRow("one digit") << "5"
                                   << " 5" << 5 << " 5"
                                   << "0.5";
        QTest::newRow("leading zeros vanish") << "0 0 7"
                                              << " 7" << 7 << " 7"
                                              << "0.7";
        QTest::newRow("zero") << "0"
                              << " 0" << 0 << " 0"
                              << "0.0";
        // The fifth digit is dropped; the earlier ones do not shift out to make room.
        QTest::newRow("fifth digit ignored") << "1 2 3 4 5"
                                             << " 1234" << 1234 << " 1234"
                                             << "123.4";
        QTest::newRow("tenths") << "1 2 3"
                                << " 123" << 123 << " 123"
                                << "12.3";
        QTest::newRow("negated after digits") << "5 0 n"
                                              << "-50" << -50 << "-50"
                                              << "-5.0";
        QTest::newRow("negated twice") << "5 0 n n"
                                       << " 50" << 50 << " 50"
                                       << "5.0";
        QTest::newRow("digit after negation") << "1 2 n 3"
                                              << "-123" << -123 << "-123"
                                              << "-12.3";
        // Negating an empty register makes it non-empty: it holds "-0", whose value is 0. A digit
        // entered next replaces that zero, as the following row shows.
        QTest::newRow("sign on empty is zero") << "n"
                                               << "-0" << 0 << "-0"
                                               << "-0.0";
        QTest::newRow("sign first then digits") << "n 5"
                                                << "-5" << -5 << "-5"
                                                << "-0.5";
        // A second negation gives " 0" and does not return to the empty state.
        QTest::newRow("sign twice on empty") << "n n"
                                             << " 0" << 0 << " 0"
                                             << "0.0";
        QTest::newRow("four digits negative") << "9 9 9 9 9 n"
                                              << "-9999" << -9999 << "-9999"
                                              << "-999.9";
        // The sign does not use up a digit place, so a negative entry also takes four digits.
        QTest::newRow("negative keeps four digits") << "n 1 2 3 4 5"
                                                    << "-1234" << -1234 << "-1234"
                                                    << "-123.4";
        QTest::newRow("clear") << "1 2 c"
                               << "" << 0 << ""
                               << "0.0";
        QTest::newRow("clear then digit") << "1 2 c 3"
                                          << " 3" << 3 << " 3"
                                          << "0.3";
    }
    void sequences() {
        QFETCH(QString, keys);
        EntryRegister reg;
        // Skipping empty parts makes the "nothing" row run no key at all.
        for (const QString &k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (k == QLatin1String("n"))
                reg.negate();
            else if (k == QLatin1String("c"))
                reg.clear();
            else
                reg.appendDigit(k.toInt());
        }
        QTEST(reg.text(), "text");
        QTEST(reg.value(), "value");
        QTEST(reg.shownText(false), "shown");
        // Tenths affect only the display: 123 is shown as "12.3" while value() stays 123.
        QTEST(reg.shownText(true), "shownTenths");
        // Emptiness follows the text and not the number: after "0" the value is 0, but the
        // register is not empty.
        QCOMPARE(reg.isEmpty(), reg.text().isEmpty());
    }
};

// The guiless variant creates no GUI application, which suffices because the register is plain
// data.
QTEST_GUILESS_MAIN(TstEntryRegister)
#include "tst_entryregister.moc"
