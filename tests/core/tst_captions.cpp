// The caption lists of the main window and the splash window.
#include "Captions.h"
#include "StringTable.h"

#include <QSet>
#include <QtTest>

using namespace zdk;

namespace {

// Identity of a caption slot: control Label1 with index 4 gives "Label1(4)/" followed by the
// number of the kind. The kind is part of it, so one control may have entries of different kinds
// without counting as a duplicate.
QString key(const QString &control, int index, CaptionKind kind) {
    return QStringLiteral("%1(%2)/%3").arg(control).arg(index).arg(int(kind));
}

// Text IDs of a control family in index order.
QList<int> idsOf(const QVector<CaptionEntry> &list, const QString &control, CaptionKind kind) {
    // The IDs come out in the order of the list and the index is not looked at, so a gap in a
    // family does not show here; the tests use find() for gaps. An unknown control gives an empty
    // list.
    QList<int> ids;
    for (const CaptionEntry &e : list) {
        if (e.control == control && e.kind == kind)
            ids.append(e.textId);
    }
    return ids;
}

// Matches control and index but not the kind, so the first entry in list order wins. The result
// points into the list passed in and is valid only as long as that list; null means there is no
// such entry, which the gap checks rely on.
const CaptionEntry *find(const QVector<CaptionEntry> &list, const QString &control, int index) {
    for (const CaptionEntry &e : list) {
        if (e.control == control && e.index == index)
            return &e;
    }
    return nullptr;
}

// An unknown window, control or index gives an empty string, so a missing text and an empty one
// look the same to the caller.
QString fixedText(QStringView window, const QString &control, int index) {
    for (const FixedCaption &f : windowFixedTexts(window)) {
        if (f.control == control && f.index == index)
            return f.text;
    }
    return {};
}

} // namespace

// QtTest runs the slots in the order declared here and pairs a test with its rows by the _data
// suffix, so both names must change together.
class TestCaptions : public QObject {
    Q_OBJECT

private slots:
    void everyEntryHasTextsAndIsUnique_data();
    void everyEntryHasTextsAndIsUnique();
    void mainWindowOrderAndFamilies();
    void splashWindow();
    void fixedTexts_data();
    void fixedTexts();
    void timeoutMenu();
    void unknownWindowIsEmpty();
};

void TestCaptions::everyEntryHasTextsAndIsUnique_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("count");
    // window 1, menus 16, item list 28, tabs 6, group and display choice 11, one-channel view 10,
    // alarm page 11, other page 24, output switches 20, intervals 17, logging tab 5, panels 2,
    // logging buttons 3, All-channels tab 26, tile marks and message boxes 22
    QTest::newRow("MainDisp") << kMainDispWindow.toString() << 205;
    QTest::newRow("OpuningDisp") << kSplashWindow.toString() << 3;
}

void TestCaptions::everyEntryHasTextsAndIsUnique() {
    QFETCH(QString, window);
    QFETCH(int, count);
    const auto &list = windowCaptions(window);
    // The exact size catches an entry dropped or added by accident; a deliberate change to the
    // caption list needs the count in the data row changed too.
    QCOMPARE(list.size(), count);
    // Kept beyond the first loop, because the fixed texts are then checked against the same keys.
    QSet<QString> seen;
    for (const CaptionEntry &e : list) {
        const QString k = key(e.control, e.index, e.kind);
        QVERIFY2(!seen.contains(k), qPrintable(k));
        seen.insert(k);
        // The language is passed explicitly, so the result does not depend on the language
        // currently set. The key serves as the failure message and names the entry at fault.
        QVERIFY2(!LoadResString(e.textId, Language::English).isEmpty(), qPrintable(k));
        QVERIFY2(!LoadResString(e.textId, Language::Japanese).isEmpty(), qPrintable(k));
    }
    // A control never gets both a text-table caption and a fixed design text.
    for (const FixedCaption &f : windowFixedTexts(window))
        QVERIFY2(!seen.contains(key(f.control, f.index, f.kind)), qPrintable(f.control));
}

void TestCaptions::mainWindowOrderAndFamilies() {
    const auto &l = windowCaptions(kMainDispWindow);
    // The window's own title leads the list and the last message text closes it, which pins both
    // ends of the order.
    QCOMPARE(l.first().control, kMainDispWindow.toString());
    QCOMPARE(l.first().textId, 1);
    QCOMPARE(l.at(1).control, QStringLiteral("mnuFile"));
    QCOMPARE(l.last().control, QStringLiteral("Text_readmsg3"));
    QCOMPARE(l.last().kind, CaptionKind::Text);
    QCOMPARE(l.last().textId, 452);

    // Both families use unbroken runs of text IDs, so they are computed: items run from 101 to
    // 128, intervals from 790 to 806.
    QList<int> items, intervals;
    for (int i = 0; i < 28; ++i)
        items.append(101 + i);
    for (int i = 0; i < 17; ++i)
        intervals.append(790 + i);
    QCOMPARE(idsOf(l, QStringLiteral("Select_Command"), CaptionKind::ListEntry), items);
    QCOMPARE(idsOf(l, QStringLiteral("Logging_time"), CaptionKind::ListEntry), intervals);
    // The last tab leaves the run 300 to 304, so these IDs are written out instead of computed.
    QCOMPARE(idsOf(l, QStringLiteral("SSTab2"), CaptionKind::Tab),
             (QList<int>{300, 301, 302, 303, 304, 560}));
    QCOMPARE(idsOf(l, QStringLiteral("SSTab1"), CaptionKind::Tab), (QList<int>{321, 322}));
    QCOMPARE(idsOf(l, QStringLiteral("Option1"), CaptionKind::Caption), (QList<int>{27, 28, 29, 30, 31}));
    QCOMPARE(idsOf(l, QStringLiteral("Option2"), CaptionKind::Caption), (QList<int>{23, 24, 25, 26}));
    // These labels take their IDs out of numeric order; the sequence matters, since sorting it
    // would put captions on the wrong labels.
    QCOMPARE(idsOf(l, QStringLiteral("Label_Alm1"), CaptionKind::Caption),
             (QList<int>{107, 119, 120, 124, 118}));
    QCOMPARE(idsOf(l, QStringLiteral("Command1"), CaptionKind::Caption), (QList<int>{330, 331, 334}));
    QCOMPARE(idsOf(l, QStringLiteral("Command2"), CaptionKind::Caption), (QList<int>{562, 563, 564}));
    QCOMPARE(idsOf(l, QStringLiteral("StatusBar1"), CaptionKind::Panel), (QList<int>{18, 20}));
    // The panel indexes start at 2 here, which the ID list above cannot show.
    QCOMPARE(find(l, QStringLiteral("StatusBar1"), 2)->textId, 18);
    QCOMPARE(find(l, QStringLiteral("StatusBar1"), 3)->textId, 20);

    // Families with gaps: Label_oth has no element 5, Cmd_change2 no elements 1 and 24.
    QVERIFY(!find(l, QStringLiteral("Label_oth"), 5));
    // Elements 4 and 6 are checked on both sides of the gap, so a list that closed up and shifted
    // the later captions by one would fail.
    QCOMPARE(find(l, QStringLiteral("Label_oth"), 4)->textId, 106);
    QCOMPARE(find(l, QStringLiteral("Label_oth"), 6)->textId, 111);
    QCOMPARE(find(l, QStringLiteral("Label_oth"), 17)->textId, 128);
    QVERIFY(!find(l, QStringLiteral("Cmd_change2"), 1));
    QVERIFY(!find(l, QStringLiteral("Cmd_change2"), 24));
    // The gaps do not shift the numbering: element 2 still has ID 103 and element 25 has 126,
    // always 101 plus the index.
    for (int i : {0, 2, 23, 25, 27})
        QCOMPARE(find(l, QStringLiteral("Cmd_change2"), i)->textId, 101 + i);

    // Label1 is one family spread over several tabs.
    QCOMPARE(find(l, QStringLiteral("Label1"), 0)->textId, 374);
    // Elements 0 and 4 share text 374. Text IDs may repeat; only the combination of control, index
    // and kind must be unique.
    QCOMPARE(find(l, QStringLiteral("Label1"), 4)->textId, 374);
    QCOMPARE(find(l, QStringLiteral("Label1"), 80)->textId, 553);
    // The round brackets matter: QList<int>(20, 313) is twenty copies of 313, while braces would
    // make a list of the two numbers 20 and 313.
    QCOMPARE(idsOf(l, QStringLiteral("Command_OUT"), CaptionKind::Caption), QList<int>(20, 313));
    QCOMPARE(idsOf(l, QStringLiteral("Label4"), CaptionKind::Caption), QList<int>(20, 451));
}

void TestCaptions::splashWindow() {
    const auto &l = windowCaptions(kSplashWindow);
    QCOMPARE(l.at(0).control, kSplashWindow.toString());
    QCOMPARE(l.at(0).textId, 1);
    QCOMPARE(l.at(1).control, QStringLiteral("Label1"));
    QCOMPARE(l.at(1).textId, 2);
    QCOMPARE(l.at(2).control, QStringLiteral("Label3"));
    QCOMPARE(l.at(2).textId, 16);
    // Index -1 stands for a control that is not part of an indexed family. Label2 and Label4 have
    // their text fixed in the design, while Label1 and Label3 above get theirs from the string
    // table.
    QCOMPARE(fixedText(kSplashWindow, QStringLiteral("Label2"), -1),
             QStringLiteral("ZDK-480 Monitoring Software"));
    QCOMPARE(fixedText(kSplashWindow, QStringLiteral("Label4"), -1), QStringLiteral("QRA-ZDK07T"));
}

// Families are sampled, often at index 0 or 19, rather than listed in full.
void TestCaptions::fixedTexts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("Cmd_AT") << "Cmd_AT" << -1 << "AT ON/OFF";
    QTest::newRow("Command_AT 0") << "Command_AT" << 0 << "AT ON/OFF";
    QTest::newRow("Command_AT 19") << "Command_AT" << 19 << "AT ON/OFF";
    QTest::newRow("Label_PV 0") << "Label_PV" << 0 << "PV";
    QTest::newRow("Label_SV 19") << "Label_SV" << 19 << "SV";
    QTest::newRow("Label_at 7") << "Label_at" << 7 << "AT";
    QTest::newRow("Label_A1 3") << "Label_A1" << 3 << "A1";
    QTest::newRow("Label_LP 12") << "Label_LP" << 12 << "LP";
    QTest::newRow("Label_SB 19") << "Label_SB" << 19 << "SB";
    // Elements of one family can carry different fixed texts, so the index has to be matched as
    // well as the name.
    QTest::newRow("Label3 5") << "Label3" << 5 << "PV";
    QTest::newRow("Label3 6") << "Label3" << 6 << "SV";
    QTest::newRow("Label18") << "Label18" << -1 << "%";
    QTest::newRow("Label21 0") << "Label21" << 0 << "%";
    QTest::newRow("Label21 1") << "Label21" << 1 << "%";
    QTest::newRow("Label23") << "Label23" << -1 << "Control";
    QTest::newRow("Frame3") << "Frame3" << -1 << "1 to 40";
    QTest::newRow("Frame4") << "Frame4" << -1 << "41 to 80";
    QTest::newRow("Frame5") << "Frame5" << -1 << "81 to 95";
    QTest::newRow("TabStrip1 first") << "TabStrip1" << 0 << "1 to 20";
    QTest::newRow("TabStrip1 last") << "TabStrip1" << 4 << "81 to 95";
    QTest::newRow("separator") << "numlin2" << -1 << "-";
    // One past 19, the highest index tried for the tile labels; the lookup finds nothing and gives
    // an empty string.
    QTest::newRow("no Label_PV 20") << "Label_PV" << 20 << "";
}

void TestCaptions::fixedTexts() {
    QFETCH(QString, control);
    QFETCH(int, index);
    QFETCH(QString, text);
    // A null QString compares equal to an empty one, so the row that expects no text passes with
    // the default result of fixedText().
    QCOMPARE(fixedText(kMainDispWindow, control, index), text);
}

void TestCaptions::timeoutMenu() {
    // Element n of mnuTime1 is time-out choice n; every item has its own access key.
    const QStringList expected = {
        "100 msec(&Q)",  "200 msec(&W)",  "300 msec(&E)",  "400 msec(&R)",  "500 msec(&T)",
        "600 msec(&Y)",  "700 msec(&U)",  "800 msec(&I)",  "900 msec(&O)",  "1000 msec(&P)",
        "1500 msec(&A)", "2000 msec(&S)", "3000 msec(&D)", "4000 msec(&F)",
    };
    QSet<QChar> keys;
    // Menu elements count from 1 and the expected list from 0, hence n - 1: element 11 is compared
    // with entry 10, "1500 msec(&A)".
    for (int n = 1; n <= 14; ++n) {
        const QString t = fixedText(kMainDispWindow, QStringLiteral("mnuTime1"), n);
        QCOMPARE(t, expected.at(n - 1));
        // The character after the ampersand is the access key, Q for "100 msec(&Q)". The
        // comparison just above ensures that the ampersand is there.
        keys.insert(t.at(t.indexOf(u'&') + 1));
    }
    // A set drops duplicates, so fourteen keys remain only if no two items share one.
    QCOMPARE(keys.size(), 14);
    // Element 0 has no text, which confirms that the numbering starts at 1.
    QVERIFY(fixedText(kMainDispWindow, QStringLiteral("mnuTime1"), 0).isEmpty());
}

// Unknown and empty window names give empty lists, so a caller can loop over the result without
// checking the name first.
void TestCaptions::unknownWindowIsEmpty() {
    QVERIFY(windowCaptions(u"SubDisp_comm").isEmpty());
    QVERIFY(windowFixedTexts(u"").isEmpty());
}

QTEST_GUILESS_MAIN(TestCaptions)
#include "tst_captions.moc"
