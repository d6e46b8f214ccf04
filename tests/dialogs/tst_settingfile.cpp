/*
 * Checks how setting blocks travel between bytes, files, parameter-table rows and the range check.
 * Most tests build a block from a short list of numbers, pass it through the code under test and
 * compare the outcome with bytes from channelFileBytes, with the values put in, or with a fragment
 * of the refusal text. Encoding and decoding are tried on bytes in memory, reading and writing on
 * files in temporary folders. The later tests start from the demonstration values, change single
 * settings and look at which item the check reports. Each test prepares its own input, so none
 * relies on another having run first.
 */
#include "DialogTestUtil.h"
#include "DurableFile.h"
#include "FullDisk.h"
#include "SettingCheck.h"
#include "SettingFile.h"
#include "SettingTransfer.h"
#include "SharedData.h"
#include "StringTable.h"
#include "ValueText.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace zdk;
using namespace zdk::test;

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and the slot of the same name then runs once for each row, taking its columns with QFETCH.
class TstSettingFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // A list may be shorter than a block: QList::value gives 0 past the end, so blockOf({7}) is a
    // block with 7 in its first item and 0 in the others.
    static SettingBlock blockOf(const QList<int> &values) {
        SettingBlock b;
        for (int i = 0; i < kSettingItems; ++i)
            b.values[i] = static_cast<int16_t>(values.value(i));
        return b;
    }

private slots:
    // Runs once before the other tests. The language has to be set here because later tests
    // compare parts of messages with English text.
    void initTestCase() {
        setLanguage(Language::English);
        QVERIFY(dir.isValid());
    }

    // The bytes of a block: quoted header, 28 plain values, CR LF after every line.
    void encodeBytes_data() {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("size");
        // The quoted header with its CR LF takes 9 + 2 = 11 bytes and each 0 takes 3, so 11 + 28 *
        // 3 = 95.
        QTest::newRow("all zero: shortest") << QList<int>() << 95;
        QList<int> lowest;
        for (int i = 0; i < 28; ++i)
            lowest << -32768;
        // -32768 is the longest text a 16-bit value can have: 6 characters and CR LF, so 11 + 28 *
        // 8 = 235.
        QTest::newRow("all -32768: longest") << lowest << 235;
        QTest::newRow("mixed") << QList<int>({100, 0, 10, 200, 50, 30, -5, 0, 0, 3, 1370, -1999, 32767})
                               << -1;
    }
    void encodeBytes() {
        QFETCH(QList<int>, values);
        QFETCH(int, size);
        const QByteArray bytes = SettingFile::encode({blockOf(values)});
        QCOMPARE(bytes, channelFileBytes(values));
        // A size of -1 marks a row whose length is not checked by number; its bytes are still
        // compared above.
        if (size >= 0)
            QCOMPARE(bytes.size(), size);
        // Whatever its values, one block must stay on the one-channel side of the size rule, or
        // its file would be taken for an all-channel file.
        QVERIFY(!AllChFile_chk(bytes.size()));
    }

    // Written to disk and read back: the same bytes and the same values.
    void writeAndReadBack() {
        const QString path = dir.filePath("one.dat");
        const SettingBlock block =
            blockOf({100, 0, 10, 200, 50, 30, -5, 0, 0, 3, 1370, -1999, 32767, -32768});
        QVERIFY(SettingFile::write(path, {block}).ok);
        QCOMPARE(readAll(path),
                 channelFileBytes({100, 0, 10, 200, 50, 30, -5, 0, 0, 3, 1370, -1999, 32767, -32768}));
        // The second argument is the number of blocks the file is expected to hold.
        const SettingFileContents back = SettingFile::read(path, 1);
        QVERIFY2(back.ok(), qPrintable(back.problem));
        QCOMPARE(back.blocks.size(), 1);
        QCOMPARE(back.blocks[0].values, block.values);
        // The header comes back without the quotes it has in the file.
        QCOMPARE(back.blocks[0].header, QStringLiteral("ZDK-480"));

        // Writing again replaces the file.
        QVERIFY(SettingFile::write(path, {blockOf({7})}).ok);
        // This content is shorter than the first, so bytes left over from the earlier write would
        // show here.
        QCOMPARE(readAll(path), channelFileBytes({7}));
    }

    // 95 blocks in channel order; the shortest is 9025 bytes and counts as an all-channel file.
    void allChannelFile() {
        QVector<SettingBlock> blocks(kChannels);
        // 95 blocks of 95 bytes each, all values being 0.
        QCOMPARE(SettingFile::encode(blocks).size(), 9025);
        for (int ch = 0; ch < kChannels; ++ch)
            blocks[ch].setValue(ItemSV, static_cast<int16_t>(ch * 10));
        const QString path = dir.filePath("all.dat");
        QVERIFY(SettingFile::write(path, blocks).ok);
        const QByteArray bytes = readAll(path);
        QVERIFY(AllChFile_chk(bytes.size()));
        // The first and last blocks show the order on disk: channel index 0 has SV 0, and index 94
        // has 94 * 10 = 940.
        QVERIFY(bytes.startsWith(channelFileBytes({0})));
        QVERIFY(bytes.endsWith(channelFileBytes({940})));
        const SettingFileContents back = SettingFile::read(path, kChannels);
        QVERIFY2(back.ok(), qPrintable(back.problem));
        for (int ch = 0; ch < kChannels; ++ch)
            QCOMPARE(int(back.blocks[ch].value(ItemSV)), ch * 10);
        // The same file is not one channel block.
        QVERIFY(!SettingFile::read(path, 1).ok());
    }

    // A file longer than 300 bytes holds all channels.
    void sizeRule_data() {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("all");
        QTest::newRow("95") << qint64(95) << false;
        QTest::newRow("235") << qint64(235) << false;
        // The two rows either side of the limit: 300 bytes still count as one channel, 301 as all.
        // The limit lies well between the longest single block (235) and the shortest full file
        // (9025).
        QTest::newRow("300") << qint64(300) << false;
        QTest::newRow("301") << qint64(301) << true;
        QTest::newRow("9025") << qint64(9025) << true;
    }
    void sizeRule() {
        QFETCH(qint64, length);
        QFETCH(bool, all);
        QCOMPARE(AllChFile_chk(length), all);
    }

    // Reading takes fields in order, whatever separates them and whatever the header says.
    void decodeAccepted_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("sv");
        QTest::addColumn<int>("last");
        // 28 values with marks at both ends: 123 is read back as SV and -7 as ATBias, so a field
        // lost or added on the way would shift the last one.
        const QByteArray plain = channelFileBytes(
            {123, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -7});
        QTest::newRow("as written") << plain << 123 << -7;
        // replace() changes the array it is called on, so each row works on a copy and plain stays
        // as it was for the next.
        QTest::newRow("LF line ends") << QByteArray(plain).replace("\r\n", "\n") << 123 << -7;
        QTest::newRow("CR line ends") << QByteArray(plain).replace("\r\n", "\r") << 123 << -7;
        QTest::newRow("commas") << QByteArray(plain).replace("\r\n", ",") << 123 << -7;
        QTest::newRow("blanks around fields") << QByteArray(plain).replace("\r\n", " \r\n ") << 123 << -7;
        QTest::newRow("other header") << channelFileBytes({5}, "XYZ-1") << 5 << 0;
        QTest::newRow("empty header") << channelFileBytes({5}, "") << 5 << 0;
        QTest::newRow("unquoted header") << QByteArray(channelFileBytes({5})).replace("\"", "") << 5 << 0;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + channelFileBytes({5}) << 5 << 0;
        QTest::newRow("blank lines at the end") << channelFileBytes({5}) + "\r\n\r\n" << 5 << 0;
        // The line ends belong to the pattern so that only a whole line holding 5 is replaced, not
        // a digit inside another value.
        QTest::newRow("quoted value")
            << QByteArray(channelFileBytes({5})).replace("\r\n5\r\n", "\r\n\"5\"\r\n") << 5 << 0;
        QTest::newRow("plus sign") << QByteArray(channelFileBytes({5})).replace("\r\n5\r\n", "\r\n+5\r\n")
                                   << 5 << 0;
    }
    void decodeAccepted() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, sv);
        QFETCH(int, last);
        const SettingFileContents c = SettingFile::decode(bytes, 1);
        QVERIFY2(c.ok(), qPrintable(c.problem));
        QCOMPARE(int(c.blocks[0].value(ItemSV)), sv);
        QCOMPARE(int(c.blocks[0].value(ItemATBias)), last);
    }

    // A damaged, short or foreign file is refused as a whole, with a reason.
    void decodeRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = channelFileBytes({5, 6});
        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("blanks only") << QByteArray("\r\n \r\n") << "empty";
        // Cuts from the last "0" line on, which leaves the header and 27 of the 28 values.
        QTest::newRow("one value short") << good.left(good.lastIndexOf("0\r\n")) << "ends early";
        QTest::newRow("header only") << QByteArray("\"ZDK-480\"\r\n") << "ends early";
        QTest::newRow("text value") << QByteArray(good).replace("\r\n5\r\n", "\r\nabc\r\n") << "line 2";
        QTest::newRow("decimal point")
            << QByteArray(good).replace("\r\n5\r\n", "\r\n1.5\r\n") << "not a whole number";
        QTest::newRow("above 16 bits") << QByteArray(good).replace("\r\n6\r\n", "\r\n40000\r\n") << "line 3";
        QTest::newRow("below 16 bits")
            << QByteArray(good).replace("\r\n6\r\n", "\r\n-32769\r\n") << "outside";
        // Too long even for a 64-bit integer, yet it must be reported as out of range and not as
        // text that is no number.
        QTest::newRow("huge number") << QByteArray(good).replace("\r\n6\r\n",
                                                                 "\r\n99999999999999999999999\r\n")
                                     << "outside";
        // A blank line counts as a missing value here, while blank lines after the last value are
        // accepted.
        QTest::newRow("empty line inside")
            << QByteArray(good).replace("\r\n5\r\n", "\r\n\r\n5\r\n") << "missing";
        QTest::newRow("more after the block") << good + "7\r\n"
                                              << "more than 1 block";
        // mid(11) drops the good header line, 9 characters and CR LF, and the one put in its place
        // lacks the closing quote.
        QTest::newRow("open quote") << QByteArray("\"ZDK-480\r\n") + good.mid(11) << "not closed";
        QTest::newRow("text after quote")
            << QByteArray(good).replace("\"ZDK-480\"", "\"ZDK\"480") << "after a quoted";
        // The length is given because the data starts with a zero byte; without it the array would
        // end there and be empty. There is no line end, so all five bytes are taken as the header
        // and no value follows.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe", 5) << "ends early";
        // Any header is accepted, so the refusal comes only at the second line, whose bytes are no
        // number.
        QTest::newRow("binary lines") << QByteArray("\x00\r\n\x01\x02\r\n", 7) << "line 2";
    }
    void decodeRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const SettingFileContents c = SettingFile::decode(bytes, 1);
        QVERIFY(!c.ok());
        // A refusal hands out no blocks at all, not even those read before the fault, so a caller
        // cannot apply half a file.
        QVERIFY(c.blocks.isEmpty());
        QVERIFY2(c.problem.contains(reason), qPrintable(c.problem));
    }

    // The All-channels tab reads a channel block and may ignore what follows it.
    void trailingAllowed() {
        // Two blocks where one is expected: refused by default, accepted with the third argument
        // set, and then the first block is the one returned.
        const QByteArray two = SettingFile::encode({blockOf({1}), blockOf({2})});
        QVERIFY(!SettingFile::decode(two, 1).ok());
        const SettingFileContents c = SettingFile::decode(two, 1, true);
        QVERIFY(c.ok());
        QCOMPARE(int(c.blocks[0].value(ItemSV)), 1);
    }

    // Failures of the file system come back in the result with a reason. The folders on the way to
    // the file are missing, and write reports that as a failure.
    void unreadableFile() {
        const SettingFileContents c = SettingFile::read(dir.filePath("missing.dat"), 1);
        QVERIFY(!c.ok());
        QVERIFY(c.problem.contains("cannot be opened"));
        const FileWriteResult written =
            SettingFile::write(dir.filePath("no/such/folder/x.dat"), {SettingBlock()});
        QVERIFY(!written.ok);
        QVERIFY(!written.reason.isEmpty());
    }

    // A save that meets a full disk leaves the old file as it was, and nothing beside it;
    // once there is room again the save replaces it.
    void fullDisk_data() { test::FullDisk::addRows(); }
    void fullDisk() {
        QFETCH(int, room);
        // A folder of its own, because the listing below must find kept.dat and nothing else; the
        // shared folder holds files of other tests.
        QTemporaryDir folder;
        const QString path = folder.filePath("kept.dat");
        QVERIFY(SettingFile::write(path, {blockOf({1, 2, 3})}).ok);
        const QByteArray old = readAll(path);
        const QByteArray wanted = channelFileBytes({-32768, 32767});
        {
            // The shortage lasts only as long as this object, so the inner block ends before the
            // save that has to succeed.
            test::FullDisk disk(test::FullDisk::roomFor(room, wanted.size()));
            const FileWriteResult written = SettingFile::write(path, {blockOf({-32768, 32767})});
            QVERIFY(!written.ok);
            QCOMPARE(written.path, path);
            QCOMPARE(written.reason, test::FullDisk::reason());
        }
        QCOMPARE(readAll(path), old);
        // Hidden files are listed too, so that a temporary file with a leading dot left by the
        // failed save is noticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.dat"});
        QVERIFY(SettingFile::write(path, {blockOf({-32768, 32767})}).ok);
        QCOMPARE(readAll(path), wanted);
    }

    // Blocks to and from parameter-table rows: items 10..37 only.
    void rows() {
        // Each column holds its index plus 1, so a copy shifted by one column shows: item 10 must
        // give 11 and item 37 must give 38.
        std::array<int16_t, kParaColumns> row{};
        for (int i = 0; i < kParaColumns; ++i)
            row[i] = static_cast<int16_t>(i + 1);
        const SettingBlock b = SettingBlock::fromRow(row);
        QCOMPARE(int(b.value(10)), 11);
        QCOMPARE(int(b.value(37)), 38);
        std::array<int16_t, kParaColumns> target{};
        // A mark below the first item: toRow must leave the columns in front of item 10 alone,
        // both this 99 and the 0 in column 9.
        target[4] = 99;
        b.toRow(target);
        QCOMPARE(int(target[4]), 99);
        QCOMPARE(int(target[9]), 0);
        QCOMPARE(int(target[10]), 11);
        QCOMPARE(int(target[37]), 38);
    }

    // Values a controller could not take, judged with the file's own input type and limits.
    void rangeCheck_data() {
        // Each row changes one item of a demonstration row and names the item to be reported,
        // which need not be the one changed.
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("model"); // Model_data
        QTest::addColumn<int>("opt2");
        QTest::addColumn<int>("opt3");
        QTest::addColumn<int>("faultItem"); // -1: accepted
        QTest::newRow("valid row") << int(ItemSV) << 100 << 0 << 0 << 0 << -1;
        QTest::newRow("SV at its high limit") << int(ItemSV) << 1370 << 0 << 0 << 0 << -1;
        QTest::newRow("SV above SVHL") << int(ItemSV) << 1371 << 0 << 0 << 0 << int(ItemSV);
        // Type 17 itself is accepted, but the row's other values stay as they were, and its SVHL
        // does not fit the new type. The fault is therefore reported for SVHL.
        QTest::newRow("input type 17") << int(ItemInput) << 17 << 0 << 0 << 0 << int(ItemSVHL);
        QTest::newRow("input type 18") << int(ItemInput) << 18 << 0 << 0 << 0 << int(ItemInput);
        QTest::newRow("input type -1") << int(ItemInput) << -1 << 0 << 0 << 0 << int(ItemInput);
        QTest::newRow("type 4, restricted model")
            << int(ItemInput) << 4 << int(ModelRestricted) << 0 << 0 << int(ItemInput);
        QTest::newRow("alarm type 13") << int(ItemA1ACT) << 13 << 0 << 0 << 0 << int(ItemA1ACT);
        QTest::newRow("lock 4") << int(ItemLOCK) << 4 << 0 << 0 << 0 << int(ItemLOCK);
        QTest::newRow("output OFF 2") << int(ItemComOut) << 2 << 0 << 0 << 0 << int(ItemComOut);
        QTest::newRow("AT 1") << int(ItemAT) << 1 << 0 << 0 << 0 << -1;
        QTest::newRow("cycle 0") << int(ItemCYC) << 0 << 0 << 0 << 0 << int(ItemCYC);
        QTest::newRow("integral 3601") << int(ItemI) << 3601 << 0 << 0 << 0 << int(ItemI);
        QTest::newRow("alarm hysteresis 0") << int(ItemA1HYS) << 0 << 0 << 0 << 0 << int(ItemA1HYS);
        // The same 0 as in the row above, accepted because of the option. The two rows for output
        // high 105 form such a pair as well.
        QTest::newRow("alarm hysteresis 0, no alarm")
            << int(ItemA1HYS) << 0 << 0 << 0 << int(Opt3NoAlarm) << -1;
        QTest::newRow("output high 105") << int(ItemOHL) << 105 << 0 << 0 << 0 << int(ItemOHL);
        QTest::newRow("output high 105, wide") << int(ItemOHL) << 105 << 0 << int(Opt2WideOutput) << 0 << -1;
        QTest::newRow("AT bias above its limit")
            << int(ItemATBias) << 32767 << 0 << 0 << 0 << int(ItemATBias);
    }
    void rangeCheck() {
        QFETCH(int, item);
        QFETCH(int, value);
        QFETCH(int, model);
        QFETCH(int, opt2);
        QFETCH(int, opt3);
        QFETCH(int, faultItem);
        // New tables for every row, so that the model and options of one row do not carry over
        // into the next.
        auto t = std::make_unique<SharedTables>();
        SettingTransfer::fillDemoValues(*t);
        // The check takes model and options from the tables of the channel it is given, so they
        // are set for index 4, the same channel that is checked below.
        t->Model_data[4] = static_cast<int16_t>(model);
        t->Opt2_data[4] = static_cast<int16_t>(opt2);
        t->Opt3_data[4] = static_cast<int16_t>(opt3);
        SettingBlock block = SettingBlock::fromRow(t->Para_data[4]);
        block.setValue(item, static_cast<int16_t>(value));
        const auto before = t->Para_data;
        const std::optional<SettingFault> fault = SettingCheck::check(*t, 4, block);
        // No fault is turned into -1, the mark the table uses for an accepted value.
        QCOMPARE(fault ? fault->item : -1, faultItem);
        QVERIFY(t->Para_data == before); // the program's tables are not touched
        if (fault) {
            QCOMPARE(fault->ch, 4);
            // The message counts channels from 1, so index 4 reads as Channel 05. Item names are
            // consecutive strings, the first settable item having number 101.
            QVERIFY2(fault->describe().startsWith(QStringLiteral("Channel 05, ") +
                                                  LoadResString(101 + faultItem - kFirstSetItem)),
                     qPrintable(fault->describe()));
        }
    }

    // Values in tenths are shown as such in the refusal.
    void faultInTenths() {
        auto t = std::make_unique<SharedTables>();
        SettingTransfer::fillDemoValues(*t);
        SettingBlock block = SettingBlock::fromRow(t->Para_data[0]);
        block.setValue(ItemInput, 5); // Pt100 -199.9 .. 850.0
        // One step above the limit: with this input type a stored 8501 stands for 850.1 and the
        // limit of 850.0 is stored as 8500.
        block.setValue(ItemSVHL, 8501);
        const std::optional<SettingFault> fault = SettingCheck::check(*t, 0, block);
        QVERIFY(fault);
        QCOMPARE(fault->item, int(ItemSVHL));
        QVERIFY2(fault->describe().endsWith("850.1 is outside 0.0 to 850.0"), qPrintable(fault->describe()));
    }

    // What the system itself holds (here the demonstration values) always passes.
    void demonstrationValuesPass() {
        auto t = std::make_unique<SharedTables>();
        SettingTransfer::fillDemoValues(*t);
        for (int ch = 0; ch < kChannels; ++ch) {
            const std::optional<SettingFault> fault =
                SettingCheck::check(*t, ch, SettingBlock::fromRow(t->Para_data[ch]));
            // The text may be built even when the check passes, so the fault is looked into only
            // if there is one.
            QVERIFY2(!fault, fault ? qPrintable(fault->describe()) : "");
        }
    }
};

// Runs the tests with a core application only, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstSettingFile)
#include "tst_settingfile.moc"
