// Input-range table, decimal rule and the entry limits a numeric-entry dialog checks against,
// with the labels written into the dialogs.
#include "InputRanges.h"
#include "SharedData.h"
#include "ValueText.h"
#include "ValuesTestUtil.h"

#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {

// Expected upper limit in the channel's raw units, so the meaning depends on the type: type 5
// gives 500, which is shown as 50.0, while type 0 gives 50, shown as 50. The model is tested first
// because the same type number stands for different inputs on the two models.
int expectedAtBias(bool restricted, int type) {
    if (restricted)
        return type == 0 ? 50 : type == 1 ? 500 : type == 2 ? 100 : 1000;
    if ((type >= 0 && type <= 4) || type == 7 || type == 8)
        return 50;
    if (type == 5 || type == 6)
        return 500;
    if ((type >= 9 && type <= 13) || type == 16 || type == 17)
        return 100;
    // Reached by types 14 and 15 and also by unknown numbers such as 18 or a negative one, so this
    // limit exists even where there is no input range.
    return 1000;
}

// Items whose decimal place is that of the channel's input: item 18 is entered in tenths on type 5
// and in whole units on type 0. An item in neither this list nor alwaysTenths is expected in whole
// units on every type, as item 14 is.
bool followsInput(int item) {
    for (int i : {10, 12, 16, 18, 20, 21, 30, 31, 37})
        if (i == item)
            return true;
    return false;
}
bool alwaysTenths(int item) { return item == 22 || item == 23 || item == 26 || item == 28; }

// A value dialog accepts v when Set_low <= v <= Set_high.
bool anyValueAccepted(const SharedTables &t) { return t.Set_low <= t.Set_high; }

} // namespace

// Each test function builds fresh tables and a fresh FakeUi, so no row depends on what an earlier
// one left in Set_low, Set_high or Set_decimal.
class TstInputRanges : public QObject {
    Q_OBJECT
private slots:
    // The expected labels below are English text, so the language has to be fixed before any row
    // runs.
    void initTestCase() { setLanguage(Language::English); }

    void inputTable_data() {
        addModelTypeRows();
    }
    // Checks the table by model and type first, then the same answers looked up through a channel,
    // and last the copy into Set_low and Set_high. Unknown types run too: for them both lookups
    // must give null.
    void inputTable() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        const ExpectedType *want = expectedType(restricted, type);
        const InputRangeEntry *got = inputRangeEntry(restricted, type);
        // Comparing only the presence of an entry lets one test serve known and unknown types. A
        // mismatch ends the function here, so got may be dereferenced further down once want is
        // known to be non-null.
        QCOMPARE(got != nullptr, want != nullptr);
        QCOMPARE(isTenthsInputType(restricted, type), expectTenths(restricted, type));

        SharedTables t;
        setInput(t, 94, restricted, type);
        QCOMPARE(channelHoldsTenths(t, 94), expectTenths(restricted, type));
        // Compares pointers: the channel lookup has to return the very table entry, not another
        // one with equal contents.
        QCOMPARE(channelInputRange(t, 94), got);
        if (!want)
            return;
        QCOMPARE(int(got->low), want->low);
        QCOMPARE(int(got->high), want->high);
        QCOMPARE(got->tenths, expectTenths(restricted, type));
        QCOMPARE(QString::fromLatin1(got->rangeText), QString::fromLatin1(want->range));

        t.Set_ch = 94;
        // A stale upper limit, so that a call which left Set_high alone would show up.
        t.Set_high = 12345;
        QVERIFY(InputRange_set(t));
        QCOMPARE(int(t.Set_low), want->low);
        QCOMPARE(int(t.Set_high), want->high);
    }

    // Set_decimal over every setting item on every input type of both models.
    void decimalFlag_data() {
        addModelTypeItemRows(kFirstSetItem, kLastSetItem);
    }
    void decimalFlag() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        QFETCH(int, item);
        SharedTables t;
        FakeUi ui;
        t.Set_ch = 33;
        t.Set_item = static_cast<int16_t>(item);
        // Starts with the flag set, so the whole-unit rows prove that Limit_set clears it instead
        // of leaving the state of an earlier entry.
        t.Set_decimal = -1;
        setInput(t, 33, restricted, type);
        // Item 22 gives -1 even on type 0, item 12 gives -1 on type 5 but 0 on type 0, and item 14
        // gives 0 on both.
        const bool tenths = alwaysTenths(item) || (followsInput(item) && expectTenths(restricted, type));
        QCOMPARE(entryInTenths(t, item, 33), tenths);
        Limit_set(t, ui, QString());
        QCOMPARE(int(t.Set_decimal), tenths ? -1 : 0);
        // One label of each kind per call, for selection items as well, which have no range of
        // their own.
        QCOMPARE(ui.currentValues.size(), 1);
        QCOMPARE(ui.ranges.size(), 1);
    }

    void atBias_data() {
        addModelTypeRows();
    }
    // Checks the limit twice, from the helper and through Limit_set, so that the two cannot drift
    // apart. The lower limit is 0 on every type, unknown ones included.
    void atBias() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        QCOMPARE(int(atBiasHigh(restricted, type)), expectedAtBias(restricted, type));
        SharedTables t;
        FakeUi ui;
        t.Set_ch = 7;
        t.Set_item = ItemATBias;
        setInput(t, 7, restricted, type);
        Limit_set(t, ui, QStringLiteral("x"));
        QCOMPARE(int(t.Set_low), 0);
        QCOMPARE(int(t.Set_high), expectedAtBias(restricted, type));
    }

    void limits_data() {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("alarmType");
        QTest::addColumn<bool>("wideOutput");
        QTest::addColumn<int>("svLow");  // column 21
        QTest::addColumn<int>("svHigh"); // column 20
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<bool>("tenths");
        QTest::addColumn<QString>("label");
        // Limits are given as the raw integers stored in the tables, and tenths only says how they
        // are read. In the labels a non-negative whole number has a blank in the sign's place,
        // hence the two blanks before 1200; numbers in tenths have none.
        auto row = [](const char *name, bool restricted, int type, int item, int alarmType, bool wide, int svLow,
                      int svHigh, int low, int high, bool tenths, const char *label) {
            QTest::newRow(name) << restricted << type << item << alarmType << wide << svLow << svHigh << low << high
                                << tenths << QString::fromLatin1(label);
        };
        row("SV integer", false, 0, 10, 0, false, 100, 1200, 100, 1200, false, " 100 to  1200");
        row("SV tenths", false, 5, 10, 0, false, -500, 3000, -500, 3000, true, "-50.0 to 300.0");
        // SV takes both limits from the channel's own columns 21 and 20, so it keeps a usable
        // range on a type without a table entry.
        row("SV unknown type uses the SV limits", false, 18, 10, 0, false, -5, 700, -5, 700, false, "-5 to  700");
        row("P type 0", false, 0, 12, 0, false, 0, 0, 0, 1370, false, " 0 to  1370");
        row("P type 5", false, 5, 12, 0, false, 0, 0, -1999, 8500, true, "-199.9 to 850.0");
        row("P type 16", false, 16, 12, 0, false, 0, 0, -300, 1500, false, "-300 to  1500");
        row("P restricted 0", true, 0, 12, 0, false, 0, 0, 0, 400, false, " 0 to  400");
        row("P restricted 3", true, 3, 12, 0, false, 0, 0, 0, 7500, true, "0.0 to 750.0");
        row("I", false, 0, 13, 0, false, 0, 0, 0, 3600, false, " 0 to  3600");
        // The range does not depend on the input, so even on tenths type 5 the value stays a whole
        // number.
        row("D on tenths type", false, 5, 14, 0, false, 0, 0, 0, 3600, false, " 0 to  3600");
        row("CYC", false, 0, 15, 0, false, 0, 0, 1, 120, false, " 1 to  120");
        row("A1 no alarm", false, 7, 16, 0, false, 0, 0, -200, 850, false, "-200 to  850");
        // Alarm types 1 to 4 mirror the upper end of the input range: 1370 gives -1370 to 1370,
        // and the table's lower end plays no part.
        row("A1 high limit type 3", false, 0, 16, 3, false, 0, 0, -1370, 1370, false, "-1370 to  1370");
        row("A1 type 1 on tenths", false, 5, 16, 1, false, 0, 0, -8500, 8500, true, "-850.0 to 850.0");
        row("A1 type 4 on 16", false, 16, 16, 4, false, 0, 0, -1500, 1500, false, "-1500 to  1500");
        row("A1 high/low type 6", false, 0, 16, 6, false, 0, 0, 0, 1370, false, " 0 to  1370");
        // Alarm types 5 to 8 start at 0 even where the input goes below it: type 8 begins at -200,
        // yet the lower limit here is 0.
        row("A1 high/low type 5 on 8", false, 8, 16, 5, false, 0, 0, 0, 500, false, " 0 to  500");
        row("A1 range type 8 on 14", false, 14, 16, 8, false, 0, 0, 0, 9999, true, "0.0 to 999.9");
        row("A1 process type 9", false, 0, 16, 9, false, 0, 0, 0, 1370, false, " 0 to  1370");
        row("A1 process type 12 on 17", false, 17, 16, 12, false, 0, 0, -300, 900, false, "-300 to  900");
        // An alarm type past the table is treated like 0 and gets the plain input range.
        row("A1 out-of-table type 13", false, 7, 16, 13, false, 0, 0, -200, 850, false, "-200 to  850");
        row("A1 restricted type 2 on 1", true, 1, 16, 2, false, 0, 0, -4000, 4000, true, "-400.0 to 400.0");
        row("LPT", false, 0, 17, 0, false, 0, 0, 0, 200, false, " 0 to  200");
        row("LPH tenths", false, 5, 18, 0, false, 0, 0, 0, 1500, true, "0.0 to 150.0");
        // The same span as the tenths row above in other raw units: 150 here, 1500 there.
        row("LPH integer", false, 0, 18, 0, false, 0, 0, 0, 150, false, " 0 to  150");
        row("LPH restricted tenths", true, 1, 18, 0, false, 0, 0, 0, 1500, true, "0.0 to 150.0");
        // Only the upper end comes from the input table; the lower end is the channel's present
        // SVLL. SVLL below is the reverse, bounded above by SVHL, so neither limit can be entered
        // past the other.
        row("SVHL tenths", false, 5, 20, 0, false, -500, 3000, -500, 8500, true, "-50.0 to 850.0");
        row("SVHL integer", false, 0, 20, 0, false, 100, 1200, 100, 1370, false, " 100 to  1370");
        row("SVLL integer", false, 8, 21, 0, false, 100, 400, -200, 400, false, "-200 to  400");
        row("SVLL restricted", true, 2, 21, 0, false, 10, 600, 0, 600, false, " 0 to  600");
        row("SO", false, 0, 22, 0, false, 0, 0, -1000, 1000, true, "-100.0 to 100.0");
        row("PVFILT", false, 0, 23, 0, false, 0, 0, 0, 100, true, "0.0 to 10.0");
        // The lower limit 10 is the channel's OLL, which limits() sets for every row. The
        // wide-output option moves only the upper end, from 100 to 105.
        row("OHL", false, 0, 24, 0, false, 0, 0, 10, 100, false, " 10 to  100");
        row("OHL wide", false, 0, 24, 0, true, 0, 0, 10, 105, false, " 10 to  105");
        // Here the upper limit 90 is the channel's OHL, and the option moves only the lower end,
        // from 0 to -5.
        row("OLL", false, 0, 25, 0, false, 0, 0, 0, 90, false, " 0 to  90");
        row("OLL wide", false, 0, 25, 0, true, 0, 0, -5, 90, false, "-5 to  90");
        row("HYS", false, 0, 26, 0, false, 0, 0, 1, 1000, true, "0.1 to 100.0");
        row("A1HYS", false, 7, 28, 0, false, 0, 0, 1, 1000, true, "0.1 to 100.0");
        row("A1TIM", false, 5, 29, 0, false, 0, 0, 0, 9999, false, " 0 to  9999");
        row("RATU integer", false, 0, 30, 0, false, 0, 0, 0, 9999, false, " 0 to  9999");
        row("RATD tenths", false, 14, 31, 0, false, 0, 0, 0, 9999, true, "0.0 to 999.9");
        row("AT bias tenths", false, 5, 37, 0, false, 0, 0, 0, 500, true, "0.0 to 50.0");
        row("AT bias restricted 2", true, 2, 37, 0, false, 0, 0, 0, 100, false, " 0 to  100");
        row("AT bias unknown type", false, 18, 37, 0, false, 0, 0, 0, 1000, false, " 0 to  1000");
        // The magnitude of -32768 does not fit in 16 bits, so the label text must be built without
        // negating the value in that width.
        row("SV limits at the 16-bit ends", false, 0, 10, 0, false, -32768, 32767, -32768, 32767, false,
            "-32768 to  32767");
        row("SV tenths at the 16-bit ends", false, 15, 10, 0, false, -32768, 32767, -32768, 32767, true,
            "-3276.8 to 3276.7");
    }
    void limits() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        QFETCH(int, item);
        QFETCH(int, alarmType);
        QFETCH(bool, wideOutput);
        QFETCH(int, svLow);
        QFETCH(int, svHigh);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(bool, tenths);
        QFETCH(QString, label);

        SharedTables t;
        FakeUi ui;
        // The highest valid channel; 95 is refused in invalidOperationAcceptsNothing.
        const int ch = 94;
        setInput(t, ch, restricted, type);
        auto &para = t.Para_data[ch];
        para[ItemA1ACT] = static_cast<int16_t>(alarmType);
        para[ItemSVLL] = static_cast<int16_t>(svLow);
        para[ItemSVHL] = static_cast<int16_t>(svHigh);
        // With OLL below, these are the neighbours that bound each other's entry: OLL may go up to
        // 90 and OHL down to 10.
        para[ItemOHL] = 90;
        para[ItemOLL] = 10;
        t.Opt2_data[ch] = wideOutput ? Opt2WideOutput : 0;
        // Another channel with other settings must not be consulted.
        setInput(t, 0, !restricted, 5);
        t.Opt2_data[0] = wideOutput ? 0 : Opt2WideOutput;
        t.Set_ch = ch;
        t.Set_item = static_cast<int16_t>(item);
        // No row expects 11111 as its lower or -11111 as its upper limit, so a limit that is not
        // written fails the comparison.
        t.Set_low = 11111;
        t.Set_high = -11111;

        // The blanks at both ends check that the current value reaches the label unchanged,
        // without trimming.
        const QString now = QStringLiteral(" 12.3 ");
        Limit_set(t, ui, now);
        QCOMPARE(int(t.Set_low), low);
        QCOMPARE(int(t.Set_high), high);
        QCOMPARE(int(t.Set_decimal), tenths ? -1 : 0);
        QCOMPARE(ui.currentValues, QStringList{now});
        QCOMPARE(ui.ranges, QStringList{label});
        // Limit_set may only read the current item and channel.
        QCOMPARE(int(t.Set_item), item);
        QCOMPARE(int(t.Set_ch), ch);
    }

    // Selection items open the selection dialogs, which show no range: the limits of the
    // previous entry stay, and both labels are still written.
    void selectionItemsKeepLimits_data() {
        QTest::addColumn<int>("item");
        // Together with the items in limits_data these make up every item from 10 to 37.
        for (int item : {11, 19, 27, 32, 33, 34, 35, 36})
            QTest::addRow("item %d", item) << item;
    }
    void selectionItemsKeepLimits() {
        QFETCH(int, item);
        SharedTables t;
        FakeUi ui;
        setInput(t, 2, false, 5);
        t.Set_ch = 2;
        t.Set_item = static_cast<int16_t>(item);
        t.Set_low = -77;
        t.Set_high = 4321;
        // Although the previous entry was in tenths and the channel is on a tenths type, the flag
        // must drop to 0. The kept limits are therefore written as whole numbers, -77 to 4321 and
        // not -7.7 to 432.1.
        t.Set_decimal = -1;
        Limit_set(t, ui, QStringLiteral("Lock 1"));
        QCOMPARE(int(t.Set_low), -77);
        QCOMPARE(int(t.Set_high), 4321);
        QCOMPARE(int(t.Set_decimal), 0);
        QCOMPARE(ui.currentValues, QStringList{QStringLiteral("Lock 1")});
        QCOMPARE(ui.ranges, QStringList{QStringLiteral("-77 to  4321")});
    }

    void alarmRange_data() {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("alarmType");
        // Known types only, because alarmRange() dereferences the expected entry without a null
        // check. The alarm types run one past each end of 0 to 12.
        for (auto [restricted, type] : {std::pair{false, 0}, std::pair{false, 5}, std::pair{true, 3}})
            for (int alarmType = -1; alarmType <= 13; ++alarmType)
                QTest::addRow("%s type %d alarm %d", modelName(restricted), type, alarmType)
                    << restricted << type << alarmType;
    }
    void alarmRange() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        QFETCH(int, alarmType);
        SharedTables t;
        setInput(t, 9, restricted, type);
        t.Para_data[9][ItemA1ACT] = static_cast<int16_t>(alarmType);
        t.Set_ch = 9;
        const ExpectedType *e = expectedType(restricted, type);
        // On type 5, alarm type 3 gives -8500, 6 gives 0, and 0, 9 or the out-of-table -1 and 13
        // give the table's own -1999. The upper end is the table's in each case.
        const int expectedLow = alarmType >= 1 && alarmType <= 4 ? -e->high : alarmType >= 5 && alarmType <= 8 ? 0 : e->low;
        QVERIFY(AlarmRange_set(t));
        QCOMPARE(int(t.Set_low), expectedLow);
        QCOMPARE(int(t.Set_high), e->high);
    }

    // A channel reporting an input type this system does not know: its measuring range is
    // unknown, so the items that depend on it accept no value at all. Above all, the
    // limits of an earlier entry must not stay in place.
    void unknownInputTypeAcceptsNothing_data() {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<int>("type");
        // Items 10 and 37 are left out because they have limits without a table entry: SV from the
        // channel's own columns, AT bias from its default of 1000.
        QTest::addColumn<int>("item");
        for (bool restricted : {false, true})
            for (int type : typesToTry(restricted))
                if (!expectedType(restricted, type))
                    for (int item : {12, 16, 20, 21})
                        QTest::addRow("%s type %d item %d", modelName(restricted), type, item)
                            << restricted << type << item;
    }
    void unknownInputTypeAcceptsNothing() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        QFETCH(int, item);
        SharedTables t;
        FakeUi ui;
        const int ch = 40;
        // Valid alarm type and SV limits, so that the input type is the only thing unknown. For
        // items 20 and 21 one bound is thus available, and still no range may be offered.
        t.Para_data[ch][ItemA1ACT] = 3;
        t.Para_data[ch][ItemSVLL] = -100;
        t.Para_data[ch][ItemSVHL] = 300;
        t.Set_ch = ch;
        t.Set_item = static_cast<int16_t>(item);

        // A first entry on a known type leaves real limits behind...
        setInput(t, ch, false, 0);
        Limit_set(t, ui, QStringLiteral("1"));
        QVERIFY(anyValueAccepted(t));

        // ...which the unknown type must not reuse.
        setInput(t, ch, restricted, type);
        Limit_set(t, ui, QStringLiteral("2"));
        // The empty range is expressed by a lower limit above the upper one, so a dialog's
        // ordinary comparison rejects every value without a special case.
        QCOMPARE(int(t.Set_low), int(kNoRangeLow));
        QCOMPARE(int(t.Set_high), int(kNoRangeHigh));
        QVERIFY(!anyValueAccepted(t));
        QCOMPARE(int(t.Set_decimal), 0);
        // Index 1 is the second entry. value() returns an empty string if that label was not
        // written, so the test fails cleanly instead of reading past the list.
        QCOMPARE(ui.currentValues.value(1), QStringLiteral("2"));
        QCOMPARE(ui.ranges.value(1), noRangeText());

        // The helpers themselves say so and leave the same empty range.
        t.Set_low = -5;
        t.Set_high = 5000;
        QVERIFY(!InputRange_set(t));
        QVERIFY(!anyValueAccepted(t));
        // A usable range has to be put back first: InputRange_set has just left an empty one, and
        // AlarmRange_set would pass without writing anything.
        t.Set_low = -5;
        t.Set_high = 5000;
        QVERIFY(!AlarmRange_set(t));
        QVERIFY(!anyValueAccepted(t));
    }

    // A current operation outside the tables gets no range either (and no crash).
    void invalidOperationAcceptsNothing_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("ch");
        // The rows sit just outside the valid channels 0 to 94 and items 10 to 37, with extreme
        // 16-bit values added.
        QTest::newRow("channel 95") << 10 << 95;
        QTest::newRow("channel -1") << 12 << -1;
        QTest::newRow("item 9") << 9 << 0;
        QTest::newRow("item 38") << 38 << 0;
        QTest::newRow("item -32768") << -32768 << 0;
        // The item is valid, but the bad channel takes precedence: the limits are emptied, not
        // kept as for a selection item on a valid channel.
        QTest::newRow("selection item on channel 32767") << 19 << 32767;
    }
    void invalidOperationAcceptsNothing() {
        QFETCH(int, item);
        QFETCH(int, ch);
        SharedTables t;
        FakeUi ui;
        // Starts from a usable range with the tenths flag set, so both must be actively cleared.
        t.Set_low = 0;
        t.Set_high = 1000;
        t.Set_decimal = -1;
        t.Set_item = static_cast<int16_t>(item);
        t.Set_ch = static_cast<int16_t>(ch);
        Limit_set(t, ui, QStringLiteral("7"));
        QVERIFY(!anyValueAccepted(t));
        QCOMPARE(int(t.Set_decimal), 0);
        // The current value is still written although the operation is refused; only the range
        // label changes to the no-range text.
        QCOMPARE(ui.currentValues, QStringList{QStringLiteral("7")});
        QCOMPARE(ui.ranges, QStringList{noRangeText()});
    }
};

QTEST_GUILESS_MAIN(TstInputRanges)
#include "tst_inputranges.moc"
