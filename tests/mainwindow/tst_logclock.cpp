// The logging clock driven through its clock seam: which ticks write a record, for runs
// that go normally, ticks that come late, midnight, the system clock set back or forward
// and daylight-saving changes.
#include "LogClock.h"

#include <QTimeZone>
#include <QtTest>

using namespace zdk;

namespace {

// The trailing Z in the text makes Qt parse it as UTC, so the instant does not depend on the time
// zone of the machine running the test.
qint64 utcMs(const char *iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// Ticks every 200 ms from `from` to `to`, both included (UTC).
QList<qint64> every200(const char *from, const char *to) {
    // Steps from the first instant, so the last one is hit exactly because it lies a whole number
    // of steps away: 00.500 to 30.100 is 29.6 s, that is 148 steps and 149 ticks.
    QList<qint64> ticks;
    for (qint64 ms = utcMs(from); ms <= utcMs(to); ms += 200)
        ticks << ms;
    return ticks;
}

// A list of one tick, so that a single odd instant can be joined with + between two runs of
// regular ticks.
QList<qint64> at(const char *when) {
    return {utcMs(when)};
}

} // namespace

class TestLogClock : public QObject {
    Q_OBJECT
private slots:
    void records_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QList<qint64>>("ticks");
        QTest::addColumn<QStringList>("records"); // clock readings of the records, to the second

        // Due times count in whole seconds: a start at 00.300 makes second 10 due, and the tick at
        // 10.100 writes although only 9.8 s have passed. The last tick, 30.100, gives the third
        // record the same way.
        QTest::newRow("10 s, normal run")
            << QByteArray("UTC") << 9 << utcMs("2024-05-10T10:00:00.300Z")
            << every200("2024-05-10T10:00:00.500Z", "2024-05-10T10:00:30.100Z")
            << QStringList{"2024-05-10T10:00:10+00:00", "2024-05-10T10:00:20+00:00",
                           "2024-05-10T10:00:30+00:00"};
        // No tick falls between 09.900 and 13.500, so the record due at 10 is written at 13. The
        // next is due 10 s after that reading, at 23, not at 20.
        QTest::newRow("10 s, late tick writes once and moves the next")
            << QByteArray("UTC") << 9 << utcMs("2024-05-10T10:00:00.300Z")
            << every200("2024-05-10T10:00:00.500Z", "2024-05-10T10:00:09.900Z") +
                   every200("2024-05-10T10:00:13.500Z", "2024-05-10T10:00:24.100Z")
            << QStringList{"2024-05-10T10:00:13+00:00", "2024-05-10T10:00:23+00:00"};
        QTest::newRow("10 s, across midnight")
            << QByteArray("UTC") << 9 << utcMs("2024-05-10T23:59:45.100Z")
            << every200("2024-05-10T23:59:45.300Z", "2024-05-11T00:00:06.100Z")
            << QStringList{"2024-05-10T23:59:55+00:00", "2024-05-11T00:00:05+00:00"};
        // The record due at 23:59:59 finds no tick until 00:00:00.400 of the next day. It is
        // written once there, and the next follows at 00:00:10.
        QTest::newRow("10 s, late tick at midnight")
            << QByteArray("UTC") << 9 << utcMs("2024-05-10T23:59:49.500Z")
            << every200("2024-05-10T23:59:49.700Z", "2024-05-10T23:59:58.900Z") +
                   every200("2024-05-11T00:00:00.400Z", "2024-05-11T00:00:10.400Z")
            << QStringList{"2024-05-11T00:00:00+00:00", "2024-05-11T00:00:10+00:00"};
        // After the record at 10:00:10 the next is due at 10:00:20, which the changed clock would
        // reach only an hour later. The first tick that reads earlier, 09:00:12, restarts the
        // interval without writing, hence 09:00:22 and 09:00:32.
        QTest::newRow("10 s, clock set back an hour")
            << QByteArray("UTC") << 9 << utcMs("2024-05-10T10:00:00.100Z")
            << every200("2024-05-10T10:00:00.300Z", "2024-05-10T10:00:12.100Z") +
                   every200("2024-05-10T09:00:12.300Z", "2024-05-10T09:00:32.500Z")
            << QStringList{"2024-05-10T10:00:10+00:00", "2024-05-10T09:00:22+00:00",
                           "2024-05-10T09:00:32+00:00"};
        // A jump forward looks like a late tick: 11:00:12 is past the due 10:00:20, so one record
        // is written at once, none for the skipped hour, and the next comes at 11:00:22.
        QTest::newRow("10 s, clock set forward an hour")
            << QByteArray("UTC") << 9 << utcMs("2024-05-10T10:00:00.100Z")
            << every200("2024-05-10T10:00:00.300Z", "2024-05-10T10:00:12.100Z") +
                   every200("2024-05-10T11:00:12.300Z", "2024-05-10T11:00:22.500Z")
            << QStringList{"2024-05-10T10:00:10+00:00", "2024-05-10T11:00:12+00:00",
                           "2024-05-10T11:00:22+00:00"};
        // The record at 01.950 makes second 2 due, so the tick at 02.150 writes only 200 ms later.
        // Measuring a full 1000 ms from the late record would skip second 2.
        QTest::newRow("1 s, record late in its second")
            << QByteArray("UTC") << 0 << utcMs("2024-05-10T10:00:00.000Z")
            << every200("2024-05-10T10:00:00.200Z", "2024-05-10T10:00:00.800Z") +
                   at("2024-05-10T10:00:01.950Z") +
                   every200("2024-05-10T10:00:02.150Z", "2024-05-10T10:00:03.150Z")
            << QStringList{"2024-05-10T10:00:01+00:00", "2024-05-10T10:00:02+00:00",
                           "2024-05-10T10:00:03+00:00"};
        // Ticks are supplied only around the due second; the clock compares readings and does not
        // count ticks, so the rest of the hour can be left out.
        QTest::newRow("1 h, a whole interval")
            << QByteArray("UTC") << 16 << utcMs("2024-05-10T10:00:00.000Z")
            << every200("2024-05-10T10:59:59.000Z", "2024-05-10T11:00:00.800Z")
            << QStringList{"2024-05-10T11:00:00+00:00"};
        // Local wall time goes 02:59:59 CEST -> 02:00:00 CET: the records keep their pace.
        QTest::newRow("10 s, summer time ends")
            << QByteArray("Europe/Berlin") << 9 << utcMs("2024-10-27T00:59:45.100Z")
            << every200("2024-10-27T00:59:45.300Z", "2024-10-27T01:00:16.100Z")
            << QStringList{"2024-10-27T02:59:55+02:00", "2024-10-27T02:00:05+01:00",
                           "2024-10-27T02:00:15+01:00"};
        // 00:59:55Z is 01:59:55 local time, and ten seconds later the wall clock reads 03:00:05.
        // One record shows that the skipped hour is not taken for a late tick.
        QTest::newRow("10 s, summer time begins")
            << QByteArray("Europe/Berlin") << 9 << utcMs("2024-03-31T00:59:55.100Z")
            << every200("2024-03-31T00:59:55.300Z", "2024-03-31T01:00:06.100Z")
            << QStringList{"2024-03-31T03:00:05+02:00"};
    }

    void records() {
        QFETCH(QByteArray, zone);
        QFETCH(int, listIndex);
        QFETCH(qint64, start);
        QFETCH(QList<qint64>, ticks);
        QFETCH(QStringList, records);
        const QTimeZone tz(zone);
        if (!tz.isValid())
            QSKIP("time zone data not installed");

        qint64 nowMs = start;
        LogClock clock;
        // The lambda reads nowMs by reference, so assigning nowMs moves the clock. It has to be in
        // place before LogTime_set, which takes the start of the interval from it.
        clock.setNow([&] { return QDateTime::fromMSecsSinceEpoch(nowMs, tz); });
        clock.LogTime_set(listIndex);
        QCOMPARE(int(clock.Log_interval()), LogClock::intervalSeconds(listIndex));

        QStringList written;
        for (qint64 ms : ticks) {
            nowMs = ms;
            // A tick yields a reading only when a record is due. ISODate drops the milliseconds
            // and keeps the UTC offset, which tells the two 02:00 hours of an autumn night apart.
            if (const auto reading = clock.tick())
                written << reading->toString(Qt::ISODate);
        }
        QCOMPARE(written, records);
    }

    // A list with no entry chosen logs every second.
    void noEntryChosen() {
        LogClock clock;
        const QDateTime t0 = QDateTime::fromString(QStringLiteral("2024-05-10T10:00:00Z"), Qt::ISODate);
        clock.setNow([&] { return t0; });
        clock.LogTime_set(-1);
        // Index -1 falls back to 1 s, and the first record is due one second after the start, held
        // as whole seconds since the epoch.
        QCOMPARE(clock.Log_interval(), int16_t(1));
        QCOMPARE(clock.Log_next(), t0.toSecsSinceEpoch() + 1);
    }

    // The countdown runs from each record and then releases the record latch.
    void countdown() {
        qint64 nowMs = utcMs("2024-05-10T10:00:00.000Z");
        LogClock clock;
        clock.setNow([&] { return QDateTime::fromMSecsSinceEpoch(nowMs, QTimeZone::utc()); });
        clock.LogTime_set(1); // 2 s
        nowMs += 2000;
        // The record sets the latch to 1 and loads the countdown with the 2 s interval. Two
        // countdown calls still return true; the third returns false and clears the latch.
        QVERIFY(clock.tick());
        QCOMPARE(clock.Log_done(), int16_t(1));
        QCOMPARE(clock.Log_countdown(), int16_t(2));
        QVERIFY(clock.countdown());
        QVERIFY(clock.countdown());
        QVERIFY(!clock.countdown());
        QCOMPARE(clock.Log_done(), int16_t(0));
    }
};

// The clock is ticked by hand and shows nothing, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestLogClock)
#include "tst_logclock.moc"
