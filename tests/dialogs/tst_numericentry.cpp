/*
 * Tests the two ten-key dialogs, one writing a channel's parameters and the other the batch
 * values. open() imitates an opener: it sets the operation in the shared tables, lets Limit_set()
 * derive the limits and labels, empties the entry and shows the dialog. press() then plays a
 * string of button clicks and key strokes. The checks cover the shown entry, the register behind
 * it, the messages and beeps, and which table was written. Both tables are filled with a marker
 * value first, so that a stray write shows up.
 */
#include "DialogTestUtil.h"
#include "InputRanges.h"
#include "ScriptedPrompt.h"
#include "Setting2_Disp.h"
#include "Setting_Disp.h"
#include "StringTable.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace zdk;
using namespace zdk::test;

namespace {

// Not zero, so a write that wrongly goes to channel 0 can be told apart.
constexpr int kCh = 4;
// Marks a table cell that nobody has written; no row expects this number as a stored value.
constexpr int16_t kUntouched = 7777;

// Keys, separated by blanks: a digit clicks that digit button; "s" the sign key, "ce" CE,
// "ok" OK; "k<c>" types the character c into the shown entry; "bs" Backspace, "enter" Enter.
void press(TenKeyDialog &dlg, const QString &keys) {
    // The single-digit test comes first, so "5" clicks a button while "k5" types the same digit on
    // the keyboard. An unknown key ends press() and marks the test as failed.
    for (const QString &k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (k.size() == 1 && k[0].isDigit())
            QTest::mouseClick(dlg.digitButton(k.toInt()), Qt::LeftButton);
        else if (k == QLatin1String("s"))
            QTest::mouseClick(dlg.signButton(), Qt::LeftButton);
        else if (k == QLatin1String("ce"))
            QTest::mouseClick(dlg.clearButton(), Qt::LeftButton);
        else if (k == QLatin1String("ok"))
            QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
        else if (k == QLatin1String("bs"))
            QTest::keyClick(dlg.entryField(), Qt::Key_Backspace);
        else if (k == QLatin1String("enter"))
            QTest::keyClick(dlg.entryField(), Qt::Key_Return);
        else if (k.size() == 2 && k[0] == QLatin1Char('k'))
            QTest::keyClick(dlg.entryField(), k[1].toLatin1());
        else
            QFAIL(qPrintable(QStringLiteral("unknown key ") + k));
    }
}

// Turns string numbers into the loaded texts: "229 559" gives two messages in that order, and an
// empty string gives an empty list, meaning no message is expected.
QStringList texts(const QString &ids) {
    QStringList out;
    for (const QString &id : ids.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << LoadResString(id.toInt());
    return out;
}

} // namespace

class TstNumericEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<SharedTables> t;
    std::unique_ptr<ScriptedPrompt> prompt;
    // Records what Setting_Disp posts, as pairs of item and channel.
    PostLog log;
    // Receives the labels from Limit_set() and passes them to the dialogs in its list, which it
    // holds as plain pointers.
    EntryLabelsUi ui;
    std::unique_ptr<Setting_Disp> dlg1;
    std::unique_ptr<Setting2_Disp> dlg2;

    // The cast gives both branches one common type, the base class; without it the two unrelated
    // dialog types could not be joined in one expression. Any number other than 1 selects the
    // batch dialog.
    TenKeyDialog &dialog(int which) { return which == 1 ? static_cast<TenKeyDialog &>(*dlg1) : *dlg2; }

    // What an opener does: the operation, the range routine, an empty entry, then showing.
    void open(int which, int item, const QString &current = QStringLiteral("cur")) {
        // Item and channel must be set before Limit_set(), which works out the range from them,
        // and before show(), when the dialog takes over the operation.
        t->Set_item = static_cast<int16_t>(item);
        t->Set_ch = kCh;
        Limit_set(*t, ui, current);
        dialog(which).clearEntry();
        dialog(which).show();
        // Focus and key events are dependable only once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog(which)));
    }

private slots:
    void initTestCase() { setLanguage(Language::English); }

    void init() {
        t = std::make_unique<SharedTables>();
        // Every cell starts as the marker, including the SV and output limits, so a test that
        // depends on those has to set them itself.
        for (auto &row : t->Para_data)
            row.fill(kUntouched);
        t->Batch_data.fill(kUntouched);
        prompt = std::make_unique<ScriptedPrompt>();
        // Emptied before dlg1 takes its poster from it, so posts from an earlier test are not
        // counted.
        log = {};
        dlg1 = std::make_unique<Setting_Disp>(*t, log.poster());
        // Only this dialog gets a poster; the batch dialog just writes its table.
        dlg2 = std::make_unique<Setting2_Disp>(*t);
        ui.dialogs = {dlg1.get(), dlg2.get()};
    }

    void cleanup() {
        // The list is emptied before the dialogs are deleted, so it does not keep pointers to dead
        // objects.
        ui.dialogs.clear();
        dlg1.reset();
        dlg2.reset();
        prompt.reset();
    }

    // Every opening puts the focus on the shown entry, so the keyboard types there also when
    // the last opening ended on OK or Cancel reached with the Tab key.
    void focusOnEveryOpening_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Setting_Disp, OK") << 1 << true;
        QTest::newRow("Setting_Disp, Cancel") << 1 << false;
        QTest::newRow("Setting2_Disp, OK") << 2 << true;
        QTest::newRow("Setting2_Disp, Cancel") << 2 << false;
    }
    void focusOnEveryOpening() {
        QFETCH(int, which);
        QFETCH(bool, accepted);
        TenKeyDialog &dlg = dialog(which);
        open(which, 13);
        QCOMPARE(dlg.focusWidget(), dlg.entryField());
        press(dlg, "5");
        QPushButton *last = accepted ? dlg.okButton() : dlg.cancelButton();
        // Focusing the button and pressing Space ends the dialog by keyboard and leaves the focus
        // on that button, the state the second opening has to undo.
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Space);
        QVERIFY(!dlg.isVisible());
        open(which, 13);
        QCOMPARE(dlg.focusWidget(), dlg.entryField());
        // Sent to whichever widget has the focus, not to the entry by name, so the digit arrives
        // only if the focus is right. The result " 7" also shows that the earlier 5 is gone.
        QTest::keyClick(dlg.focusWidget(), '7');
        QCOMPARE(dlg.shownEntry(), QStringLiteral(" 7"));
    }

    // The register and the shown entry, by buttons and by keyboard, on both dialogs.
    // Item 13 (integral time, 0..3600) is never in tenths, item 22 (sensor correction,
    // -100.0..100.0) always.
    void entry_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("registerText");
        QTest::addColumn<QString>("messages");
        // These rows hold for both dialogs; the prefix keeps the row names distinct.
        for (int which : {1, 2}) {
            const QByteArray d = which == 1 ? "Setting_Disp " : "Setting2_Disp ";
            QTest::newRow(d + "digit buttons") << which << 13 << "1 2 3"
                                               << " 123"
                                               << " 123"
                                               << "";
            QTest::newRow(d + "digit keys") << which << 13 << "k1 k2 k3"
                                            << " 123"
                                            << " 123"
                                            << "";
            QTest::newRow(d + "leading zeros") << which << 13 << "0 0 7"
                                               << " 7"
                                               << " 7"
                                               << "";
            QTest::newRow(d + "four digits at most") << which << 13 << "1 2 3 4 5"
                                                     << " 1234"
                                                     << " 1234"
                                                     << "";
            // Item 13 ends at 3600, but the digits are not checked against it while typing; only
            // the four-digit limit applies.
            QTest::newRow(d + "tenths buttons") << which << 22 << "1 2 3"
                                                << "12.3"
                                                << " 123"
                                                << "";
            QTest::newRow(d + "tenths keys") << which << 22 << "k1 k2 k3"
                                             << "12.3"
                                             << " 123"
                                             << "";
            QTest::newRow(d + "tenths first digit") << which << 22 << "5"
                                                    << "0.5"
                                                    << " 5"
                                                    << "";
            QTest::newRow(d + "tenths sign") << which << 22 << "5 0 s"
                                             << "-5.0"
                                             << "-50"
                                             << "";
            QTest::newRow(d + "tenths sign twice") << which << 22 << "5 0 s s"
                                                   << "5.0"
                                                   << " 50"
                                                   << "";
            // The keyboard minus skips the range check that the sign button makes, so -50 stands
            // although item 13 starts at 0. OK catches it later, as "SV below low by keyboard"
            // shows.
            QTest::newRow(d + "minus key without check") << which << 13 << "5 0 k-"
                                                         << "-50"
                                                         << "-50"
                                                         << "";
            // Backspace empties the whole entry and does not take back just the last digit.
            QTest::newRow(d + "backspace empties all") << which << 13 << "1 2 bs"
                                                       << ""
                                                       << ""
                                                       << "";
            // The entry stays blank even for an item in tenths, unlike after another unknown key,
            // which leaves "0.0".
            QTest::newRow(d + "point empties all") << which << 22 << "1 2 k."
                                                   << ""
                                                   << ""
                                                   << "";
            QTest::newRow(d + "CE") << which << 13 << "1 2 ce"
                                    << ""
                                    << ""
                                    << "";
            QTest::newRow(d + "digit after CE") << which << 13 << "1 2 ce 4"
                                                << " 4"
                                                << " 4"
                                                << "";
            // The register stays empty while the entry shows "0.0"; okLimits() has a row for what
            // OK makes of this difference.
            QTest::newRow(d + "other key tenths") << which << 22 << "kx"
                                                  << "0.0"
                                                  << ""
                                                  << "";
            QTest::newRow(d + "other key plain") << which << 13 << "kx"
                                                 << ""
                                                 << ""
                                                 << "";
            QTest::newRow(d + "sign on empty") << which << 22 << "s"
                                               << "-0.0"
                                               << "-0"
                                               << "";
            QTest::newRow(d + "sign first then digits") << which << 22 << "s 5"
                                                        << "-0.5"
                                                        << "-5"
                                                        << "";
        }
        // The sign key checks the dialog's own bounds: the item's range on Setting_Disp,
        // -1999..9999 on Setting2_Disp.
        QTest::newRow("Setting_Disp sign below low") << 1 << 13 << "5 0 s"
                                                     << ""
                                                     << ""
                                                     << "229";
        // The register counts tenths, so -1000 is -100.0, exactly the low limit, which is still
        // allowed. The next row goes one tenth further and is refused.
        QTest::newRow("Setting_Disp sign at low") << 1 << 22 << "1 0 0 0 s"
                                                  << "-100.0"
                                                  << "-1000"
                                                  << "";
        QTest::newRow("Setting_Disp sign below tenths low") << 1 << 22 << "1 0 0 1 s"
                                                            << ""
                                                            << ""
                                                            << "229";
        // -50 is outside the item's 0..3600 but within -1999..9999, so the batch dialog lets the
        // sign pass and leaves the item's own range to OK.
        QTest::newRow("Setting2_Disp sign beyond item range") << 2 << 13 << "5 0 s"
                                                              << "-50"
                                                              << "-50"
                                                              << "";
        QTest::newRow("Setting2_Disp sign at -1999") << 2 << 13 << "1 9 9 9 s"
                                                     << "-1999"
                                                     << "-1999"
                                                     << "";
        // -2500 is below -1999, so here the batch dialog refuses at the sign button too.
        QTest::newRow("Setting2_Disp sign below -1999") << 2 << 13 << "2 5 0 0 s"
                                                        << ""
                                                        << ""
                                                        << "229";
    }
    void entry() {
        QFETCH(int, which);
        QFETCH(int, item);
        QFETCH(QString, keys);
        QFETCH(QString, messages);
        open(which, item);
        press(dialog(which), keys);
        QTEST(dialog(which).shownEntry(), "shown");
        QTEST(dialog(which).entryRegister().text(), "registerText");
        QCOMPARE(prompt->messageTexts(), texts(messages));
        for (const MessageQuery &m : prompt->messages) {
            QCOMPARE(m.buttons, MsgButtons::Ok);
            QCOMPARE(m.icon, MsgIcon::None);
            QCOMPARE(m.title, Prompt::applicationTitle());
        }
        // A refused sign leaves the dialog open for another try, and nothing is posted without OK.
        QVERIFY(dialog(which).isVisible());
        QVERIFY(log.posts.isEmpty());
    }

    // OK against the limits the range routine set, for several items and input types.
    void okLimits_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("inputType");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<bool>("wideOutput");
        QTest::addColumn<int>("alarmType");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("messages");
        // Spells out the columns in the order they were added; the << chain of a data row relies
        // on exactly that order.
        auto row = [](const char *name, int which, int item, int type, bool restricted, bool wide, int alarm,
                      const char *keys, bool accepted, int stored, const char *messages) {
            QTest::newRow(name) << which << item << type << restricted << wide << alarm
                                << QString::fromLatin1(keys) << accepted << stored
                                << QString::fromLatin1(messages);
        };
        // SV between SV low limit 0 and SV high limit 1370 (set below for every row).
        row("SV at high", 1, 10, 0, false, false, 0, "1 3 7 0 ok", true, 1370, "");
        // One above the high limit: 1371 is refused, while 1370 in the row before is accepted.
        row("SV above high", 1, 10, 0, false, false, 0, "1 3 7 1 ok", false, 0, "229");
        row("SV at low", 1, 10, 0, false, false, 0, "0 ok", true, 0, "");
        // The keyboard minus lets -1 into the entry unchecked, so it is OK that has to refuse it.
        row("SV below low by keyboard", 1, 10, 0, false, false, 0, "1 k- ok", false, 0, "229");
        // Input type 5 puts the value in tenths: the entry reads 12.3 and 123 is stored.
        row("SV tenths", 1, 10, 5, false, false, 0, "1 2 3 ok", true, 123, "");
        row("P at high, type 7", 1, 12, 7, false, false, 0, "8 5 0 ok", true, 850, "");
        row("P above high, type 7", 1, 12, 7, false, false, 0, "8 5 1 ok", false, 0, "229");
        row("P at low, type 7", 1, 12, 7, false, false, 0, "2 0 0 s ok", true, -200, "");
        // There is no OK in this row, because the sign button already refuses -201 and empties the
        // entry.
        row("P below low, type 7", 1, 12, 7, false, false, 0, "2 0 1 s", false, 0, "229");
        row("P tenths at high, type 14", 1, 12, 14, false, false, 0, "9 9 9 9 ok", true, 9999, "");
        row("P restricted type 1 above", 1, 12, 1, true, false, 0, "4 0 0 1 ok", false, 0, "229");
        // For an input type the range routine does not know, even 0 is out of range.
        row("P unknown type refuses all", 1, 12, 30, false, false, 0, "0 ok", false, 0, "229");
        row("I at high", 1, 13, 0, false, false, 0, "3 6 0 0 ok", true, 3600, "");
        row("I above high", 1, 13, 0, false, false, 0, "3 6 0 1 ok", false, 0, "229");
        row("CYC below low", 1, 15, 0, false, false, 0, "0 ok", false, 0, "229");
        row("CYC at low", 1, 15, 0, false, false, 0, "1 ok", true, 1, "");
        // With the SV limits at 0 and 1370, alarm type 3 accepts -1370, and the next row refuses
        // -1371.
        row("A1 symmetric, alarm type 3", 1, 16, 0, false, false, 3, "1 3 7 0 s ok", true, -1370, "");
        row("A1 below symmetric low", 1, 16, 0, false, false, 3, "1 3 7 1 s", false, 0, "229");
        // With alarm type 6 the range starts at zero, so -1 already fails at the sign button.
        row("A1 from zero, alarm type 6", 1, 16, 0, false, false, 6, "1 s", false, 0, "229");
        row("LPH plain at 150", 1, 18, 0, false, false, 0, "1 5 0 ok", true, 150, "");
        row("LPH plain above 150", 1, 18, 0, false, false, 0, "1 5 1 ok", false, 0, "229");
        // The same limit of 150 as two rows above, but input type 5 counts in tenths: 150.0 is
        // entered and stored as 1500.
        row("LPH tenths at 150.0", 1, 18, 5, false, false, 0, "1 5 0 0 ok", true, 1500, "");
        row("SO at -100.0", 1, 22, 0, false, false, 0, "1 0 0 0 s ok", true, -1000, "");
        // The wide-output option raises the upper limit to 105; without it 101 is already refused,
        // as the "OHL above 100" row shows.
        row("OHL widened at 105", 1, 24, 0, false, true, 0, "1 0 5 ok", true, 105, "");
        row("OHL widened above 105", 1, 24, 0, false, true, 0, "1 0 6 ok", false, 0, "229");
        row("OHL above 100", 1, 24, 0, false, false, 0, "1 0 1 ok", false, 0, "229");
        row("OLL widened at -5", 1, 25, 0, false, true, 0, "5 s ok", true, -5, "");
        row("OLL widened below -5", 1, 25, 0, false, true, 0, "6 s", false, 0, "229");
        row("AT bias restricted type 1", 1, 37, 1, true, false, 0, "5 0 0 ok", true, 500, "");
        row("AT bias restricted type 1 above", 1, 37, 1, true, false, 0, "5 0 1 ok", false, 0, "229");
        row("Enter accepts", 1, 13, 0, false, false, 0, "1 2 enter", true, 12, "");
        row("empty OK, then a beep", 1, 13, 0, false, false, 0, "ok", false, 0, "559");
        row("Enter as first key", 1, 13, 0, false, false, 0, "enter", false, 0, "559");
        // The register is empty here and in the next row, yet the outcomes differ: the entry in
        // tenths shows "0.0" and is taken as 0, while the plain entry is blank and counts as no
        // input.
        row("other key on tenths accepts 0", 1, 22, 0, false, false, 0, "kx ok", true, 0, "");
        row("other key on plain is empty", 1, 13, 0, false, false, 0, "kx ok", false, 0, "559");
        // The first OK refuses 3601 and empties the entry, so the second OK meets an empty one and
        // reports that instead.
        row("refusal empties the entry", 1, 13, 0, false, false, 0, "3 6 0 1 ok ok", false, 0, "229 559");
        row("batch SV at high", 2, 10, 0, false, false, 0, "1 3 7 0 ok", true, 1370, "");
        row("batch SV above high", 2, 10, 0, false, false, 0, "1 3 7 1 ok", false, 0, "229");
        // -1999 passes the batch dialog's own sign check, but OK applies the item's range, which
        // ends at -1000 in tenths.
        row("batch sign passes, OK refuses", 2, 22, 0, false, false, 0, "1 9 9 9 s ok", false, 0, "229");
        row("batch tenths", 2, 23, 0, false, false, 0, "5 5 ok", true, 55, "");
        row("batch empty OK, no beep", 2, 13, 0, false, false, 0, "ok", false, 0, "559");
    }
    void okLimits() {
        QFETCH(int, which);
        QFETCH(int, item);
        QFETCH(int, inputType);
        QFETCH(bool, restricted);
        QFETCH(bool, wideOutput);
        QFETCH(int, alarmType);
        QFETCH(QString, keys);
        QFETCH(bool, accepted);
        QFETCH(int, stored);
        QFETCH(QString, messages);

        // This set-up has to come before open(), because Limit_set() runs there and reads the
        // channel's type, options and limits.
        setChannel(*t, kCh, inputType, restricted);
        t->Opt2_data[kCh] = wideOutput ? Opt2WideOutput : 0;
        t->Para_data[kCh][ItemA1ACT] = static_cast<int16_t>(alarmType);
        t->Para_data[kCh][ItemSVHL] = 1370;
        t->Para_data[kCh][ItemSVLL] = 0;
        t->Para_data[kCh][ItemOHL] = 100;
        t->Para_data[kCh][ItemOLL] = 0;
        // Taken after the lines above, since they may have written the very item under test, so
        // the marker value would not do as a comparison.
        const int16_t paraBefore = t->Para_data[kCh][item];
        open(which, item);
        press(dialog(which), keys);

        const QStringList expected = texts(messages);
        QCOMPARE(prompt->messageTexts(), expected);
        // Setting_Disp beeps after "Check the input value."; both beep on acceptance.
        const int checkInput = int(expected.count(LoadResString(559)));
        // An acceptance beeps once. On Setting_Disp each "check the input" message adds a beep:
        // "229 559" gives 0 + 1 = 1, while the same empty OK on the batch dialog gives 0.
        QCOMPARE(prompt->beeps, (accepted ? 1 : 0) + (which == 1 ? checkInput : 0));
        for (int e = 0, m = 0; e < prompt->events.size(); ++e) {
            if (prompt->events[e] != QLatin1String("message"))
                continue;
            // value() returns an empty string past the end of the list, so a message that comes
            // last simply has no beep after it.
            const bool beepFollows = prompt->events.value(e + 1) == QLatin1String("beep");
            // The index m moves on once per message, and only for Setting_Disp: for the batch
            // dialog the && stops before m++, and no beep may follow any message.
            QCOMPARE(beepFollows, which == 1 && expected[m++] == LoadResString(559));
        }

        // Acceptance closes the dialog; a refusal leaves it open for a new entry.
        QCOMPARE(dialog(which).isVisible(), !accepted);
        if (accepted)
            QCOMPARE(dialog(which).result(), int(QDialog::Accepted));
        const int16_t para = t->Para_data[kCh][item];
        const int16_t batch = t->Batch_data[item];
        // Setting_Disp writes the channel's parameter and posts exactly once; the batch dialog
        // writes only the batch table and posts nothing. Each must leave the other's table alone.
        if (which == 1) {
            QCOMPARE(int(para), accepted ? stored : int(paraBefore));
            using Posts = QList<QPair<int, int>>;
            const Posts expectedPosts = accepted ? Posts{{item, kCh}} : Posts{};
            QCOMPARE(log.posts, expectedPosts);
            QCOMPARE(int(batch), int(kUntouched));
        } else {
            QCOMPARE(int(batch), accepted ? stored : int(kUntouched));
            QCOMPARE(int(para), int(paraBefore));
            QVERIFY(log.posts.isEmpty());
        }
        QCOMPARE(int(t->ReRead_flag), 0);
    }

    // The range routine writes the labels of both dialogs.
    void labels_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("inputType");
        QTest::addColumn<QString>("range");
        // Plain numbers keep a blank in the sign column, as in the register, hence the leading
        // blank before 0 and the double blank before 3600. Values in tenths have no such column.
        QTest::newRow("plain") << 13 << 0 << " 0 to  3600";
        QTest::newRow("negative plain") << 22 << 0 << "-100.0 to 100.0";
        // Item 18 is in tenths only through input type 5, whereas item 22 above is so even with
        // type 0.
        QTest::newRow("tenths by input type") << 18 << 5 << "0.0 to 150.0";
    }
    void labels() {
        QFETCH(int, item);
        QFETCH(int, inputType);
        setChannel(*t, kCh, inputType, false);
        open(1, item, QStringLiteral("12.5"));
        // Only the first dialog was opened, but both labels must be right, because the range
        // routine writes to each dialog in the list.
        for (TenKeyDialog *d : ui.dialogs) {
            QCOMPARE(d->currentValueText(), QStringLiteral("12.5"));
            QTEST(d->rangeText(), "range");
        }
    }

    void cancelAndCloseStoreNothing_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Setting_Disp Cancel") << 1 << false;
        QTest::newRow("Setting_Disp close box") << 1 << true;
        QTest::newRow("Setting2_Disp Cancel") << 2 << false;
        QTest::newRow("Setting2_Disp close box") << 2 << true;
    }
    void cancelAndCloseStoreNothing() {
        QFETCH(int, which);
        QFETCH(bool, closeBox);
        open(which, 13);
        press(dialog(which), QStringLiteral("1 2"));
        if (closeBox)
            dialog(which).close();
        else
            QTest::mouseClick(dialog(which).cancelButton(), Qt::LeftButton);
        QVERIFY(!dialog(which).isVisible());
        QCOMPARE(dialog(which).result(), int(QDialog::Rejected));
        QCOMPARE(int(t->Para_data[kCh][13]), int(kUntouched));
        QCOMPARE(int(t->Batch_data[13]), int(kUntouched));
        QVERIFY(log.posts.isEmpty());
        QVERIFY(prompt->events.isEmpty());
    }

    // Each opening starts empty, and a value equal to the current one is still written.
    void reopenAndEqualValue() {
        t->Para_data[kCh][13] = 100;
        open(1, 13);
        press(*dlg1, QStringLiteral("5"));
        // Leaves a 5 in the entry, so the empty text after the second opening proves that it was
        // cleared.
        dlg1->reject();
        open(1, 13);
        QCOMPARE(dlg1->shownEntry(), QString());
        press(*dlg1, QStringLiteral("1 0 0 ok"));
        QCOMPARE(int(t->Para_data[kCh][13]), 100);
        // The stored value was already 100; exactly one post shows that an unchanged value is not
        // skipped.
        QCOMPARE(log.posts.size(), 1);
    }

    // The dialog acts on the operation it was shown for.
    void boundToOperationAtShowing() {
        open(1, 13);
        // Changes the shared operation and limits while the dialog is showing. 3000 lies above the
        // new limit of 5 but inside the 0..3600 it was opened with, so it is accepted and goes to
        // item 13 of the original channel.
        t->Set_item = 10;
        t->Set_ch = 0;
        t->Set_low = 0;
        t->Set_high = 5;
        press(*dlg1, QStringLiteral("3 0 0 0 ok"));
        QCOMPARE(int(t->Para_data[kCh][13]), 3000);
        QCOMPARE(int(t->Para_data[0][10]), int(kUntouched));
        QCOMPARE(log.posts, (QList<QPair<int, int>>{{13, kCh}}));
    }

    // Without a poster of its own Setting_Disp posts through the mailbox; no re-read.
    void mailboxPost() {
        Setting_Disp dlg(*t);
        // Must be in the list before Limit_set() is called, so that the routine reaches this
        // dialog as well.
        ui.dialogs << &dlg;
        t->Set_item = ItemA1TIM;
        t->Set_ch = 7;
        Limit_set(*t, ui, QStringLiteral("0"));
        dlg.clearEntry();
        // Shown modally, as the opener does.
        QTimer::singleShot(0, &dlg, [&] { press(dlg, QStringLiteral("4 2 enter")); });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QCOMPARE(int(t->Para_data[7][ItemA1TIM]), 42);
        // With no poster given, the request appears in the shared tables, naming the channel and
        // item that were just written.
        QCOMPARE(int(t->Comm_state), 2);
        QCOMPARE(int(t->Req_ch), 7);
        QCOMPARE(int(t->Req_item), int(ItemA1TIM));
        QCOMPARE(t->Req_code, QStringLiteral("0029"));
        QCOMPARE(int(t->ReRead_flag), 0);
        // The dialog is a local and ends with this method, so its pointer is taken out of the list
        // first.
        ui.dialogs.removeAll(&dlg);
    }
};

// Creates the QApplication the dialogs need; the moc include must follow the class because it is
// defined in this source file.
QTEST_MAIN(TstNumericEntry)
#include "tst_numericentry.moc"
