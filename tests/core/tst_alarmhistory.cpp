// Alarm detection, the in-memory ring and the alarm-history file, byte for byte.
#include "CoreWorld.h"
#include "FullDisk.h"
#include "StringTable.h"

#include <QtTest>

using namespace zdk;

class TestAlarmHistory : public QObject {
    Q_OBJECT

    static QByteArray header(const char *date) {
        return QByteArray("\"ZDK-480 Alarm history\",\"    Data  : \",\"") + date +
               "\"\r\n\"Time\",\"Channel\",\"Contain\"\r\n";
    }

private slots:
    void initTestCase() { setLanguage(Language::English); }

    void fileNameAndHeader() {
        CoreWorld w;
        QVERIFY(w.hist->createFile(w.clock, w.dir.path()));
        QCOMPARE(QFileInfo(w.hist->Hist_file()).fileName(), QStringLiteral("His_2024_3_5_9_7.txt"));
        QCOMPARE(QFileInfo(w.hist->Hist_file()).absolutePath(), QDir(w.dir.filePath("History")).absolutePath());
        QCOMPARE(w.historyFile(), header("2024/3/5"));
        QCOMPARE(AlarmHistory::fileNameFor(QDateTime(QDate(2025, 11, 12), QTime(14, 30, 59))),
                 QStringLiteral("His_2025_11_12_14_30.txt"));
        QCOMPARE(AlarmHistory::fileNameFor(QDateTime(QDate(2025, 1, 2), QTime(0, 0))),
                 QStringLiteral("His_2025_1_2_0_0.txt"));
    }

    void timeText_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("afternoon") << QTime(13, 5, 9) << "1:5:9 PM";
        QTest::newRow("midnight") << QTime(0, 0, 0) << "12:0:0 AM";
        QTest::newRow("morning") << QTime(9, 30, 45) << "9:30:45 AM";
        QTest::newRow("noon") << QTime(12, 0, 1) << "12:0:1 PM";
        QTest::newRow("last second") << QTime(23, 59, 59) << "11:59:59 PM";
    }
    void timeText() {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(AlarmHistory::timeText(time), text);
    }

    void dateText() {
        QCOMPARE(AlarmHistory::dateText(QDate(2024, 3, 5)), QStringLiteral("2024/3/5"));
        QCOMPARE(AlarmHistory::dateText(QDate(2025, 12, 31)), QStringLiteral("2025/12/31"));
    }

    // Status word 0x104 after 0 on channel index 4: two entries in the order of the alarm
    // kinds, two file lines, grid and ring filled; the same word again gives nothing.
    void twoAlarmsComeAtOnce() {
        CoreWorld w;
        QVERIFY(w.hist->createFile(w.clock, w.dir.path()));
        w.clock = QDateTime(QDate(2024, 3, 5), QTime(13, 5, 9));
        w.t.Stat_data[4] = 0x104;
        w.hist->AlarmChk(4);
        QCOMPARE(w.historyFile(), header("2024/3/5") + "\"1:5:9 PM\",\"Ch05\",\"Alarm 1 was turned on.\"\r\n"
                                                "\"1:5:9 PM\",\"Ch05\",\"PV is in overscale.\"\r\n");
        QCOMPARE(w.t.Hist_row, int16_t(3));
        QCOMPARE(w.t.Hist_data[1].Date, QStringLiteral("2024/3/5"));
        QCOMPARE(w.t.Hist_data[1].Time, QStringLiteral("1:5:9 PM"));
        QCOMPARE(w.t.Hist_data[1].Channel, QStringLiteral("Ch05"));
        QCOMPARE(w.t.Hist_data[2].Contents, QStringLiteral("PV is in overscale."));
        QCOMPARE(w.ui.grid[2], QStringList({"2024/3/5", "1:5:9 PM", "Ch05", "PV is in overscale."}));
        QCOMPARE(w.ui.grid[3], QStringList({"", "", "", ""}));

        const QByteArray before = w.historyFile();
        w.hist->AlarmChk(4);
        QCOMPARE(w.historyFile(), before);
        QCOMPARE(w.t.Hist_row, int16_t(3));
        QVERIFY(w.ui.posted.isEmpty());
    }

    void transitions_data() {
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("off");
        QTest::newRow("alarm 1") << 0x4 << "Alarm 1 was turned on." << "Alarm 1 was turned off.";
        QTest::newRow("alarm 2") << 0x8 << "Alarm 2 was turned on." << "Alarm 2 was turned off.";
        QTest::newRow("heater burnout") << 0x40 << "Heater burnout alarm was turned on."
                                        << "Heater burnout alarm was turned off.";
        QTest::newRow("loop break") << 0x80 << "Loop break alarm was turned on." << "Loop break alarm was turned off.";
        QTest::newRow("overscale") << 0x100 << "PV is in overscale."
                                   << "PV is now normal after overscale was released.";
        QTest::newRow("underscale") << 0x200 << "PV is in underscale."
                                    << "PV is now normal after underscale is released.";
    }
    // Each bit on and off, among other bits that do not count (output on, re-read request).
    void transitions() {
        QFETCH(int, bit);
        QFETCH(QString, on);
        QFETCH(QString, off);
        CoreWorld w;
        const int other = StatOutputOn | StatReadAgain;
        w.t.Stat_data[94] = int16_t(other);
        w.hist->AlarmChk(94);
        QCOMPARE(w.t.Hist_row, int16_t(1));
        w.t.Stat_data[94] = int16_t(other | bit);
        w.hist->AlarmChk(94);
        w.hist->AlarmChk(94);
        w.t.Stat_data[94] = int16_t(other);
        w.hist->AlarmChk(94);
        QCOMPARE(w.t.Hist_row, int16_t(3));
        QCOMPARE(w.t.Hist_data[1].Contents, on);
        QCOMPARE(w.t.Hist_data[1].Channel, QStringLiteral("Ch95"));
        QCOMPARE(w.t.Hist_data[2].Contents, off);
    }

    // Auto-tuning gives no entry; its end sets the channel's AT item to 0, as the instrument
    // confirms it by its status word.
    void autoTuningEnd() {
        CoreWorld w;
        w.t.Para_data[4][ItemAT] = 1;
        w.t.confirm(4, ItemAT, 1);
        w.t.Stat_data[4] = int16_t(StatATRunning);
        w.hist->AlarmChk(4);
        QCOMPARE(w.t.Para_data[4][ItemAT], int16_t(1));
        w.t.Stat_data[4] = 0;
        w.hist->AlarmChk(4);
        QCOMPARE(w.t.Para_data[4][ItemAT], int16_t(0));
        QCOMPARE(w.t.Para_confirmed[4][ItemAT], int16_t(0));
        QCOMPARE(w.t.Hist_row, int16_t(1));
        QVERIFY(w.ui.grid.isEmpty());
    }

    void engineKinds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("nak") << "NAK" << 0 << "Negative acknowledgement was returned from controller.";
        QTest::newRow("checksum") << "CHKSUM" << -1 << "Checksum error occurred.";
        QTest::newRow("comm error") << "" << 0 << "Communication error has occurred.";
        QTest::newRow("comm released") << "" << -1 << "Communication error has been released.";
        QTest::newRow("alarm going, any state") << "Alarm1" << 1 << "Alarm 1 was turned off.";
        QTest::newRow("unknown kind") << "XYZ" << -1 << "";
    }
    void engineKinds() {
        QFETCH(QString, kind);
        QFETCH(int, state);
        QFETCH(QString, text);
        CoreWorld w;
        w.hist->History_Write(kind, 0, state);
        QCOMPARE(w.t.Hist_data[1].Contents, text);
        QCOMPARE(w.t.Hist_data[1].Channel, QStringLiteral("Ch01"));
    }

    // 101 entries: the 101st fills row 1 again and blanks grid row 2 (Hist_data keeps the
    // older entry there); an entry in row 100 blanks grid row 101.
    void ringWraps() {
        CoreWorld w;
        QVERIFY(w.hist->createFile(w.clock, w.dir.path()));
        for (int i = 0; i < 100; ++i)
            w.hist->History_Write(QStringLiteral("NAK"), i % kChannels, 0);
        QCOMPARE(w.t.Hist_row, int16_t(1));
        QCOMPARE(w.ui.grid[101], QStringList({"", "", "", ""}));
        QCOMPARE(w.t.Hist_data[100].Channel, QStringLiteral("Ch05"));
        w.hist->History_Write(QStringLiteral("CHKSUM"), 6, 0);
        QCOMPARE(w.t.Hist_row, int16_t(2));
        QCOMPARE(w.t.Hist_data[1].Channel, QStringLiteral("Ch07"));
        QCOMPARE(w.t.Hist_data[1].Contents, QStringLiteral("Checksum error occurred."));
        QCOMPARE(w.ui.grid[2], QStringList({"", "", "", ""}));
        QCOMPARE(w.t.Hist_data[2].Channel, QStringLiteral("Ch02"));
        QCOMPARE(w.historyFile().count("\r\n"), 2 + 101);
    }

    // Names come from the store through CHname_read; a quote inside a name is doubled in
    // the file so the line keeps its three fields; other characters go out as UTF-8.
    void namesInTheFile() {
        CoreWorld w;
        QVERIFY(w.hist->createFile(w.clock, w.dir.path()));
        w.store->set(QStringLiteral("chname01"), QStringLiteral("Oven \"A\", left"));
        w.store->set(QStringLiteral("Chname02"), QStringLiteral("炉２"));
        w.names->CHname_read();
        w.hist->History_Write(QStringLiteral("NAK"), 0, 0);
        w.hist->History_Write(QStringLiteral("NAK"), 1, 0);
        const QByteArray lines = w.historyFile().mid(header("2024/3/5").size());
        QCOMPARE(lines, QByteArray("\"9:7:0 AM\",\"Oven \"\"A\"\", left\",\"Negative acknowledgement was "
                                   "returned from controller.\"\r\n\"9:7:0 AM\",\"") +
                            QString::fromUtf8("炉２").toUtf8() +
                            "\",\"Negative acknowledgement was returned from controller.\"\r\n");
        QCOMPARE(w.t.Hist_data[1].Channel, QStringLiteral("Oven \"A\", left"));
    }

    // A second start within the same minute keeps the first run's lines.
    void secondStartSameMinute() {
        CoreWorld w;
        QVERIFY(w.hist->createFile(w.clock, w.dir.path()));
        w.hist->History_Write(QStringLiteral("CHKSUM"), 2, 0);
        const QByteArray first = w.historyFile();

        CoreWorld again;
        again.clock = w.clock.addSecs(40);
        QVERIFY(again.hist->createFile(again.clock, w.dir.path()));
        QCOMPARE(again.hist->Hist_file(), w.hist->Hist_file());
        QCOMPARE(again.historyFile(), first + header("2024/3/5"));
    }

    // A file that cannot be written: one notice (queued, never a box inside the tick) until
    // a line is written again; the grid and the ring still get every entry.
    void failingFile() {
        CoreWorld w;
        QVERIFY(w.hist->createFile(w.clock, w.dir.path()));
        QVERIFY(QDir(w.dir.filePath("History")).removeRecursively());
        for (int i = 0; i < 5; ++i)
            w.hist->History_Write(QStringLiteral("NAK"), i, 0);
        // The system's text, then the file and the system's reason on lines of their own.
        const QString notice = QStringLiteral("Cannot write in the file. Check if the alarm history file is "
                                              "open.\n") +
                               w.hist->Hist_file() + '\n' + qt_error_string(ENOENT);
        QCOMPARE(w.ui.posted, QStringList{notice});
        QCOMPARE(w.t.Hist_row, int16_t(6));
        QCOMPARE(w.ui.grid[5].at(2), QStringLiteral("Ch05"));
        QVERIFY(!w.ui.calls.join('\n').contains("messageBox"));

        QVERIFY(QDir(w.dir.path()).mkdir(QStringLiteral("History")));
        w.hist->History_Write(QStringLiteral("NAK"), 5, 0);
        QCOMPARE(w.historyFile(), QByteArray("\"9:7:0 AM\",\"Ch06\",\"Negative acknowledgement was returned from "
                                      "controller.\"\r\n"));
        QVERIFY(QDir(w.dir.filePath("History")).removeRecursively());
        w.hist->History_Write(QStringLiteral("NAK"), 6, 0);
        QCOMPARE(w.ui.posted, QStringList({notice, notice}));
    }

    // A full disk: an entry that does not fit leaves the file as it was, with one message
    // naming the file and the system's reason; once there is room again every line of the
    // file is a whole entry.
    void fullDisk_data() { test::FullDisk::addRows(); }
    void fullDisk() {
        QFETCH(int, room);
        CoreWorld w;
        QVERIFY(w.hist->createFile(w.clock, w.dir.path()));
        w.hist->History_Write(QStringLiteral("NAK"), 0, 0);
        const QByteArray before = w.historyFile();
        const auto entry = [](const char *channel) {
            return AlarmHistory::fileLine({QStringLiteral("9:7:0 AM"), QString::fromLatin1(channel),
                                           QStringLiteral("Checksum error occurred.")});
        };
        {
            test::FullDisk disk(test::FullDisk::roomFor(room, entry("Ch02").size()));
            w.hist->History_Write(QStringLiteral("CHKSUM"), 1, 0);
            QCOMPARE(w.historyFile(), before);
            w.hist->History_Write(QStringLiteral("CHKSUM"), 2, 0);
            QCOMPARE(w.historyFile(), before);
        }
        QCOMPARE(w.ui.posted, QStringList{LoadResString(414) + '\n' + w.hist->Hist_file() + '\n' +
                                          test::FullDisk::reason()});
        QCOMPARE(w.t.Hist_data[3].Channel, QStringLiteral("Ch03")); // the ring has every entry
        w.hist->History_Write(QStringLiteral("CHKSUM"), 3, 0);
        QCOMPARE(w.historyFile(), before + entry("Ch04"));
    }

    // The start-up could not make the file: entries still reach the grid and one notice
    // says the file is not written.
    void noFileAtStart() {
        CoreWorld w;
        QVERIFY(!w.hist->createFile(w.clock, w.dir.filePath("missing")));
        w.hist->History_Write(QString(), 3, 0);
        w.hist->History_Write(QString(), 3, -1);
        QCOMPARE(w.ui.posted.size(), 1);
        QCOMPARE(w.t.Hist_data[2].Contents, QStringLiteral("Communication error has been released."));
    }
};

QTEST_GUILESS_MAIN(TestAlarmHistory)
#include "tst_alarmhistory.moc"
