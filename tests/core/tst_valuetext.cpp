// Value texts: number forms, selection texts, the display and batch texts of every item on
// every input type of both models, and the texts' independence of the user's locale.
#include "InputRanges.h"
#include "SharedData.h"
#include "StringTable.h"
#include "ValueText.h"
#include "ValuesTestUtil.h"

#include <QLocale>
#include <QtTest>
#include <clocale>
#include <memory>

using namespace zdk;
using namespace zdk::test;

namespace {

// Ways a stored number can become text: its own digits, its digits with the last one behind the
// point, a string-table entry, or the range text of the channel's input. displayForm and batchForm
// pick one per item, and expectedText turns it into the string a test compares with.
enum class Form { Plain, Tenths, Selection, Range };

// What the display text of an item is made of, by item class.
Form displayForm(int item, bool tenthsChannel) {
    // The first three groups ignore the channel: item 22 shows tenths even where the input counts
    // in whole units. Only the default group looks at tenthsChannel, so a new item left out of the
    // lists follows the channel's decimal rule.
    switch (item) {
    case 1: case 22: case 23: case 26: case 28:
        return Form::Tenths;
    case 11: case 13: case 14: case 15: case 17: case 24: case 25: case 29: case 32:
        return Form::Plain;
    case 19: case 27: case 33: case 35: case 36:
        return Form::Selection;
    case 34:
        return Form::Range;
    default: // 0, 2..10, 12, 16, 18, 20, 21, 30, 31, 37
        return tenthsChannel ? Form::Tenths : Form::Plain;
    }
}

// The batch buffer's counterpart of displayForm, with its own defaults. Item 32 is a selection
// here but a plain number in a channel's row, item 34 is a plain number here but a range text
// there, and an unlisted item is plain whatever the channel.
Form batchForm(int item, bool tenthsChannel) {
    switch (item) {
    case 10: case 12: case 16: case 18: case 20: case 21: case 30: case 31: case 37:
        return tenthsChannel ? Form::Tenths : Form::Plain;
    case 22: case 23: case 26: case 28:
        return Form::Tenths;
    case 19: case 27: case 32: case 33: case 35: case 36:
        return Form::Selection;
    default:
        return Form::Plain;
    }
}

// String-table text of a selection value, -1 for the empty text.
int selectionId(int item, int value) {
    // Items 19 and 27 have a bounded list, so 27 with 12 gives 212 and 27 with 13 gives -1. The
    // other four are two-state: any nonzero value, negative ones included, gets the second text.
    // Item 32 runs backwards, with the higher id belonging to zero.
    switch (item) {
    case 19: return value >= 0 && value <= 3 ? 244 + value : -1;
    case 27: return value >= 0 && value <= 12 ? 200 + value : -1;
    case 32: return value == 0 ? 318 : 317;
    case 33: return value == 0 ? 242 : 243;
    case 35: return value == 0 ? 213 : 214;
    case 36: return value == 0 ? 271 : 272;
    // The tests also rely on this -1 to tell selections from quantities: selectionId(item, 1) >= 0
    // holds just for the items listed above.
    default: return -1;
    }
}
// The -1 is caught here, so LoadResString is asked only for real ids and a value outside the list
// is expected to give an empty text.
QString selectionExpected(int item, int value) {
    const int id = selectionId(item, value);
    return id < 0 ? QString() : LoadResString(id);
}

// The range form ignores the value and depends on model and input type alone; the other forms
// ignore those two, since the decimal rule was already settled when the form was chosen.
QString expectedText(Form form, int item, int value, bool restricted, int type) {
    switch (form) {
    case Form::Plain: return plainText(value);
    case Form::Tenths: return tenthsText(value);
    case Form::Selection: return selectionExpected(item, value);
    case Form::Range: return expectedRangeText(restricted, type);
    }
    // Reached only by a value that is no enumerator; it gives the function a result on that path
    // too.
    return {};
}

// Stores a raw value where the instrument's item is kept.
void setRaw(SharedTables &t, int item, int ch, int16_t v) {
    // Items with an array of their own are listed; the rest, item 4 among them, live in the
    // channel's parameter row under their item number.
    switch (item) {
    case 0: t.PV_data[ch] = v; break;
    case 1: t.MV_data[ch] = v; break;
    case 2: t.Item2_data[ch] = v; break;
    case 3: t.Stat_data[ch] = v; break;
    case 5: t.Opt1_data[ch] = v; break;
    case 6: t.Opt2_data[ch] = v; break;
    case 7: t.Model_data[ch] = v; break;
    case 8: t.Opt3_data[ch] = v; break;
    case 9: t.Item9_data[ch] = v; break;
    default: t.Para_data[ch][item] = v; break;
    }
}

// Fills every table of a channel with a value of its own, so a text taken from the wrong
// table shows.
void poison(SharedTables &t, int ch) {
    // Item 12 gets 7012, for example, so a wrong text names the item it came from. The input type
    // and the model word are left out because they decide the range text and the decimal rule.
    for (int item = 0; item < kParaColumns; ++item)
        if (item != ItemInput && item != ItemModel)
            setRaw(t, item, ch, static_cast<int16_t>(7000 + item));
}

// Restores the locale a test changed.
struct LocaleGuard {
    QLocale savedDefault = QLocale();
    // A null name only queries the locale. The result is copied because a later setlocale call may
    // overwrite the buffer it points to.
    std::string savedC = std::setlocale(LC_ALL, nullptr);
    // Runs on early exits as well, which matters because a failing QCOMPARE returns from the test
    // function at once.
    ~LocaleGuard() {
        QLocale::setDefault(savedDefault);
        std::setlocale(LC_ALL, savedC.c_str());
    }
};

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the one
// it is named after. Tests that need tables build a fresh SharedTables, so rows don't depend on
// each other; the string-table language is the setting they share.
class TstValueText : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test. The comparisons with English literals further
    // down depend on it.
    void initTestCase() { setLanguage(Language::English); }

    void numberForms_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("blankSigned");
        QTest::addColumn<QString>("tenths");
        QTest::newRow("zero") << 0 << "0" << " 0" << "0.0";
        QTest::newRow("one") << 1 << "1" << " 1" << "0.1";
        QTest::newRow("five") << 5 << "5" << " 5" << "0.5";
        // The sign has to survive here: -5 / 10 is 0 in whole numbers, and a text built from
        // quotient and remainder alone could lose the minus.
        QTest::newRow("minus five") << -5 << "-5" << "-5" << "-0.5";
        QTest::newRow("minus ten") << -10 << "-10" << "-10" << "-1.0";
        QTest::newRow("123") << 123 << "123" << " 123" << "12.3";
        QTest::newRow("-1999") << -1999 << "-1999" << "-1999" << "-199.9";
        QTest::newRow("3600") << 3600 << "3600" << " 3600" << "360.0";
        QTest::newRow("12345 no grouping") << 12345 << "12345" << " 12345" << "1234.5";
        QTest::newRow("highest") << 32767 << "32767" << " 32767" << "3276.7";
        // The lowest 16-bit value has no positive counterpart in 16 bits, so a conversion that
        // negates first needs a wider type.
        QTest::newRow("lowest") << -32768 << "-32768" << "-32768" << "-3276.8";
    }
    void numberForms() {
        QFETCH(int, value);
        QFETCH(QString, plain);
        QFETCH(QString, blankSigned);
        QFETCH(QString, tenths);
        QCOMPARE(plainText(value), plain);
        QCOMPARE(blankSignedText(value), blankSigned);
        QCOMPARE(tenthsText(value), tenths);
    }

    // A German desktop writes 1.234,5; the monitor's texts (and the files built from them)
    // must keep '.' as the decimal mark and no grouping.
    void germanLocaleKeepsDecimalPoint() {
        // Has to exist before either locale is changed, as it records the settings when it is
        // built.
        LocaleGuard guard;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // setlocale returns null for a locale that isn't installed, and then the shorter name is
        // tried. Qt's default and the C locale are separate settings, so both are switched.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            std::setlocale(LC_ALL, "de_DE");
        // Proves the switch took effect; without a comma here the comparisons below would show
        // nothing.
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));

        QCOMPARE(tenthsText(-1999), QStringLiteral("-199.9"));
        QCOMPARE(tenthsText(-32768), QStringLiteral("-3276.8"));
        QCOMPARE(plainText(12345), QStringLiteral("12345"));
        QCOMPARE(blankSignedText(3600), QStringLiteral(" 3600"));

        SharedTables t;
        // Type 5 of the unrestricted model counts in tenths, so 12345 has to read 1234.5.
        setInput(t, 3, false, 5);
        t.PV_data[3] = 12345;
        t.MV_data[3] = -50;
        QCOMPARE(DispData_text(t, ItemPV, 3), QStringLiteral("1234.5"));
        QCOMPARE(DispData_text(t, ItemMV, 3), QStringLiteral("-5.0"));
        // BatchData_text takes its decimal rule from the channel in Set_ch, so channel 3 makes
        // 8500 read 850.0.
        t.Set_ch = 3;
        t.Batch_data[ItemSV] = 8500;
        QCOMPARE(BatchData_text(t, ItemSV), QStringLiteral("850.0"));

        FakeUi ui;
        // The lower end comes from the channel's raw ItemSVLL, -1999, and must pass through the
        // same tenths form to read -199.9.
        t.Set_item = ItemSVHL;
        t.Para_data[3][ItemSVLL] = -1999;
        Limit_set(t, ui, QStringLiteral("850.0"));
        QCOMPARE(ui.ranges.value(0), QStringLiteral("-199.9 to 850.0"));
    }

    void selectionTexts_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("value");
        // Item 19 has texts for 0 to 3, so -1 and 4 test the values just outside the list.
        for (int v : {-1, 0, 1, 2, 3, 4, 32767})
            QTest::addRow("lock %d", v) << 19 << v;
        for (int v = -1; v <= 13; ++v)
            QTest::addRow("alarm type %d", v) << 27 << v;
        for (int item : {32, 33, 35, 36})
            for (int v : {0, 1, 2, -1, -32768})
                QTest::addRow("item %d value %d", item, v) << item << v;
    }
    void selectionTexts() {
        QFETCH(int, item);
        QFETCH(int, value);
        const QString expected = selectionExpected(item, value);
        QCOMPARE(SelectionText(item, value), expected);
        if (item == 27)
            QCOMPARE(AlarmType_text(value), expected);

        // The same raw value goes into the channel's row and the batch buffer, so the two texts
        // can differ only by the rule for the item.
        SharedTables t;
        t.Para_data[40][item] = static_cast<int16_t>(value);
        t.Batch_data[item] = static_cast<int16_t>(value);
        // The control-output switch shows its number in a channel's row (it is a selection,
        // never a measured quantity) and its ON/OFF text on the All-channels tab.
        QCOMPARE(DispData_text(t, item, 40), item == 32 ? plainText(value) : expected);
        QCOMPARE(BatchData_text(t, item), expected);
    }

    // The other selection tests take both sides from the string table and would accept wrong
    // wording. These literals tie the ids to the words.
    void selectionTextsEnglish() {
        if (!englishTablePresent())
            QSKIP("English string table not present");
        QCOMPARE(SelectionText(19, 0), QStringLiteral("Unlock"));
        QCOMPARE(SelectionText(19, 3), QStringLiteral("Lock 3"));
        QCOMPARE(AlarmType_text(3), QStringLiteral("Low limit alarm"));
        QCOMPARE(AlarmType_text(12), QStringLiteral("Process low alarm with standby"));
        QVERIFY(AlarmType_text(13).isEmpty());
        QVERIFY(AlarmType_text(-1).isEmpty());
        QCOMPARE(SelectionText(32, 0), QStringLiteral("Control output ON"));
        QCOMPARE(SelectionText(32, 1), QStringLiteral("Control output OFF"));
        QCOMPARE(SelectionText(33, 2), QStringLiteral("Deenergized"));
        QCOMPARE(SelectionText(35, 0), QStringLiteral("Heating(reverse)"));
        QCOMPARE(SelectionText(36, 1), QStringLiteral("Loop break alarm output"));
    }

    void makeRange_data() {
        addModelTypeRows();
    }
    void makeRange() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        SharedTables t;
        // Channel 94 is the last valid one; outOfRangeArguments expects 95 to be refused.
        setInput(t, 94, restricted, type);
        const QString expected = expectedRangeText(restricted, type);
        QCOMPARE(MakeRange(t, 94), expected);
        QCOMPARE(DispData_text(t, ItemInput, 94), expected);
        QCOMPARE(InputTypeText(restricted, type), expected);
        // The text is empty for exactly those types the model doesn't have.
        QCOMPARE(expected.isEmpty(), !expectedType(restricted, type));
        // The batch buffer keeps an input type as a number.
        t.Batch_data[ItemInput] = static_cast<int16_t>(type);
        QCOMPARE(BatchData_text(t, ItemInput), plainText(type));
    }

    void makeRangeEnglish() {
        if (!englishTablePresent())
            QSKIP("English string table not present");
        SharedTables t;
        setInput(t, 0, false, 0);
        QCOMPARE(MakeRange(t, 0), QStringLiteral("0 to 1370 deg.C K"));
        setInput(t, 0, false, 11);
        QCOMPARE(MakeRange(t, 0), QStringLiteral("0 to 2500 deg.F PL-2"));
        setInput(t, 0, false, 14);
        QCOMPARE(MakeRange(t, 0), QStringLiteral("-199.9 to 999.9 deg.F Pt100"));
        setInput(t, 0, true, 2);
        QCOMPARE(MakeRange(t, 0), QStringLiteral("0 to 750 deg.F K"));
        // Type 4 doesn't exist on the restricted model, so there is no range to show.
        setInput(t, 0, true, 4);
        QVERIFY(MakeRange(t, 0).isEmpty());
    }

    // Every item of a channel on every input type of both models.
    void displayTexts_data() {
        addModelTypeItemRows(0, kParaColumns - 1);
    }
    void displayTexts() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        QFETCH(int, item);
        SharedTables t;
        // Moves the channel with the item, 3 for item 0 and 10 for item 1, so a fixed channel
        // index in the code under test would show.
        const int ch = (item * 7 + 3) % kChannels;
        // The order counts: filler first, then the input, then the value under test, so that
        // nothing later overwrites what the text depends on.
        poison(t, ch);
        setInput(t, ch, restricted, type);
        // The model word is item 7: keep the model bit in the value written there.
        const int16_t value = item == ItemModel ? int16_t(restricted ? -1998 : -1999)
                              : item == ItemInput ? int16_t(type)
                              : selectionId(item, 1) >= 0 ? int16_t(1) : int16_t(-1999);
        setRaw(t, item, ch, value);

        const QString expected =
            expectedText(displayForm(item, expectTenths(restricted, type)), item, value, restricted, type);
        QCOMPARE(DispData_text(t, item, ch), expected);
    }

    void batchTexts_data() {
        addModelTypeItemRows(kFirstSetItem, kLastSetItem);
    }
    void batchTexts() {
        QFETCH(bool, restricted);
        QFETCH(int, type);
        QFETCH(int, item);
        SharedTables t;
        // The rule comes from the channel of the current setting operation, not channel 0.
        t.Set_ch = 57;
        setInput(t, 57, restricted, type);
        // A decoy: type 5 counts in tenths on the unrestricted model and in whole units on the
        // restricted one, so taking the rule from channel 0 gives wrong texts in many rows.
        setInput(t, 0, !restricted, 5);
        const int16_t value = selectionId(item, 1) >= 0 ? int16_t(1) : int16_t(1234);
        t.Batch_data[item] = value;
        // A second decoy, to catch a text read from the channel's row instead of the batch buffer.
        t.Para_data[57][item] = 4321;

        const QString expected =
            expectedText(batchForm(item, expectTenths(restricted, type)), item, value, restricted, type);
        QCOMPARE(BatchData_text(t, item), expected);
    }

    // The cases the instrument's operators meet most, in plain words.
    void typicalTexts() {
        SharedTables t;
        setInput(t, 5, false, 5);
        t.PV_data[5] = -1999;
        QCOMPARE(DispData_text(t, ItemPV, 5), QStringLiteral("-199.9"));
        setInput(t, 5, false, 7);
        QCOMPARE(DispData_text(t, ItemPV, 5), QStringLiteral("-1999"));

        for (int type : {0, 5, 18}) {
            setInput(t, 5, false, type);
            t.MV_data[5] = 1000;
            QCOMPARE(DispData_text(t, ItemMV, 5), QStringLiteral("100.0"));
        }

        // The raw 2505 stays put while the input changes under it. Types 1 and 5 swap their
        // decimal rule between the two models, so the type number alone can't decide the text.
        t.Para_data[5][ItemSV] = 2505;
        setInput(t, 5, true, 1);
        QCOMPARE(DispData_text(t, ItemSV, 5), QStringLiteral("250.5"));
        setInput(t, 5, true, 5);
        QCOMPARE(DispData_text(t, ItemSV, 5), QStringLiteral("2505"));
        setInput(t, 5, false, 1);
        QCOMPARE(DispData_text(t, ItemSV, 5), QStringLiteral("2505"));
        setInput(t, 5, false, 5);
        QCOMPARE(DispData_text(t, ItemSV, 5), QStringLiteral("250.5"));

        // A status word with bit 15 set reads negative; it follows the channel's decimal rule.
        t.Stat_data[5] = -32768;
        QCOMPARE(DispData_text(t, ItemStat, 5), QStringLiteral("-3276.8"));
        setInput(t, 5, false, 0);
        QCOMPARE(DispData_text(t, ItemStat, 5), QStringLiteral("-32768"));
        // An overscale PV keeps its number.
        t.Stat_data[5] = StatOverscale;
        t.PV_data[5] = 32767;
        QCOMPARE(DispData_text(t, ItemPV, 5), QStringLiteral("32767"));

        // One past the last lock state, so the text is empty and not a number.
        t.Para_data[5][ItemLOCK] = 4;
        QVERIFY(DispData_text(t, ItemLOCK, 5).isEmpty());

        t.Set_ch = 5;
        t.Batch_data[ItemSV] = 1234;
        setInput(t, 5, false, 6);
        QCOMPARE(BatchData_text(t, ItemSV), QStringLiteral("123.4"));
        setInput(t, 5, false, 8);
        QCOMPARE(BatchData_text(t, ItemSV), QStringLiteral("1234"));
    }

    void outOfRangeArguments() {
        SharedTables t;
        setInput(t, 0, false, 0);
        // Item 37 is the last one, which makes 38 the first that must give an empty text.
        for (int item : {-1, 38, 39, 32767, -32768}) {
            QVERIFY(DispData_text(t, item, 0).isEmpty());
            QVERIFY(BatchData_text(t, item).isEmpty());
        }
        for (int ch : {-1, 95, 32767, -32768}) {
            QVERIFY(DispData_text(t, ItemPV, ch).isEmpty());
            QVERIFY(MakeRange(t, ch).isEmpty());
        }
        // A current channel outside the table gives plain numbers.
        for (int ch : {-1, 95}) {
            t.Set_ch = static_cast<int16_t>(ch);
            t.Batch_data[ItemSV] = 1234;
            QCOMPARE(BatchData_text(t, ItemSV), QStringLiteral("1234"));
        }
    }

    void zeroClip_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("-1") << -1 << 0;
        QTest::newRow("lowest") << -32768 << 0;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("highest") << 32767 << 32767;
    }
    void zeroClip() {
        QFETCH(int, value);
        QFETCH(int, expected);
        // ZeroClip both returns the clipped value and writes it back to its argument, so it needs
        // a variable and both results are checked.
        int16_t v = static_cast<int16_t>(value);
        QCOMPARE(int(ZeroClip(v)), expected);
        QCOMPARE(int(v), expected);
    }

    void allChannelFile_data() {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("allChannels");
        QTest::newRow("empty") << qint64(0) << false;
        QTest::newRow("negative") << qint64(-1) << false;
        QTest::newRow("300") << qint64(300) << false;
        // The limit lies between 300 and 301: a file counts as all-channel only when it is longer
        // than 300.
        QTest::newRow("301") << qint64(301) << true;
        QTest::newRow("all channels, 95 blocks") << qint64(95 * 180) << true;
        // Starting with a qint64 keeps the whole product in 64 bits; 3221225472 doesn't fit a
        // 32-bit int.
        QTest::newRow("over 2 GB") << qint64(3) * 1024 * 1024 * 1024 << true;
    }
    void allChannelFile() {
        QFETCH(qint64, length);
        QFETCH(bool, allChannels);
        QCOMPARE(AllChFile_chk(length), allChannels);
    }
};

// Supplies a main() without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TstValueText)
#include "tst_valuetext.moc"
