#include "SettingsStore.h"
#include "SharedData.h"

#include <QTemporaryDir>
#include <QtTest>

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
        QTest::newRow("status with read-again bit") << "8805" << int(int16_t(0x8805));
    }
    void hexCoding() {
        QFETCH(QString, text);
        QFETCH(int, value);
        int16_t v = 0;
        QVERIFY(parseHex4(text, v));
        QCOMPARE(int(v), value);
        QCOMPARE(hex4(int16_t(value)), text);
        QVERIFY(parseHex4(text.toLower(), v));
        QCOMPARE(int(v), value);
    }
    void hexRejectsNonHex_data() {
        QTest::addColumn<QString>("text");
        for (const char *t : {"", "123", "12345", "12G4", " 123", "-001", "+001"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void hexRejectsNonHex() {
        QFETCH(QString, text);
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
    void settingsNamesIgnoreCase() {
        QTemporaryDir dir;
        const QString file = dir.filePath("store.ini");
        {
            SettingsStore st(file);
            QCOMPARE(st.get("Port", "COM1"), QStringLiteral("COM1"));
            st.set("Log_Filename", "a.csv");
            st.set("log_Filename", "b.csv"); // same value, other case
            QCOMPARE(st.get("LOG_FILENAME"), QStringLiteral("b.csv"));
            QCOMPARE(st.names().size(), 1);
        }
        SettingsStore again(file);
        QCOMPARE(again.get("log_filename"), QStringLiteral("b.csv"));
    }
};

QTEST_GUILESS_MAIN(TstSharedData)
#include "tst_shareddata.moc"
