// The start-up read against the simulated line with channels 0..9 answering: the presence
// probe of all 95 addresses, then per connected channel the access-code write, the three
// extended reads, the closing write and the 35 item reads. (Own program: the 85 silent
// addresses take their reply time-out each.)
#include "SimRig.h"
#include "StringTable.h"

#include <QtTest>

using namespace zdk;
using namespace zdk::test;

class TstStartupReadSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("ZDK480_ACCESS_CODE_FILE", "/nonexistent/access-code");
        setLanguage(Language::English);
    }

    void startupReadChannels0to9() {
        SimRig rig;
        QVERIFY2(rig.start({"--channels", "0-9", "--no-drift", "--access-code", "1A2B", "--model", "3:0006",
                            "--opt3", "4:0080", "--set", "5:0085=0004"},
                           QStringLiteral("1a2b")),
                 qPrintable(rig.error()));
        const int mark = rig.mark();
        rig.t.Comm_state = 0;
        rig.tick();
        const QList<SimExchange> seen = rig.since(mark);

        QCOMPARE(seen.size(), 95 + 10 * (1 + 3 + 1 + 35) + 1);
        int at = 0;
        for (int ch = 0; ch < 95; ++ch) {
            const SimExchange &probe = seen[at++];
            QCOMPARE(probe.channel, ch);
            QCOMPARE(probe.command, QChar(' '));
            QCOMPARE(probe.code, QStringLiteral("0000"));
            QCOMPARE(probe.reply, ch < 10 ? QStringLiteral("ACK") : QStringLiteral("NONE"));
            QCOMPARE(int(rig.t.NotConnect_flag[ch]), ch < 10 ? 0 : 1);
            if (ch >= 10)
                continue;
            QStringList expected{QStringLiteral("%1 P 0000 1A2B ACK").arg(ch),
                                 QStringLiteral("%1 a FB9C - ACK").arg(ch),
                                 QStringLiteral("%1 a FBA0 - ACK").arg(ch),
                                 QStringLiteral("%1 a FBA2 - ACK").arg(ch),
                                 QStringLiteral("%1 q 0000 0000 ACK").arg(ch)};
            for (int item = 0; item <= 37; ++item)
                if (item < 7 || item > 9)
                    expected << QStringLiteral("%1 _ %2 - ACK").arg(ch).arg(QLatin1String(kParaCodeTable[item]));
            QCOMPARE(SimRig::text(seen.mid(at, 40)), expected);
            at += 40;
        }
        QCOMPARE(SimRig::text(seen.mid(at)), QStringList{"0 _ 0080 - ACK"}); // the first poll step

        QCOMPARE(int(rig.t.Model_data[3]), 6);
        QCOMPARE(int(rig.t.Model_data[2]), 4);
        QCOMPARE(int(rig.t.Opt3_data[4]), 0x80);
        QCOMPARE(int(rig.t.Item2_data[9]), 109);
        QCOMPARE(int(rig.t.Para_data[0][ItemSVHL]), 1370);
        QCOMPARE(int(rig.t.Stat_data[5]), 4);
        QCOMPARE(rig.history.alarmChecks.size(), 10);
        QVERIFY(rig.history.entries.isEmpty());
        QCOMPARE(rig.ui.splashLast, 10 * 38 + 85 * 39);
        QCOMPARE(rig.ui.splashMax, 3705);
        QCOMPARE(int(rig.t.Comm_state), 1);
        QCOMPARE(int(rig.t.Poll_ch), 1);
        QCOMPARE(rig.ui.messages, QStringList());
    }
};

QTEST_GUILESS_MAIN(TstStartupReadSim)
#include "tst_startupread_sim.moc"
