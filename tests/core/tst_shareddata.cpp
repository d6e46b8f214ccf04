/*
 * Checks the core's shared building blocks without a window: the four-digit hexadecimal coding of
 * 16-bit values, the table of item codes, the reply time-out choices, the start values of a fresh
 * SharedTables and the settings store's handling of names. A slot ending in _data fills rows, and
 * Qt Test runs the slot of the same name without that ending once per row, which fetches its
 * columns by name. The slots share no state, as each builds what it needs.
 */
#include "SettingsStore.h"
#include "SharedData.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace zdk;

class TstSharedData : public QObject {
    Q_OBJECT
private slots:
    void hexCoding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << "0000" << 0;
        QTest::newRow("minus one") << "FFFF" << -1;
        QTest::newRow("lowest") << "8000" << -32768;
        QTest::newRow("highest") << "7FFF" << 32767;
        // 0x8805 is 34821, above the int16_t maximum of 32767, so the cast wraps it to 34821 -
        // 65536 = -30715. A status with its top bit set is thus a negative number.
        QTest::newRow("status with read-again bit") << "8805" << int(int16_t(0x8805));
    }
    void hexCoding() {
        QFETCH(QString, text);
        QFETCH(int, value);
        int16_t v = 0;
        QVERIFY(parseHex4(text, v));
        QCOMPARE(int(v), value);
        QCOMPARE(hex4(int16_t(value)), text);
        // Reading takes either case, while hex4 above must give upper case, since its result is
        // compared with the row's text as written.
        QVERIFY(parseHex4(text.toLower(), v));
        QCOMPARE(int(v), value);
    }
    void hexRejectsNonHex_data() {
        QTest::addColumn<QString>("text");
        // The last three have the right length, so a length check alone would let them through;
        // general number parsing such as QString::toInt accepts a leading blank or sign.
        for (const char *t : {"", "123", "12345", "12G4", " 123", "-001", "+001"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void hexRejectsNonHex() {
        QFETCH(QString, text);
        // 77 is a marker: a refused text must leave the caller's variable as it was.
        int16_t v = 77;
        QVERIFY(!parseHex4(text, v));
        QCOMPARE(int(v), 77);
    }
    void itemTable() {
        QCOMPARE(QString::fromLatin1(kParaCodeTable[ItemPV]), QStringLiteral("0080"));
        QCOMPARE(QString::fromLatin1(kParaCodeTable[ItemModel]), QStringLiteral("FB9C"));
        QCOMPARE(QString::fromLatin1(kParaCodeTable[ItemATBias]), QStringLiteral("0047"));
        QCOMPARE(QString::fromLatin1(kParaCodeTable[ItemReRead]), QStringLiteral("0070"));
        QCOMPARE(timeoutMs(1), 100);
        QCOMPARE(timeoutMs(10), 1000);
        QCOMPARE(timeoutMs(11), 1500);
        QCOMPARE(timeoutMs(14), 4000);
        QCOMPARE(timeoutMs(0), 0);
        QCOMPARE(timeoutMs(15), 0);
    }
    // Every item code's parameter code on the link, as the instruments know them.
    void parameterCodes_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("code");
        // The position in this list is the item number, so the order matters and there must be an
        // entry for each item up to kReReadItem.
        const char *codes[] = {"0080", "0081", "0083", "0085", "00A0", "00A1", "00A2", "FB9C", "FBA0", "FBA2",
                               "0001", "0003", "0004", "0006", "0007", "0008", "000B", "0010", "0011", "0012",
                               "0013", "0014", "0015", "001B", "001C", "001D", "001E", "0023", "0025", "0029",
                               "0033", "0034", "0037", "0040", "0044", "0045", "0046", "0047", "0070"};
        for (int item = 0; item <= kReReadItem; ++item)
            QTest::addRow("item %d", item) << item << QString::fromLatin1(codes[item]);
    }
    void parameterCodes() {
        QFETCH(int, item);
        QFETCH(QString, code);
        QCOMPARE(QString::fromLatin1(kParaCodeTable[item]), code);
    }
    void parameterCodeTableShape() {
        QCOMPARE(int(kParaCodeTable.size()), 40);
        QVERIFY(QString::fromLatin1(kParaCodeTable[39]).isEmpty());
        // The instrument reads the codes as four upper-case hexadecimal digits.
        for (int item = 0; item <= kReReadItem; ++item) {
            int16_t v = 0;
            const QString code = QString::fromLatin1(kParaCodeTable[item]);
            // parseHex4 also accepts lower case, so the upper-case rule needs its own comparison.
            QVERIFY2(parseHex4(code, v) && code == code.toUpper(), qPrintable(code));
        }
    }

    void timeouts_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("ms");
        // Choices count from 1 and the array from 0: choice 11 reads ms[10], which is 1500.
        const int ms[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1500, 2000, 3000, 4000};
        for (int n = 1; n <= 14; ++n)
            QTest::addRow("choice %d", n) << n << ms[n - 1];
        for (int n : {-1, 0, 15, 32767})
            QTest::addRow("invalid %d", n) << n << 0;
    }
    void timeouts() {
        QFETCH(int, choice);
        QFETCH(int, ms);
        QCOMPARE(timeoutMs(choice), ms);
        // 0 ms doubles as the mark of an invalid choice, so both functions must agree on the range
        // 1 to 14.
        QCOMPARE(validTimeoutNo(choice), ms != 0);
    }

    // The tables start at zero except the fields with a start value of their own.
    void startValues() {
        const auto t = std::make_unique<SharedTables>();
        QCOMPARE(int(t->Set_item), 10);
        QCOMPARE(int(t->Timeout_no), 2);
        QCOMPARE(t->Alm1_color, 255);
        QCOMPARE(t->Alm2_color, 255);
        QCOMPARE(int(t->Hist_row), 1);
        for (int ch = 0; ch < kChannels; ++ch) {
            for (int item = 0; item < kParaColumns; ++item)
                QCOMPARE(int(t->Para_data[ch][item]), 0);
            // The braced list needs one common pointer type, so a table of another element type or
            // size cannot join this loop.
            for (const auto *table : {&t->PV_data, &t->MV_data, &t->Stat_data, &t->Model_data, &t->Opt2_data,
                                      &t->NotConnect_flag, &t->CommErr_flag, &t->AT_latch})
                QCOMPARE(int((*table)[ch]), 0);
        }
        for (int16_t v : t->Batch_data)
            QCOMPARE(int(v), 0);
        for (const HistLine &row : t->Hist_data)
            QVERIFY(row.Date.isEmpty() && row.Time.isEmpty() && row.Channel.isEmpty() && row.Contents.isEmpty());
        QCOMPARE(int(t->Comm_state), 0);
        QCOMPARE(int(t->Set_decimal), 0);
        QCOMPARE(int(t->Demo_flag), 0);
    }

    void settingsNamesIgnoreCase() {
        QTemporaryDir dir;
        const QString file = dir.filePath("store.ini");
        {
            // The inner block destroys this store before the second one opens the file, so the
            // value read below has to come from disk.
            SettingsStore st(file);
            QCOMPARE(st.get("Port", "COM1"), QStringLiteral("COM1"));
            st.set("Log_Filename", "a.csv");
            st.set("log_Filename", "b.csv"); // same value, other case
            QCOMPARE(st.get("LOG_FILENAME"), QStringLiteral("b.csv"));
            // Still one name: the two spellings share an entry, and asking for "Port" with a
            // default did not add it.
            QCOMPARE(st.names().size(), 1);
        }
        SettingsStore again(file);
        QCOMPARE(again.get("log_filename"), QStringLiteral("b.csv"));
    }
};

QTEST_GUILESS_MAIN(TstSharedData)
#include "tst_shareddata.moc"
