// The start-up read against the simulated line with channels 0..9 answering: the presence
// probe of all 95 addresses, then per connected channel the access-code write, the three
// extended reads, the closing write and the 35 item reads. Items whose replies were spoiled
// or refused during the read are asked again while the poll runs. (Own program: the silent
// addresses take their reply time-out each.)
#include "SimRig.h"
#include "StringTable.h"

#include <QElapsedTimer>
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

    // During the start-up read channel 1 garbles every reply and channel 2 refuses every
    // request. Channel 1 is present all the same (its presence probe was answered, if
    // unreadably); its first poll is garbled too, so it goes into communication error, and
    // the recovery releases it once it answers. Then both answer normally, and while the poll
    // runs every item of the start-up read is asked again (or polled) until it is answered:
    // each ends with the value the instrument holds.
    void glitchesAskedAgain() {
        SimRig rig;
        QVERIFY2(rig.start({"--channels", "0-2", "--no-drift", "--access-code", "1A2B", "--model", "1:0006",
                            "--opt3", "2:0080", "--set", "1:00A0=0042", "--set", "2:0001=0069", "--set",
                            "2:FBA2=0007"}),
                 qPrintable(rig.error()));
        QVERIFY(rig.sim.ok("garble 1"));
        QVERIFY(rig.sim.ok("nak 2"));
        rig.t.Comm_state = 0;
        rig.tick(); // the start-up read and the first poll step (channel 0)
        const int afterRead = rig.mark();
        QCOMPARE(int(rig.t.NotConnect_flag[1]), 0);
        QCOMPARE(int(rig.t.NotConnect_flag[2]), 0);
        QCOMPARE(int(rig.t.NotConnect_flag[3]), 1);
        QCOMPARE(rig.t.Confirmed_mask[1], uint64_t{0});
        QCOMPARE(rig.t.Confirmed_mask[2], uint64_t{0});
        rig.tick(); // the PV poll of channel 1, garbled
        QCOMPARE(int(rig.t.CommErr_flag[1]), 1);
        QVERIFY(rig.sim.ok("normal 1"));
        QVERIFY(rig.sim.ok("normal 2"));

        const uint64_t all = SettingTransfer::startupItems(true);
        auto done = [&] { return rig.t.Confirmed_mask[1] == all && rig.t.Confirmed_mask[2] == all; };
        QElapsedTimer clock;
        clock.start();
        for (int n = 1; !done() && clock.elapsed() < 40000; ++n) {
            rig.tick();
            if (n % 21 == 0)
                rig.engine.Timer5_Timer(); // the recovery timer, about once a round
        }
        QVERIFY2(done(), qPrintable(QStringLiteral("missing %1 / %2")
                                        .arg(all & ~rig.t.Confirmed_mask[1], 0, 16)
                                        .arg(all & ~rig.t.Confirmed_mask[2], 0, 16)));
        QCOMPARE(int(rig.t.CommErr_flag[1]), 0);
        QCOMPARE(rig.history.count(QString(), 1), 2); // the communication error and its release
        QCOMPARE(rig.history.count("NAK", 2), 1);     // the start-up read's refusals

        // Every item was asked of both channels after the read and answered with the
        // instrument's value; an extended one behind the access code and before the closing write.
        const QList<SimExchange> seen = rig.since(afterRead);
        for (int ch : {1, 2}) {
            for (int item = 0; item <= kLastSetItem; ++item) {
                const QString code = QString::fromLatin1(kParaCodeTable[item]);
                const QChar command = item >= ItemModel && item <= Item9 ? QChar('a') : QChar(' ');
                int at = -1;
                for (int i = 0; i < seen.size() && at < 0; ++i)
                    if (seen[i].channel == ch && seen[i].command == command && seen[i].code == code &&
                        seen[i].reply == QLatin1String("ACK"))
                        at = i;
                QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 %2 not answered").arg(ch).arg(code)));
                if (command == QLatin1Char('a')) {
                    QCOMPARE(SimRig::text(seen.mid(at - 1, 1)),
                             QStringList{QStringLiteral("%1 P 0000 1A2B ACK").arg(ch)});
                    QCOMPARE(SimRig::text(seen.mid(at + 1, 1)),
                             QStringList{QStringLiteral("%1 q 0000 0000 ACK").arg(ch)});
                }
                QCOMPARE(rig.t.Para_confirmed[ch][item], rig.sim.value(ch, code).value_or(-12345));
            }
        }
        QCOMPARE(int(rig.t.Model_data[1]), 6);
        QCOMPARE(int(rig.t.Para_data[1][ItemStartWord]), 0x42);
        QCOMPARE(int(rig.t.Opt3_data[2]), 0x80);
        QCOMPARE(int(rig.t.Item9_data[2]), 7);
        QCOMPARE(int(rig.t.Para_data[2][ItemSV]), 0x69);
        QCOMPARE(int(rig.t.Para_data[2][ItemSVHL]), 1370);

        // Nothing is missing any more: the poll has the line to itself.
        const int mark = rig.mark();
        rig.tick(3 * 21);
        const QList<SimExchange> polls = rig.since(mark);
        QCOMPARE(polls.size(), 3 * 21);
        for (const SimExchange &e : polls)
            QVERIFY(e.command == QLatin1Char(' ') && e.reply == QLatin1String("ACK"));
    }
};

QTEST_GUILESS_MAIN(TstStartupReadSim)
#include "tst_startupread_sim.moc"
