// The chart settings files ZDKCHART1.DAT / ZDKCHART2.DAT, byte for byte: the record layout of
// a new file, single-record writes, shared writes, and files that are short, missing or
// cannot be opened.
#include "ChartFiles.h"
#include "ChartRecords.h"
#include "ChartTestUtil.h"
#include "FullDisk.h"

#include <QtTest>

using namespace zdk;
using namespace zdk::test;

// Runs ChartFiles against real files in a temporary folder and compares what lands on disk byte
// for byte. Tests that touch the disk build their own ChartFolder, so they share no state and can
// run in any order. Data goes in through writeAll as a whole image of 199 records, or through
// writeRecords and writeShared as a few numbered records, and comes back through readAll or as raw
// bytes. recordEncoding pins the encoder to literal bytes, which lets other tests build their
// expected files with encodeChartRecords. chartSetSanitize works on a ChartSet in memory and needs
// no file.
class TstChartFiles : public QObject {
    Q_OBJECT
private slots:
    void fileNames() {
        ChartFolder f;
        QCOMPARE(QFileInfo(f.path(ChartTrace::Pv)).fileName(), QStringLiteral("ZDKCHART1.DAT"));
        QCOMPARE(QFileInfo(f.path(ChartTrace::Sv)).fileName(), QStringLiteral("ZDKCHART2.DAT"));
        QVERIFY(QFileInfo(f.path(ChartTrace::Pv)).isAbsolute());
    }

    // A new file, byte by byte.
    void defaultFileLayout() {
        ChartFolder f;
        QVERIFY(f.files.writeAll(ChartTrace::Pv, defaultChartRecords()));
        const QByteArray b = f.bytes(ChartTrace::Pv);
        // 199 records of 4 bytes each make 796 bytes; there is no header before record 1.
        QCOMPARE(b.size(), 796);
        // Colour of channel index 0: &H000000FF little-endian.
        QCOMPARE(recordBytes(b, 1), QByteArray::fromHex("ff000000"));
        // Channel index 41 takes palette entry 1, 94 entry 14.
        QCOMPARE(recordValue(b, 42), 0x000080FF);
        // A colour's record number is the channel index plus 1, so record 95 belongs to index 94,
        // and 94 mod 40 gives palette entry 14.
        QCOMPARE(recordValue(b, 95), 0x00C000C0);
        QCOMPARE(recordValue(b, 81), recordValue(b, 1)); // channels 0, 40, 80 share a colour
        QCOMPARE(recordBytes(b, 96), QByteArray::fromHex("01000000"));
        QCOMPARE(recordBytes(b, 97), QByteArray::fromHex("05000000"));
        QCOMPARE(recordBytes(b, 98), QByteArray::fromHex("90010000")); // 400
        QCOMPARE(recordBytes(b, 99), QByteArray::fromHex("00000000"));
        // One selection flag per channel, 95 in all, with every trace selected in a new file.
        // Comparing the 4 bytes also covers the upper two, which recordValue ignores from record
        // 100 on.
        for (int r = 100; r <= 194; ++r)
            QCOMPARE(recordBytes(b, r), QByteArray::fromHex("01000000"));
        QCOMPARE(recordBytes(b, 195), QByteArray::fromHex("00000000"));
        QCOMPARE(recordBytes(b, 196), QByteArray::fromHex("00000000"));
        QCOMPARE(recordBytes(b, 197), QByteArray::fromHex("00000000"));
        QCOMPARE(recordBytes(b, 198), QByteArray::fromHex("01000000"));
        QCOMPARE(recordBytes(b, 199), QByteArray::fromHex("04000000"));
    }

    void recordEncoding_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("colour") << 5 << 0x00C0FFEE << QByteArray::fromHex("eeffc000");
        // Records up to 99 use all 32 bits, so the sign fills the upper bytes: -300 is FFFFFED4,
        // stored as d4 fe ff ff.
        QTest::newRow("negative Y low") << 99 << -300 << QByteArray::fromHex("d4feffff");
        QTest::newRow("16-bit flag") << 150 << 1 << QByteArray::fromHex("01000000");
        // From record 100 on only the lower 16 bits carry the value. Reading these bytes as 32
        // bits would give 65534 instead of -2.
        QTest::newRow("16-bit negative: upper bytes stay 0") << 197 << -2 << QByteArray::fromHex("feff0000");
    }
    void recordEncoding() {
        QFETCH(int, record);
        QFETCH(int, value);
        QFETCH(QByteArray, bytes);
        // Both directions are checked against the same literal bytes, so an error made alike in
        // encoding and decoding cannot cancel out.
        QCOMPARE(encodeChartRecord(record, value), bytes);
        QCOMPARE(decodeChartRecord(record, bytes.constData()), value);
    }

    // A record write changes exactly its 4 bytes.
    void singleRecordWrite() {
        ChartFolder f;
        QVERIFY(f.files.writeAll(ChartTrace::Sv, defaultChartRecords()));
        const QByteArray before = f.bytes(ChartTrace::Sv);
        QVERIFY(f.files.writeRecords(ChartTrace::Sv, {{86, 0x00123456}}));
        QByteArray expected = before;
        // Record 86 starts at byte 85 * 4 = 340, and 00123456 is stored with its lowest byte
        // first.
        expected.replace(85 * 4, 4, QByteArray::fromHex("56341200"));
        QCOMPARE(f.bytes(ChartTrace::Sv), expected);
        // Writing the SV file must not create the PV file as a side effect.
        QVERIFY(!QFile::exists(f.path(ChartTrace::Pv)));
    }

    void sharedWriteGoesToBothFiles() {
        ChartFolder f;
        QVERIFY(f.files.writeAll(ChartTrace::Pv, defaultChartRecords()));
        QVERIFY(f.files.writeAll(ChartTrace::Sv, defaultChartRecords()));
        // The three records lie on both sides of the format change: 96 and 97 are 32-bit, 195 is
        // 16-bit.
        QVERIFY(f.files.writeShared({{96, 0}, {97, 10}, {195, 1}}));
        for (ChartTrace kind : {ChartTrace::Pv, ChartTrace::Sv}) {
            QCOMPARE(f.record(kind, 96), 0);
            QCOMPARE(f.record(kind, 97), 10);
            QCOMPARE(f.record(kind, 195), 1);
            QCOMPARE(f.bytes(kind).size(), 796);
        }
    }

    void readBack() {
        ChartFolder f;
        ChartRecordImage image = defaultChartRecords();
        image[0] = 0x00FF00FF;
        // The image is indexed from 0, so this is record 98. The negative value has to survive the
        // 32-bit encoding, while index 194 below is the 16-bit record 195.
        image[97] = -100;
        image[194] = 1;
        QVERIFY(f.files.writeAll(ChartTrace::Pv, image));
        ChartRecordImage read;
        QCOMPARE(f.files.readAll(ChartTrace::Pv, read), ChartFiles::ReadStatus::Ok);
        QVERIFY(read == image);
    }

    // A cut-off file: the whole records it has are read, the rest are the defaults.
    void shortFileRead_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("half a record") << 2;
        QTest::newRow("colours only") << 380;
        // 795 bytes hold 198 whole records and three bytes of the last one, which must not be
        // used.
        QTest::newRow("one byte short") << 795;
    }
    void shortFileRead() {
        QFETCH(int, size);
        ChartFolder f;
        ChartRecordImage full = defaultChartRecords();
        // 7 differs from the scale and flag defaults (0, 1, 4, 5 and 400), so a record read from
        // the file can be told from one filled in.
        full.fill(7);
        writeBytes(f.path(ChartTrace::Pv), encodeChartRecords(full).left(size));
        ChartRecordImage read;
        QCOMPARE(f.files.readAll(ChartTrace::Pv, read), ChartFiles::ReadStatus::Short);
        const ChartRecordImage defaults = defaultChartRecords();
        // The division drops a partial record: size 2 gives 0 records from the file, 380 gives the
        // 95 colours, 795 gives 198.
        for (int r = 1; r <= 199; ++r)
            QCOMPARE(read[r - 1], r <= size / 4 ? 7 : defaults[r - 1]);
    }

    // Writing one record into a short file leaves it whole: what it had, the defaults for the
    // rest, and the new record.
    void writeCompletesShortFile() {
        ChartFolder f;
        // Seven bytes are one whole record and three bytes of the second. The partial second
        // record is not kept but replaced by its default.
        const QByteArray head = QByteArray::fromHex("11223300aabbcc");
        writeBytes(f.path(ChartTrace::Pv), head);
        QVERIFY(f.files.writeRecords(ChartTrace::Pv, {{98, 250}}));
        const QByteArray b = f.bytes(ChartTrace::Pv);
        QCOMPARE(b.size(), 796);
        QCOMPARE(b.left(4), head.left(4));
        QByteArray expected = encodeChartRecords(defaultChartRecords());
        expected.replace(0, 4, head.left(4));
        expected.replace(97 * 4, 4, encodeChartRecord(98, 250));
        QCOMPARE(b, expected);
    }

    void writeCreatesMissingFile() {
        ChartFolder f;
        // A missing file is treated like an empty one: it is built from the defaults and the given
        // record is put on top.
        QVERIFY(f.files.writeRecords(ChartTrace::Sv, {{195, 1}}));
        QByteArray expected = encodeChartRecords(defaultChartRecords());
        expected.replace(194 * 4, 4, encodeChartRecord(195, 1));
        QCOMPARE(f.bytes(ChartTrace::Sv), expected);
    }

    void longerFileKeepsItsTail() {
        ChartFolder f;
        // The file is 800 bytes long, four more than the format needs. Reading reports Ok, and
        // writing a record must neither cut nor move the extra bytes.
        QByteArray bytes = encodeChartRecords(defaultChartRecords()) + QByteArray("tail");
        writeBytes(f.path(ChartTrace::Pv), bytes);
        ChartRecordImage read;
        QCOMPARE(f.files.readAll(ChartTrace::Pv, read), ChartFiles::ReadStatus::Ok);
        QVERIFY(f.files.writeRecords(ChartTrace::Pv, {{1, 0}}));
        bytes.replace(0, 4, QByteArray(4, '\0'));
        QCOMPARE(f.bytes(ChartTrace::Pv), bytes);
    }

    void missingAndUnopenableFiles() {
        ChartFolder f;
        ChartRecordImage read;
        QCOMPARE(f.files.readAll(ChartTrace::Pv, read), ChartFiles::ReadStatus::Missing);
        // The image is filled with defaults even when the status is Missing, so a caller can use
        // it without looking at the status first.
        QVERIFY(read == defaultChartRecords());
        // A folder in the file's place cannot be opened as a file.
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("ZDKCHART2.DAT")));
        QCOMPARE(f.files.readAll(ChartTrace::Sv, read), ChartFiles::ReadStatus::Unreadable);
        QVERIFY(read == defaultChartRecords());
        QVERIFY(!f.files.writeRecords(ChartTrace::Sv, {{98, 1}}));
        QVERIFY(f.files.lastError().contains(QStringLiteral("ZDKCHART2.DAT")));
        // A shared write still reaches the first file and reports the second.
        QVERIFY(!f.files.writeShared({{98, 300}}));
        // The PV file did not exist before this shared write, so the write has also created it.
        QCOMPARE(f.record(ChartTrace::Pv, 98), 300);
    }

    // A record write that meets a full disk leaves the file as it was, and nothing beside
    // it; once there is room again the record is written.
    void fullDisk_data() { test::FullDisk::addRows(); }
    void fullDisk() {
        QFETCH(int, room);
        ChartFolder f;
        QVERIFY(f.files.writeAll(ChartTrace::Pv, defaultChartRecords()));
        const QByteArray old = f.bytes(ChartTrace::Pv);
        {
            // The FullDisk object lives only inside this block; the write after the block is the
            // retry with room again.
            test::FullDisk disk(test::FullDisk::roomFor(room, chartrec::kFileBytes));
            QVERIFY(!f.files.writeRecords(ChartTrace::Pv, {{98, 250}}));
            QCOMPARE(f.files.lastError(), f.path(ChartTrace::Pv) + ": " + test::FullDisk::reason());
        }
        QCOMPARE(f.bytes(ChartTrace::Pv), old);
        // Hidden files are listed too, so that a leftover temporary file with a leading dot would
        // also be noticed.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ZDKCHART1.DAT"});
        QVERIFY(f.files.writeRecords(ChartTrace::Pv, {{98, 250}}));
        QCOMPARE(f.record(ChartTrace::Pv, 98), 250);
    }

    void invalidRecordNumbersAreRefused() {
        ChartFolder f;
        // 0 and 200 are the nearest numbers outside the valid range 1 to 199.
        QVERIFY(!f.files.writeRecords(ChartTrace::Pv, {{0, 1}}));
        QVERIFY(!f.files.writeRecords(ChartTrace::Pv, {{200, 1}}));
        // The number is refused before anything is written; a valid number would have created the
        // missing file here.
        QVERIFY(!QFile::exists(f.path(ChartTrace::Pv)));
    }

    void chartSetSanitize_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("divisions");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QList<int>>("expected"); // period, divisions, high, low
        // These are accepted as they stand, so the upper ends 60, 10 and 2500 and the lower end
        // -300 belong to the valid ranges.
        QTest::newRow("valid") << 60 << 10 << 2500 << -300 << false << QList<int>{60, 10, 2500, -300};
        QTest::newRow("period 0") << 0 << 4 << 400 << 0 << true << QList<int>{5, 4, 400, 0};
        QTest::newRow("divisions 0") << 5 << 0 << 400 << 0 << true << QList<int>{5, 4, 400, 0};
        QTest::newRow("divisions 11") << 5 << 11 << 400 << 0 << true << QList<int>{5, 4, 400, 0};
        // The two Y limits are replaced as a pair: 100 and 100 become 400 and 0, because
        // correcting one alone could still leave them in the wrong order.
        QTest::newRow("equal Y") << 5 << 4 << 100 << 100 << true << QList<int>{5, 4, 400, 0};
        QTest::newRow("Y reversed") << 5 << 4 << 0 << 100 << true << QList<int>{5, 4, 400, 0};
        QTest::newRow("Y out of range") << 5 << 4 << 3000 << 0 << true << QList<int>{5, 4, 400, 0};
    }
    void chartSetSanitize() {
        QFETCH(int, period);
        QFETCH(int, divisions);
        QFETCH(int, high);
        QFETCH(int, low);
        QFETCH(bool, replaced);
        QFETCH(QList<int>, expected);
        ChartSet s;
        s.Chart_Period = period;
        s.Chart_YDiv = int16_t(divisions);
        s.Chart_YHigh = high;
        s.Chart_YLow = low;
        QCOMPARE(s.sanitize(), replaced);
        // The extra parentheses keep the commas of the braced list from being taken as separators
        // of the macro's arguments.
        QCOMPARE((QList<int>{s.Chart_Period, s.Chart_YDiv, s.Chart_YHigh, s.Chart_YLow}), expected);
    }
};

// This main creates a QCoreApplication, so a test added here cannot build widgets, which rules out
// ChartRig.
QTEST_GUILESS_MAIN(TstChartFiles)
#include "tst_chartfiles.moc"
