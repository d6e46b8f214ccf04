// The English and Japanese string tables: completeness, exact English texts, access keys,
// placeholders, the alarm-history grid layout, language choice (with Qt's own texts) and unknown IDs.
#include "MessageIds.h"
#include "QtTranslations.h"
#include "StringTable.h"

#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cstdio>

using namespace zdk;

namespace zdk {
// The table-file reader inside the string-table unit.
QHash<int, QString> parseStringTableText(const QByteArray &utf8, const QString &source);
} // namespace zdk

namespace {

// Every text ID of the table (from 900 on: the monitor's own messages).
constexpr int kIds[] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  15,  16,  17,  18,  19,  20,  21,  22,
    23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  40,  41,  42,  43,  44,  45,  46,  47,
    48,  49,  50,  51,  52,  56,  57,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
    113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 200, 201, 202,
    203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223,
    224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244,
    245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 267, 268, 269, 270, 271, 272, 300, 301, 302,
    303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323,
    324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 359, 360, 361, 362, 363, 364, 365, 366, 367, 368,
    369, 370, 371, 372, 373, 374, 375, 376, 400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412,
    413, 414, 415, 416, 417, 450, 451, 452, 453, 454, 500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510,
    511, 512, 513, 514, 515, 516, 520, 521, 522, 530, 531, 532, 533, 534, 535, 550, 551, 552, 553, 554, 555,
    556, 557, 558, 559, 560, 561, 562, 563, 564, 565, 566, 567, 590, 591, 592, 593, 594, 595, 596, 597, 598,
    621, 658, 659, 660, 661, 662, 663, 664, 665, 666, 667, 668, 669, 670, 671, 672, 673, 674, 700, 714, 767,
    779, 780, 781, 782, 790, 791, 792, 793, 794, 795, 796, 797, 798, 799, 800, 801, 802, 803, 804, 805, 806,
    900, 901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 911, 912, 913, 914, 915, 916, 917, 918, 919, 920,
    921, 922, 923, 924, 925, 926, 927, 928, 929, 930, 931, 940, 941, 942, 943, 944, 950, 951, 952, 953, 975, 976,
    977, 978, 979, 980, 981, 982, 983, 985, 986, 987, 988, 989, 990, 991, 992,
};

// Rows whose text is a symbol or a model name and reads the same in both languages.
const QSet<int> kSameInBoth = {100, 129, 130, 565, 566, 567, 659, 660};

// The result also starts the line that the probe in main() prints, so the expected texts of
// systemLanguageChoosesTable_data depend on these spellings.
const char *langName(Language l) {
    return l == Language::English ? "English" : "Japanese";
}

// The access-key letters of a caption ("&" followed by a letter), in order.
QString accessKeys(const QString &text) {
    QString keys;
    // Stepping by two passes over the letter just taken. In "File(&F)" the sign is at 5 and the
    // key at 6; the search resumes at 7 and finds nothing. A "&" at the very end has no letter
    // after it and ends the loop.
    for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2))
        keys.append(text.at(i + 1));
    return keys;
}

// The placeholder numbers of a text ("%1", "%2" ...), sorted, each once.
QList<int> placeholders(const QString &text) {
    // The digits are matched greedily, so "%12" counts as placeholder 12 and not as 1 followed by
    // a "2".
    static const QRegularExpression re(QStringLiteral("%(\\d+)"));
    QList<int> numbers;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const int n = it.next().captured(1).toInt();
        // A number used twice in one language and once in the other still gives equal lists.
        if (!numbers.contains(n))
            numbers.append(n);
    }
    // Word order differs between the languages, so "%2 ... %1" must compare equal to "%1 ... %2".
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Screen width in half-width cells: CJK and full-width characters take two cells.
int cellWidth(QStringView text) {
    // Counts UTF-16 units: "File" gives 4 and "ファイル" gives 8. A character outside the basic plane
    // arrives as two surrogates, which lie in none of the ranges below and so add up to two cells.
    int w = 0;
    for (QChar c : text) {
        const ushort u = c.unicode();
        // The full-width forms end at U+FF60 here because the half-width katakana start right
        // after it and take one cell.
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        w += wide ? 2 : 1;
    }
    return w;
}

// Holds what qInstallMessageHandler returned in initTestCase; captureWarnings forwards through it,
// so the two belong together.
QtMessageHandler previousHandler = nullptr;
// Filled only while captureWarnings is installed, that is during the two first lookups in
// initTestCase.
QStringList loadWarnings;
// Keeps a copy of warnings and passes messages of all types on, so the test log still shows them.
// It is a plain function because Qt takes a function pointer here, which is why its state lives in
// the two variables above.
void captureWarnings(QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
    if (type == QtWarningMsg)
        loadWarnings.append(msg);
    previousHandler(type, ctx, msg);
}

} // namespace

// Compares the English and Japanese tables with each other and with the list kIds. Most checks
// name the language in the lookup; those that switch the current language rely on cleanup() to put
// it back. Qt Test runs initTestCase before the other slots, so the tables are already parsed when
// they start.
class TestStringTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after each test function and each data row, so a row that left Japanese
    // selected, even by failing halfway, does not affect the next.
    void cleanup() { setLanguage(Language::English); }
    void everyIdInBothTables_data();
    void everyIdInBothTables();
    void noRowsBeyondTheList();
    void exactText_data();
    void exactText();
    void lineBreakOnlyInId99();
    void japaneseIsTranslated();
    void accessKeysMatch();
    void placeholdersMatch();
    void ownMessagesRange();
    void historyGridLayout_data();
    void historyGridLayout();
    void publisherLineDiffers();
    void forcedLanguage_data();
    void forcedLanguage();
    void systemLanguageChoosesTable_data();
    void systemLanguageChoosesTable();
    void unknownIdIsEmpty_data();
    void unknownIdIsEmpty();
    void damagedTableFile_data();
    void damagedTableFile();
};

void TestStringTable::initTestCase() {
    // The first lookups parse both tables; a malformed or repeated row would be reported then.
    previousHandler = qInstallMessageHandler(captureWarnings);
    // The answers are not used; the calls are made to have the table of each language loaded while
    // the capture is active.
    hasString(1, Language::English);
    hasString(1, Language::Japanese);
    // Put back before the check, so warnings that later tests provoke on purpose do not end up in
    // loadWarnings.
    qInstallMessageHandler(previousHandler);
    QVERIFY2(loadWarnings.isEmpty(), qPrintable(loadWarnings.join(u'\n')));
}

void TestStringTable::everyIdInBothTables_data() {
    QTest::addColumn<Language>("lang");
    QTest::newRow("English") << Language::English;
    QTest::newRow("Japanese") << Language::Japanese;
}

void TestStringTable::everyIdInBothTables() {
    QFETCH(Language, lang);
    for (int id : kIds) {
        QVERIFY2(hasString(id, lang), qPrintable(QStringLiteral("ID %1 missing").arg(id)));
        // A row with empty quotes would still count as present, hence the second check on the text
        // itself.
        QVERIFY2(!LoadResString(id, lang).isEmpty(), qPrintable(QStringLiteral("ID %1 empty").arg(id)));
    }
}

// The reverse of everyIdInBothTables: that one finds listed IDs without a row, this one finds rows
// without a listed ID. A new text therefore has to be added to kIds as well as to both tables.
void TestStringTable::noRowsBeyondTheList() {
    const QSet<int> listed(std::begin(kIds), std::end(kIds));
    for (Language lang : {Language::English, Language::Japanese}) {
        // Starts below zero and runs past the highest listed ID, 992, so the edges and the gaps
        // between the blocks are covered too.
        for (int id = -5; id <= 2000; ++id) {
            if (!listed.contains(id))
                QVERIFY2(!hasString(id, lang), qPrintable(QStringLiteral("%1 table has an extra ID %2")
                                                              .arg(QLatin1String(langName(lang)))
                                                              .arg(id)));
        }
    }
}

// Pins the wording of chosen texts to the last character. The row name is just a label for the
// log; the lookup uses the id column.
void TestStringTable::exactText_data() {
    QTest::addColumn<Language>("lang");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    // Trailing blanks are part of the texts.
    QTest::newRow("45 trailing blank")
        << Language::English << 45 << QStringLiteral("Alarm color will revert to default. Is this OK? ");
    QTest::newRow("233 trailing blank")
        << Language::English << 233 << QStringLiteral("Setting item selection ");
    QTest::newRow("502 trailing blank")
        << Language::English << 502
        << QStringLiteral("The selected channel is not connected to the PC. Data cannot be transmitted. ");
    // Differs from 502 by the missing blank at the end alone, so a reader that trimmed its texts
    // would make the two equal and fail the other row.
    QTest::newRow("501 no trailing blank")
        << Language::English << 501
        << QStringLiteral("The selected channel is not connected to the PC. Data cannot be transmitted.");
    QTest::newRow("550 trailing blank")
        << Language::English << 550 << QStringLiteral("Data logging conditions ");
    QTest::newRow("553 trailing blank")
        << Language::English << 553 << QStringLiteral("File name for saving data logging. ");
    QTest::newRow("554 trailing blank")
        << Language::English << 554 << QStringLiteral("Continue to save data ");
    QTest::newRow("557 two inner blanks and trailing blank")
        << Language::English << 557 << QStringLiteral("Date  : ");
    QTest::newRow("558") << Language::English << 558 << QStringLiteral("Time  :");
    // The table keeps one text per line, so this line break is written there as the escapes \r\n
    // and must come back as the two real characters.
    QTest::newRow("99 ends in CR LF")
        << Language::English << 99 << QStringLiteral("It starts up with the demonstration screen.\r\n");
    // Menu captions with their access keys.
    QTest::newRow("3") << Language::English << 3 << QStringLiteral("File(&F)");
    QTest::newRow("4") << Language::English << 4 << QStringLiteral("End(&E)");
    QTest::newRow("5") << Language::English << 5 << QStringLiteral("Setting(&S)");
    QTest::newRow("6") << Language::English << 6 << QStringLiteral("Channel name(&C)");
    QTest::newRow("7") << Language::English << 7 << QStringLiteral("User(&U)");
    QTest::newRow("8") << Language::English << 8 << QStringLiteral("Setting value Save/Load(&G)");
    QTest::newRow("9") << Language::English << 9 << QStringLiteral("Channel(&C)");
    QTest::newRow("10") << Language::English << 10 << QStringLiteral("All channels(&A)");
    QTest::newRow("11") << Language::English << 11 << QStringLiteral("Help(&H)");
    QTest::newRow("12") << Language::English << 12 << QStringLiteral("Help(&M)");
    QTest::newRow("13") << Language::English << 13 << QStringLiteral("Version information(&V)");
    QTest::newRow("15") << Language::English << 15 << QStringLiteral("Alarm history(&A)");
    QTest::newRow("33") << Language::English << 33 << QStringLiteral("Printer Selection(&S)");
    QTest::newRow("34") << Language::English << 34 << QStringLiteral("Print(&P)");
    QTest::newRow("47") << Language::English << 47 << QStringLiteral("Alarm color(&A)");
    QTest::newRow("48") << Language::English << 48 << QStringLiteral("Time out period selection(&T)");
    // Grid layouts, odd spellings kept as the instruments' documents have them, a few others.
    QTest::newRow("521") << Language::English << 521 << QStringLiteral("<Date         |<Time           |");
    // No "|" after the last heading, unlike 521, so this text splits into two parts and 521 into
    // three; historyGridLayout allows for both.
    QTest::newRow("522") << Language::English << 522 << QStringLiteral("<Channel          |<Contents");
    QTest::newRow("1") << Language::English << 1 << QStringLiteral("ZDK-480 Monitoring software");
    QTest::newRow("16") << Language::English << 16 << QStringLiteral("Wait for a moment.");
    QTest::newRow("56") << Language::English << 56
                        << QStringLiteral("This software has already been started.");
    QTest::newRow("269") << Language::English << 269 << QStringLiteral("Aalarm HOLD [Used]");
    QTest::newRow("503") << Language::English << 503
                         << QStringLiteral("Setting value cannot be transmitted since AT is performing. "
                                           "Transmit the setting value after cancelling AT .");
    QTest::newRow("215") << Language::English << 215 << QStringLiteral("deg.C");
    QTest::newRow("565") << Language::English << 565 << QStringLiteral("PL-2");
    QTest::newRow("791") << Language::English << 791 << QStringLiteral("2sec");
    QTest::newRow("806") << Language::English << 806 << QStringLiteral("1 h");
    // Messages of the gauges whose English wording the instruments' documents give.
    QTest::newRow("926") << Language::English << MsgId::GridsAboveLimit
                         << QStringLiteral("Number of X grids must be less than 50");
    QTest::newRow("927") << Language::English << MsgId::DecimalsAboveLimit
                         << QStringLiteral("Number of decimals must be less than 5");
    QTest::newRow("928") << Language::English << MsgId::WarningTitle << QStringLiteral("Warning");
    // The monitor's own messages keep the wording they had before they moved into the tables.
    QTest::newRow("903") << Language::English << MsgId::SeriesNotRunning
                         << QStringLiteral(
                                "The setting values of channel %1 were not sent: communication with "
                                "the controllers is not running.");
    QTest::newRow("915") << Language::English << MsgId::NotWholeNumber
                         << QStringLiteral("line %1: \"%2\" is not a whole number");
    QTest::newRow("924") << Language::English << MsgId::HelpNotInstalled
                         << QStringLiteral("The help file %1 is not installed.");
    // Japanese texts that must say what their English rows say (a limit "less than", not "up to").
    QTest::newRow("926 ja") << Language::Japanese << MsgId::GridsAboveLimit
                            << QStringLiteral("X目盛の分割数は50未満にしてください");
    // 未満 excludes the number itself, so 4 is the highest count of decimals the message allows, as
    // in the English "less than 5".
    QTest::newRow("927 ja") << Language::Japanese << MsgId::DecimalsAboveLimit
                            << QStringLiteral("小数点以下の桁数は5未満にしてください");
    QTest::newRow("928 ja") << Language::Japanese << MsgId::WarningTitle << QStringLiteral("警告");
}

void TestStringTable::exactText() {
    QFETCH(Language, lang);
    QFETCH(int, id);
    QFETCH(QString, text);
    // The language is passed along, so the result does not depend on which language is currently
    // selected.
    QCOMPARE(LoadResString(id, lang), text);
}

void TestStringTable::lineBreakOnlyInId99() {
    for (Language lang : {Language::English, Language::Japanese}) {
        for (int id : kIds) {
            const QString t = LoadResString(id, lang);
            const bool hasBreak = t.contains(u'\r') || t.contains(u'\n');
            // Comparing two truth values tests both directions at once: text 99 must have a break
            // and the other listed texts must have none.
            QVERIFY2(hasBreak == (id == 99), qPrintable(QStringLiteral("ID %1").arg(id)));
        }
        QVERIFY(LoadResString(99, lang).endsWith(QStringLiteral("\r\n")));
        // Together with the check of the ending, a single line feed means that the break at the
        // end is the only one.
        QCOMPARE(LoadResString(99, lang).count(u'\n'), 1);
    }
}

void TestStringTable::japaneseIsTranslated() {
    for (int id : kIds) {
        const QString en = LoadResString(id, Language::English);
        const QString ja = LoadResString(id, Language::Japanese);
        // The exceptions are held to equality, not skipped: an ID whose texts begin to differ has
        // to leave kSameInBoth.
        if (kSameInBoth.contains(id))
            QCOMPARE(ja, en);
        else
            QVERIFY2(ja != en, qPrintable(QStringLiteral("ID %1 is not translated").arg(id)));
    }
}

void TestStringTable::accessKeysMatch() {
    // Counted because comparing the languages alone would still pass if a caption lost its key in
    // both tables.
    int captions = 0;
    for (int id : kIds) {
        const QString en = LoadResString(id, Language::English);
        const QString ja = LoadResString(id, Language::Japanese);
        // Compares the letters in order, and for texts without a key it requires two empty
        // strings, so a "&" added to just one language is found here.
        QCOMPARE(accessKeys(ja), accessKeys(en));
        if (!accessKeys(en).isEmpty()) {
            // For "File(&F)" the keys are "F", so the Japanese text must end in "(&F)". As the
            // whole key string goes into the pattern, a caption with two keys would not match this
            // form.
            ++captions;
            // The Japanese caption ends in the "(&X)" form with the same letter.
            QVERIFY2(ja.endsWith(QStringLiteral("(&%1)").arg(accessKeys(en))), qPrintable(ja));
        }
    }
    // The same sixteen captions have their exact English text in exactText_data: IDs 3 to 13, 15,
    // 33, 34, 47 and 48. A new caption with a key changes this number.
    QCOMPARE(captions, 16); // the menu captions of the main window
}

// A placeholder missing in one language would drop a value from the message there; one too
// many would show a bare "%3".
void TestStringTable::placeholdersMatch() {
    // Guards against an empty success: if the pattern stopped matching, all lists would be empty
    // and equal, and the comparisons below would pass without testing anything.
    int withPlaceholders = 0;
    for (int id : kIds) {
        const QList<int> en = placeholders(LoadResString(id, Language::English));
        // The lists are sorted and free of repeats, so this compares which values are used, not
        // where they stand in the sentence.
        QCOMPARE(placeholders(LoadResString(id, Language::Japanese)), en);
        // Index 0 must hold 1, index 1 must hold 2 and so on. A text with "%1" and "%3" gives the
        // list 1, 3 and fails at index 1, where 2 is expected.
        for (qsizetype i = 0; i < en.size(); ++i)
            QCOMPARE(en.at(i), int(i + 1)); // %1, %2 ... without gaps
        // The truth value adds 1 for a text with placeholders and 0 for one without.
        withPlaceholders += !en.isEmpty();
    }
    QVERIFY(withPlaceholders > 0);
}

// The monitor's own messages lie in their reserved range, from First up to Last, both listed,
// and nothing beyond it. The IDs come in blocks, one for each group of messages, so the range
// may have unused IDs between blocks.
void TestStringTable::ownMessagesRange() {
    const QSet<int> listed(std::begin(kIds), std::end(kIds));
    // Written as a number on purpose: kIds holds plain numbers, so moving the constant without
    // renumbering the texts shows up here.
    QCOMPARE(MsgId::First, 900);
    QVERIFY(listed.contains(MsgId::First));
    QVERIFY(listed.contains(MsgId::Last));
    // Goes through the whole list, so an ID added beyond the last block fails until MsgId::Last is
    // raised with it.
    for (int id : kIds)
        QVERIFY2(id <= MsgId::Last, qPrintable(QString::number(id)));
    // 899 must stay free, so that First is really where the block begins and no older text runs
    // into it.
    QVERIFY(!listed.contains(MsgId::First - 1));
}

// These two texts hold the column headings of a grid, parted by "|", so their blanks and bars are
// layout and not just wording.
void TestStringTable::historyGridLayout_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("521") << 521;
    QTest::newRow("522") << 522;
}

void TestStringTable::historyGridLayout() {
    QFETCH(int, id);
    // Splitting keeps empty parts: 521 ends in a bar and yields two headings and an empty third
    // part, while 522 yields two headings.
    const QStringList en = LoadResString(id, Language::English).split(u'|');
    const QStringList ja = LoadResString(id, Language::Japanese).split(u'|');
    QCOMPARE(ja.size(), en.size());
    int columns = 0;
    for (qsizetype c = 0; c < en.size(); ++c) {
        // An empty part comes from a closing bar and is no column, but it must be empty in
        // Japanese too, or that text would have a column more.
        if (en[c].isEmpty()) {
            QVERIFY(ja[c].isEmpty());
            continue;
        }
        ++columns;
        // The leading "<" belongs to the layout, so both languages must have it or both must lack
        // it.
        QCOMPARE(ja[c].startsWith(u'<'), en[c].startsWith(u'<'));
        // A column closed by "|" gets its width from its padded heading: keep the same width.
        if (c + 1 < en.size()) {
            QVERIFY(ja[c].endsWith(u' '));
            // Measured in cells, not characters: a heading of two kanji takes four cells, as
            // "Date" does, and so needs the same number of blanks after it. The last heading of
            // 522 has no bar behind it and may be of any width.
            QCOMPARE(cellWidth(ja[c]), cellWidth(en[c]));
        }
    }
    // Keeps the loop from passing on texts that have lost their headings, since empty parts are
    // skipped above.
    QCOMPARE(columns, 2);
}

// Asks only that text 2 is present and differs between the languages; its wording is not fixed
// here.
void TestStringTable::publisherLineDiffers() {
    QVERIFY(!LoadResString(2, Language::English).isEmpty());
    QVERIFY(LoadResString(2, Language::English) != LoadResString(2, Language::Japanese));
}

void TestStringTable::forcedLanguage_data() {
    QTest::addColumn<Language>("lang");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tab");
    QTest::newRow("English") << Language::English << QStringLiteral("File(&F)")
                             << QStringLiteral("Main display");
    QTest::newRow("Japanese") << Language::Japanese << QStringLiteral("ファイル(&F)")
                              << QStringLiteral("メイン画面");
}

void TestStringTable::forcedLanguage() {
    QFETCH(Language, lang);
    QFETCH(QString, file);
    QFETCH(QString, tab);
    // Starting once from each language covers both a real switch and setting the language that is
    // already active; the outcome must be the same.
    for (Language other : {Language::English, Language::Japanese}) {
        setLanguage(other);
        setLanguage(lang);
        QCOMPARE(language(), lang);
        QCOMPARE(LoadResString(3), file);
        QCOMPARE(LoadResString(300), tab);
        // The lookup without a language must follow the current choice, so it has to equal the one
        // that names the language.
        QCOMPARE(LoadResString(300), LoadResString(300, lang));
    }
}

// Qt's own texts follow the same choice: Qt's Japanese catalogues from the Qt installation's
// translations folder with the Japanese table, none otherwise; without them those texts stay
// English and the log says why.
void TestStringTable::systemLanguageChoosesTable_data() {
    // An empty qtFolder means the Qt installation's own folder. "expected" is the probe's whole
    // output line, and "log" is a piece of its error output, where empty means that Qt's texts
    // must not be mentioned at all.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("qtFolder");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("log");
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QTest::newRow("Japanese") << QStringLiteral("ja_JP.UTF-8") << QString()
                              << QStringLiteral("Japanese ファイル(&F) はい(&Y)")
                              << QStringLiteral("Qt's own texts from %1/qtbase_ja.qm").arg(qtFolder);
    // The folder of the test program serves as one without Qt catalogues. The monitor's own texts
    // still come out in Japanese and just Qt's "&Yes" stays English, so the two sources are shown
    // to be independent.
    QTest::newRow("Japanese, no Qt catalogues")
        << QStringLiteral("ja_JP.UTF-8") << QCoreApplication::applicationDirPath()
        << QStringLiteral("Japanese ファイル(&F) &Yes")
        << QStringLiteral("Qt's own texts stay English: %1/qtbase_ja.qm cannot be read")
               .arg(QCoreApplication::applicationDirPath());
    QTest::newRow("English") << QStringLiteral("en_US.UTF-8") << QString()
                             << QStringLiteral("English File(&F) &Yes") << QString();
    // A language without a table of its own gets English, and this is not worth a line in the log.
    QTest::newRow("German") << QStringLiteral("de_DE.UTF-8") << QString()
                            << QStringLiteral("English File(&F) &Yes") << QString();
    // The plain C locale names no language at all and must end in English as well.
    QTest::newRow("C") << QStringLiteral("C") << QString() << QStringLiteral("English File(&F) &Yes")
                       << QString();
}

// The system locale is read once per process: each case runs this program again as a probe
// under the given locale (see main()).
void TestStringTable::systemLanguageChoosesTable() {
    QFETCH(QString, locale);
    QFETCH(QString, qtFolder);
    QFETCH(QString, expected);
    QFETCH(QString, log);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Cleared first so that settings of the machine running the tests cannot mix with the case;
    // LANGUAGE in particular is a separate preference list that setting LC_ALL does not replace.
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANG", "LANGUAGE"})
        env.remove(QLatin1String(var));
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    // Must not be empty: main() takes an empty value for a normal start, and the child would then
    // run the whole test program, this test included, instead of the probe. Hence "1" where the
    // row leaves the folder open.
    env.insert(QStringLiteral("ZDK_STRINGS_PROBE"), qtFolder.isEmpty() ? QStringLiteral("1") : qtFolder);
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationFilePath(), {});
    // Also false when the program could not be started, so the exit code and output below are read
    // only from a run that ended in time.
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    // Trimming removes the line feed that the probe adds. The Japanese texts need the UTF-8
    // decoding that matches the encoding used in main().
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), expected);
    const QString told = QString::fromUtf8(probe.readAllStandardError());
    // With an empty log the test asks for silence about Qt's texts, not for empty error output, so
    // unrelated messages of the platform do no harm.
    QVERIFY2(log.isEmpty() ? !told.contains(QLatin1String("Qt's own texts")) : told.contains(log),
             qPrintable(told));
}

void TestStringTable::unknownIdIsEmpty_data() {
    QTest::addColumn<int>("id");
    // 14, 36, 98, 131, 257 and 807 lie in gaps between listed IDs, and the others lie outside the
    // list: 0 and -1 below it, 1000 and 65535 above.
    for (int id : {0, -1, 14, 36, 98, 131, 257, 807, 1000, 65535})
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

void TestStringTable::unknownIdIsEmpty() {
    QFETCH(int, id);
    for (Language lang : {Language::English, Language::Japanese}) {
        setLanguage(lang);
        QVERIFY(!hasString(id, lang));
        // A null string, not merely an empty one, so a caller can tell a missing text from one
        // that is present but blank.
        QVERIFY(LoadResString(id, lang).isNull());
        QVERIFY(LoadResString(id).isEmpty());
    }
}

void TestStringTable::damagedTableFile_data() {
    // The rows hold raw file contents. In a good line the ID, a tab and the quoted text follow
    // each other; the warnings column gives how many lines of the sample are to be reported.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QString>("text7"); // text of ID 7 afterwards; null when it is absent

    // The comment and the empty line pass without a warning, and the blank before the closing
    // quote is kept as part of the text.
    QTest::newRow("good") << QByteArray("# c\n\n7\t\"User(&U) \"\n") << 0 << "User(&U) ";
    // In C++ the backslashes are doubled, so the file itself holds \\, \", \r, \n and \t; the
    // expected text holds the characters they stand for.
    QTest::newRow("escapes") << QByteArray("7\t\"a\\\\b\\\"c\\r\\n\\td\"\n") << 0 << "a\\b\"c\r\n\td";
    // The literal is split after the byte order mark because a hexadecimal escape takes as many
    // digits as follow, and "\xBF7" would be read as one number. Blanks after the closing quote
    // are dropped, while the one inside stays.
    QTest::newRow("CR LF, BOM, blanks after the quotes") << QByteArray("\xEF\xBB\xBF"
                                                                       "7\t\"x \" \t\r\n8\t\"y\"\r\n")
                                                         << 0 << "x ";
    // This sample has no line feed at the end, so it also shows that the last line of a file
    // counts without one.
    QTest::newRow("Japanese") << QByteArray("7\t\"ユーザー(&U)\"") << 0 << QStringLiteral("ユーザー(&U)");
    // The repeat is reported, and the later text does not replace the earlier one.
    QTest::newRow("repeated ID keeps the first") << QByteArray("7\t\"a\"\n7\t\"b\"\n") << 1 << "a";
    QTest::newRow("missing closing quote") << QByteArray("7\t\"abc\n8\t\"y\"\n") << 1 << QString();
    // The backslash makes the last quote part of the text, so the line ends with the text still
    // open.
    QTest::newRow("escaped closing quote") << QByteArray("7\t\"abc\\\"\n") << 1 << QString();
    QTest::newRow("bare quote inside") << QByteArray("7\t\"a\"b\"\n") << 1 << QString();
    QTest::newRow("unknown escape") << QByteArray("7\t\"a\\qb\"\n") << 1 << QString();
    QTest::newRow("no quotes") << QByteArray("7\tUser\n") << 1 << QString();
    QTest::newRow("no tab") << QByteArray("7 \"User\"\n") << 1 << QString();
    // An ID must be a positive whole number: "x7", 0 and -7 are refused one by one, which makes
    // three warnings.
    QTest::newRow("bad ID") << QByteArray("x7\t\"a\"\n0\t\"b\"\n-7\t\"c\"\n") << 3 << QString();
    QTest::newRow("text after the quotes") << QByteArray("7\t\"a\" b\n") << 1 << QString();
    // No rows is not an error to this reader; the absence of texts is found by everyIdInBothTables
    // instead.
    QTest::newRow("empty file") << QByteArray() << 0 << QString();
}

void TestStringTable::damagedTableFile() {
    QFETCH(QByteArray, file);
    QFETCH(int, warnings);
    QFETCH(QString, text7);
    // Qt Test fails the test when an announced message does not come, so one call per expected
    // warning requires at least that many. The pattern contains "test", the source name passed to
    // the reader below.
    for (int i = 0; i < warnings; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^String table test ")));
    const QHash<int, QString> table = parseStringTableText(file, QStringLiteral("test"));
    QCOMPARE(table.value(7), text7);
    // The comparison above treats null and empty alike, as value() gives an empty default for a
    // missing ID; this line is the one that tells whether the row was kept.
    QCOMPARE(table.contains(7), !text7.isNull());
    QVERIFY(!table.contains(0));
}

// Written out because the program has two roles: started normally it runs the tests, and started
// by systemLanguageChoosesTable it prints one line and ends.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The probe: the language chosen, text 3 and Qt's own "&Yes" (ZDK_STRINGS_PROBE names Qt's
    // translations folder, or is 1 for the installation's).
    if (const QString probe = qEnvironmentVariable("ZDK_STRINGS_PROBE"); !probe.isEmpty()) {
        // The language has to be settled first, since the choice of Qt's catalogues in the next
        // call follows it.
        initLanguage();
        installQtTranslations(probe == QLatin1String("1") ? QString() : probe);
        // For an English locale the line reads "English File(&F) &Yes": table name, text from the
        // monitor's table, text from Qt, parted by blanks. This order must match the expected
        // column in systemLanguageChoosesTable_data.
        const QByteArray line = QByteArray(langName(language())) + ' ' + LoadResString(3).toUtf8() + ' ' +
                                QCoreApplication::translate("QPlatformTheme", "&Yes").toUtf8() + '\n';
        // Written as raw bytes, so the UTF-8 text reaches the parent unchanged by the locale under
        // test.
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        // Leaves before the test object exists, so the output holds nothing of Qt Test's own
        // report.
        return 0;
    }
    TestStringTable t;
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_stringtable.moc"
