// The Setting display's change buttons and switches and the bar gauges' limit labels: the
// beep, the channel and item they act on, the refusal while auto-tuning runs, the toggles,
// the request they post, and the writes that wait while the engine's mailbox is busy.
#include "BarGr.h"
#include "MainView.h"
#include "ServicedWindowRig.h"
#include "SelectDialog.h"
#include "Select_Disp.h"
#include "SettingView.h"
#include "Setting_Disp.h"
#include "TenKeyDialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace zdk;
using namespace zdk::test;

namespace {

// The order matters: click() uses these values as indexes into its array of the row's four
// buttons, so a new entry needs its place in both lists.
enum Button { Change, Change2, AT, OUT };

// The combo box lists the settable items from kFirstSetItem on, so its index is the item number
// minus that offset. An item below kFirstSetItem would give a negative index, which selects
// nothing.
void chooseItem(Rig &rig, int item) {
    rig.w->settingView()->selectCommand()->setCurrentIndex(item - kFirstSetItem);
}

// Groups count from 0 and hold 20 rows each, so a row shows channel index 20 * group + row: group
// 2, row 5 is index 45.
void chooseGroup(Rig &rig, int group) {
    rig.w->settingView()->option1(group)->setChecked(true);
}

// Goes through QPushButton::click(), so the slots run synchronously, but a disabled button would
// ignore it. The row is the position within the chosen group, not a channel number.
void click(Rig &rig, Button button, int row) {
    const SettingRow &r = rig.w->settingView()->row(row);
    QPushButton *const buttons[] = {r.Command_change, r.Command_change2, r.Command_AT, r.Command_OUT};
    buttons[button]->click();
}

// Types the value on a ten-key dialog and presses OK.
ModalWatch::Answer typeAndOk(int value, std::function<void(TenKeyDialog *)> look = {}) {
    // The answer runs after typeAndOk() has returned, so value and look are captured by copy. A
    // failed QVERIFY in here leaves only this lambda, before OK is pressed.
    return [value, look](QDialog *d) {
        auto *keys = qobject_cast<TenKeyDialog *>(d);
        QVERIFY(keys);
        // The look runs before the first digit is typed; afterwards the dialog would no longer
        // show the value it opened with.
        if (look)
            look(keys);
        // Works for values from 0 up only: digitValue() gives -1 for a minus sign, and no digit
        // key matches that.
        for (const QChar c : QString::number(value))
            keys->digitButton(c.digitValue())->click();
        keys->okButton()->click();
    };
}

// Expects the mailbox to hold a single-item write: state 2, channel index, item and its code from
// the table. The request has no value among these fields, so callers check Para_data separately. A
// failing QCOMPARE returns from this helper only; the calling test runs on.
void verifyPosted(const SharedTables &t, int ch, int item) {
    QCOMPARE(t.Comm_state, int16_t(2));
    QCOMPARE(t.Req_ch, int16_t(ch));
    QCOMPARE(t.Req_item, int16_t(item));
    QCOMPARE(t.Req_code, QString::fromLatin1(kParaCodeTable[item]));
}

// Occupies the mailbox with a write for channel index 5. The tests click other channels, so a
// request overwritten too early shows up as a changed Req_ch.
void postOtherWrite(SharedTables &t) {
    t.Comm_state = 2;
    t.Req_ch = 5;
    t.Req_item = ItemSV;
    t.Req_code = QString::fromLatin1(kParaCodeTable[ItemSV]);
}

} // namespace

// Qt Test pairs each _data slot with the test of the same name and runs the test once for each
// row. Every test builds its own Rig, so the tables, the queue and the beep count start afresh
// each time.
class TestChangeButtons : public QObject {
    Q_OBJECT
private slots:
    void changeOpensEntryForRowChannel_data();
    void changeOpensEntryForRowChannel();
    void rowsPastChannel95DoNothing();
    void refusedWhileAutoTuning_data();
    void refusedWhileAutoTuning();
    void switchesToggleAndPost_data();
    void switchesToggleAndPost();
    void atSwitchNeverRefused_data();
    void atSwitchNeverRefused();
    void buttonsUseTheListedItem();
    void selectionDialogStaysBoundToItsRow();
    void selectionWithoutMatchingOption();
    void switchWaitsWhileMailboxBusy_data();
    void switchWaitsWhileMailboxBusy();
    void twoQuickClicksSendOneWriteOfOldValue_data();
    void twoQuickClicksSendOneWriteOfOldValue();
    void waitingWritesGoInOrder();
    void deferredSelectionKeepsItsReRead();
    void limitLabelOpensEntry_data();
    void limitLabelOpensEntry();
    void limitLabelRefusedWhileAutoTuning();
};

// Row names count channels from 1, the ch column from 0. Group 4 is the short one: its row 14 is
// index 94, the last channel.
void TestChangeButtons::changeOpensEntryForRowChannel_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("ch");
    QTest::newRow("1-20, first row") << 0 << 0 << 0;
    QTest::newRow("1-20, row 19 is channel 20") << 0 << 19 << 19;
    QTest::newRow("41-60, row 5") << 2 << 5 << 45;
    QTest::newRow("81-95, row 0 is channel 81") << 4 << 0 << 80;
    QTest::newRow("81-95, row 14 is channel 95") << 4 << 14 << 94;
}

void TestChangeButtons::changeOpensEntryForRowChannel() {
    QFETCH(int, group);
    QFETCH(int, row);
    QFETCH(int, ch);
    Rig rig;
    chooseItem(rig, ItemSV);
    chooseGroup(rig, group);
    rig.t.Para_data[ch][ItemSV] = 123;
    QString shownValue, range;
    // The answer has to be in place before the click, because the checks right after the click
    // already read what it captured from the open dialog.
    ModalWatch watch({typeAndOk(250, [&](TenKeyDialog *d) {
        shownValue = d->currentValueText();
        range = d->rangeText();
    })});
    click(rig, Change, row);

    QCOMPARE(watch.opened, QStringList{"Setting_Disp"});
    QCOMPARE(shownValue, QStringLiteral("123"));
    QVERIFY(!range.isEmpty());
    QCOMPARE(rig.prompt.beeps, 2); // the button's beep and the accepted entry's
    QCOMPARE(rig.t.Set_ch, int16_t(ch));
    QCOMPARE(rig.t.Para_data[ch][ItemSV], int16_t(250));
    verifyPosted(rig.t, ch, ItemSV);
    // The other channels start at 0 and must stay there; a wrong group offset would put the 250
    // into one of them.
    for (int other = 0; other < kChannels; ++other) {
        if (other != ch)
            QCOMPARE(rig.t.Para_data[other][ItemSV], int16_t(0));
    }
}

// Row 15 of group 4 would be channel index 4 * 20 + 15 = 95, one past the end of the tables. The
// four beeps show that the clicks did arrive.
void TestChangeButtons::rowsPastChannel95DoNothing() {
    Rig rig;
    chooseItem(rig, ItemComOut);
    chooseGroup(rig, 4);
    // A marker that differs from the row's index and from the default, so a change to the selected
    // channel would be noticed.
    rig.t.Set_ch = 7;
    ModalWatch watch;
    for (Button b : {Change, Change2, AT, OUT})
        click(rig, b, 15);
    QCOMPARE(rig.prompt.beeps, 4);
    QVERIFY(watch.opened.isEmpty());
    QCOMPARE(rig.t.Set_ch, int16_t(7));
    QCOMPARE(rig.t.Comm_state, int16_t(1));
}

void TestChangeButtons::refusedWhileAutoTuning_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("item");
    QTest::newRow("numeric change") << int(Change) << int(ItemSV);
    QTest::newRow("selection change") << int(Change2) << int(ItemA1ACT);
    QTest::newRow("output switch") << int(OUT) << int(ItemComOut);
}

// Row 6 of group 1 is index 26. The channel is selected before the refusal, so Set_ch moves
// although neither the value nor the mailbox changes.
void TestChangeButtons::refusedWhileAutoTuning() {
    QFETCH(int, button);
    QFETCH(int, item);
    Rig rig;
    chooseItem(rig, item);
    chooseGroup(rig, 1);
    const int ch = 26;
    rig.t.Para_data[ch][ItemAT] = 1;
    // 3 is neither 0 nor 1, so a switch that toggled in spite of the refusal could not leave the
    // same value behind.
    rig.t.Para_data[ch][item] = 3;
    rig.t.Set_ch = 0;
    ModalWatch watch;
    click(rig, Button(button), 6);

    QCOMPARE(rig.prompt.beeps, 1); // refused, but the beep sounds
    QCOMPARE(rig.t.Set_ch, int16_t(ch));
    QVERIFY(watch.opened.isEmpty());
    // The selection dialog is reached through selectDisp(), the ten-key dialog through the watch,
    // so both are checked.
    QVERIFY(!rig.w->selectDisp());
    QCOMPARE(rig.t.Para_data[ch][item], int16_t(3));
    QCOMPARE(rig.t.Para_data[ch][ItemAT], int16_t(1));
    QCOMPARE(rig.t.Comm_state, int16_t(1));
}

// Only 1 counts as set and turns to 0. Anything else, such as 2 or -1, turns to 1, so a plain
// "non-zero becomes 0" toggle would fail here.
void TestChangeButtons::switchesToggleAndPost_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    for (int item : {int(ItemAT), int(ItemComOut)}) {
        const char *name = item == ItemAT ? "AT" : "output";
        QTest::addRow("%s 0 -> 1", name) << item << 0 << 1;
        QTest::addRow("%s 1 -> 0", name) << item << 1 << 0;
        QTest::addRow("%s 2 -> 1", name) << item << 2 << 1;
        QTest::addRow("%s -1 -> 1", name) << item << -1 << 1;
    }
}

void TestChangeButtons::switchesToggleAndPost() {
    QFETCH(int, item);
    QFETCH(int, before);
    QFETCH(int, after);
    Rig rig;
    chooseItem(rig, item);
    chooseGroup(rig, 1);
    const int ch = 23;
    rig.t.Para_data[ch][item] = int16_t(before);
    rig.t.AT_latch[ch] = -1;
    click(rig, item == ItemAT ? AT : OUT, 3);

    QCOMPARE(rig.prompt.beeps, 1);
    QCOMPARE(rig.t.Set_ch, int16_t(ch));
    QCOMPARE(rig.t.Para_data[ch][item], int16_t(after));
    verifyPosted(rig.t, ch, item);
    // verifyPosted() compares with kParaCodeTable itself, so a wrong table entry would pass there.
    // The literal codes pin the two entries down.
    QCOMPARE(rig.t.Req_code, QString::fromLatin1(item == ItemAT ? "0003" : "0037"));
    // Switching AT by hand clears a set latch: it is not the end of an auto-tuning run.
    QCOMPARE(rig.t.AT_latch[ch], int16_t(item == ItemAT ? 0 : -1));
    QCOMPARE(rig.t.Set_item, int16_t(item));
}

void TestChangeButtons::atSwitchNeverRefused_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("after");
    QTest::newRow("AT running is switched off") << 1 << 0 << 0;
    QTest::newRow("output OFF does not stop it") << 0 << 1 << 1;
    QTest::newRow("AT running, output OFF") << 1 << 1 << 0;
}

// Unlike the output switch, AT must work while auto-tuning runs, since it is also the way to stop
// it. No group is chosen, so row 4 is index 4 of the first group.
void TestChangeButtons::atSwitchNeverRefused() {
    QFETCH(int, at);
    QFETCH(int, output);
    QFETCH(int, after);
    Rig rig;
    chooseItem(rig, ItemAT);
    rig.t.Para_data[4][ItemAT] = int16_t(at);
    rig.t.Para_data[4][ItemComOut] = int16_t(output);
    click(rig, AT, 4);
    QCOMPARE(rig.t.Para_data[4][ItemAT], int16_t(after));
    QCOMPARE(rig.t.Para_data[4][ItemComOut], int16_t(output));
    verifyPosted(rig.t, 4, ItemAT);
}

void TestChangeButtons::buttonsUseTheListedItem() {
    Rig rig;
    // Another opener (a one-channel switch, a gauge label) left its item in the operation.
    chooseItem(rig, ItemSV);
    rig.t.Set_item = ItemComOut;
    // Starts at -1 so that the check fails if no dialog opens and the answer never runs.
    int boundItem = -1;
    ModalWatch watch({[&](QDialog *d) {
        boundItem = qobject_cast<Setting_Disp *>(d)->boundItem();
        // Cancelled rather than accepted, so the mailbox is still free when the AT click at the
        // end of this test expects to post at once.
        d->reject();
    }});
    click(rig, Change, 2);
    QCOMPARE(boundItem, int(ItemSV));
    QCOMPARE(rig.t.Set_item, int16_t(ItemSV));

    chooseItem(rig, ItemA1ACT);
    rig.t.Set_item = ItemSV;
    click(rig, Change2, 2);
    QVERIFY(rig.w->selectDisp());
    QCOMPARE(rig.w->selectDisp()->boundItem(), int(ItemA1ACT));
    rig.w->selectDisp()->reject();

    // A switch during auto-tuning (its button shows for every item) keeps the listed item,
    // so the rows go on showing it.
    chooseItem(rig, ItemSV);
    rig.t.Para_data[9][ItemAT] = 1;
    click(rig, AT, 9);
    verifyPosted(rig.t, 9, ItemAT);
    QCOMPARE(rig.t.Set_item, int16_t(ItemSV));
}

void TestChangeButtons::selectionDialogStaysBoundToItsRow() {
    Rig rig;
    chooseItem(rig, ItemA1ACT);
    // The two channels hold different options, so the checked radio button tells whose value the
    // dialog has loaded.
    rig.t.Para_data[3][ItemA1ACT] = 3;
    rig.t.Para_data[4][ItemA1ACT] = 5;
    click(rig, Change2, 3);
    QCOMPARE(rig.prompt.beeps, 1);
    // The QPointer turns null once the dialog is deleted; a plain pointer would dangle, and the
    // wait at the end could not be written.
    QPointer<Select_Disp> dialog = rig.w->selectDisp();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->boundChannel(), 3);
    QVERIFY(dialog->option(ItemA1ACT, 3)->isChecked());

    // A further click re-targets the same dialog.
    click(rig, Change2, 4);
    QCOMPARE(rig.w->selectDisp(), dialog.data());
    QCOMPARE(dialog->boundChannel(), 4);
    QVERIFY(dialog->option(ItemA1ACT, 5)->isChecked());

    // Other openers move the setting operation on; OK still acts on channel 4's alarm type.
    rig.t.Set_item = ItemSV;
    rig.t.Set_ch = 60;
    dialog->option(ItemA1ACT, 9)->setChecked(true);
    dialog->okButton()->click();
    QCOMPARE(rig.t.Para_data[4][ItemA1ACT], int16_t(9));
    // Had OK followed Set_ch and Set_item, the 9 would have landed in this cell.
    QCOMPARE(rig.t.Para_data[60][ItemSV], int16_t(0));
    QCOMPARE(rig.t.ReRead_flag, int16_t(-1));
    verifyPosted(rig.t, 4, ItemA1ACT);
    QTRY_VERIFY(!dialog); // closed and gone; the next click makes a new one
}

// A stored value for which the dialog has no radio button must still open it, with the right frame
// shown and nothing checked, instead of picking an option the controller does not have.
void TestChangeButtons::selectionWithoutMatchingOption() {
    Rig rig;
    chooseItem(rig, ItemA1ACT);
    rig.t.Para_data[2][ItemA1ACT] = 13;
    click(rig, Change2, 2);
    Select_Disp *dialog = rig.w->selectDisp();
    QVERIFY(dialog);
    QVERIFY(dialog->frame(ItemA1ACT)->isVisibleTo(dialog));
    QCOMPARE(dialog->selectedOption(ItemA1ACT), -1);
    dialog->reject();
}

// The mailbox counts as free only with state 1 and Req_busy 0. The third row has state 1 and still
// has to wait, so testing the state alone is not enough.
void TestChangeButtons::switchWaitsWhileMailboxBusy_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("busy");
    QTest::newRow("another write waits") << 2 << 0;
    QTest::newRow("a series step waits") << 3 << -1;
    QTest::newRow("between two series steps") << 1 << -1;
    QTest::newRow("a re-read waits") << 5 << 0;
    QTest::newRow("the port is down") << 6 << 0;
}

void TestChangeButtons::switchWaitsWhileMailboxBusy() {
    QFETCH(int, state);
    QFETCH(int, busy);
    Rig rig;
    chooseItem(rig, ItemComOut);
    postOtherWrite(rig.t);
    // Set after postOtherWrite(), which itself puts the state to 2 and would undo this.
    rig.t.Comm_state = int16_t(state);
    rig.t.Req_busy = int16_t(busy);
    click(rig, OUT, 3);

    // The waiting request keeps its place; the cell shows the requested state already.
    QCOMPARE(rig.t.Comm_state, int16_t(state));
    QCOMPARE(rig.t.Req_ch, int16_t(5));
    QCOMPARE(rig.t.Para_data[3][ItemComOut], int16_t(1));
    QCOMPARE(rig.w->writeQueue().waiting(), 1);

    // Still busy at the next refresh: it keeps waiting.
    rig.w->SelectDispItem();
    QCOMPARE(rig.w->writeQueue().waiting(), 1);

    // The engine has done the other request and polled; the poll put the old value back.
    rig.t.Comm_state = 1;
    rig.t.Req_busy = 0;
    rig.t.Para_data[3][ItemComOut] = 0;
    rig.w->SelectDispItem();
    verifyPosted(rig.t, 3, ItemComOut);
    // The queue keeps the requested value, not just channel and item, and puts it back into the
    // table when posting. Otherwise the write would send the 0 restored by the poll.
    QCOMPARE(rig.t.Para_data[3][ItemComOut], int16_t(1));
    QCOMPARE(rig.w->writeQueue().waiting(), 0);
}

void TestChangeButtons::twoQuickClicksSendOneWriteOfOldValue_data() {
    QTest::addColumn<bool>("busy");
    QTest::newRow("mailbox free") << false;
    QTest::newRow("mailbox busy") << true;
}

// AT goes 0, 1, 0. The second click must join the request that is already posted or waiting, not
// add another: the queue holds 0 entries with a free mailbox and 1 with a busy one, never 2.
void TestChangeButtons::twoQuickClicksSendOneWriteOfOldValue() {
    QFETCH(bool, busy);
    Rig rig;
    chooseItem(rig, ItemAT);
    if (busy)
        postOtherWrite(rig.t);
    click(rig, AT, 8);
    click(rig, AT, 8);
    QCOMPARE(rig.t.Para_data[8][ItemAT], int16_t(0));
    QCOMPARE(rig.w->writeQueue().waiting(), busy ? 1 : 0);
    if (busy) {
        rig.t.Comm_state = 1;
        rig.w->SelectDispItem();
    }
    verifyPosted(rig.t, 8, ItemAT);
    QCOMPARE(rig.t.Para_data[8][ItemAT], int16_t(0));
    QCOMPARE(rig.w->writeQueue().waiting(), 0);
}

// One refresh hands over at most one write. After the first pass channel index 1 is in the mailbox
// and 2 still waits; the second pass needs the state set back to 1 first.
void TestChangeButtons::waitingWritesGoInOrder() {
    Rig rig;
    chooseItem(rig, ItemComOut);
    postOtherWrite(rig.t);
    click(rig, OUT, 1);
    click(rig, OUT, 2);
    QCOMPARE(rig.w->writeQueue().waiting(), 2);
    for (int ch : {1, 2}) {
        rig.t.Comm_state = 1;
        rig.w->SelectDispItem();
        verifyPosted(rig.t, ch, ItemComOut);
        QCOMPARE(rig.t.Para_data[ch][ItemComOut], int16_t(1));
    }
    QCOMPARE(rig.w->writeQueue().waiting(), 0);
}

void TestChangeButtons::deferredSelectionKeepsItsReRead() {
    Rig rig;
    chooseItem(rig, ItemInput);
    rig.t.Para_data[6][ItemInput] = 0;
    click(rig, Change2, 6);
    // Occupied only after the dialog is open, so it is the OK press that meets the busy mailbox
    // and has to queue its write.
    postOtherWrite(rig.t);
    Select_Disp *dialog = rig.w->selectDisp();
    dialog->option(ItemInput, 2)->setChecked(true);
    dialog->okButton()->click();
    QCOMPARE(rig.w->writeQueue().waiting(), 1);
    QCOMPARE(rig.t.Req_ch, int16_t(5));

    // The other write is done; its re-read took the flag.
    rig.t.ReRead_flag = 0;
    rig.t.Comm_state = 1;
    rig.w->SelectDispItem();
    verifyPosted(rig.t, 6, ItemInput);
    QCOMPARE(rig.t.Para_data[6][ItemInput], int16_t(2));
    QCOMPARE(rig.t.ReRead_flag, int16_t(-1)); // the new input type's ranges are read again
}

// The test sets neither limit beforehand, so the shown texts are the starting values of the rig.
// The typed values keep the low limit below the high one.
void TestChangeButtons::limitLabelOpensEntry_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    QTest::newRow("scale top: SV high limit") << int(ItemSVHL) << "1000" << 900;
    QTest::newRow("scale bottom: SV low limit") << int(ItemSVLL) << "0" << 100;
}

void TestChangeButtons::limitLabelOpensEntry() {
    QFETCH(int, item);
    QFETCH(QString, shown);
    QFETCH(int, value);
    Rig rig;
    const int ch = 42;
    // Index 42 is channel 43, which lies on this page of gauges; the refresh below then brings the
    // gauges up to date before the label is clicked.
    rig.w->mainView()->option2(2)->setChecked(true); // bar graphs 41-80
    rig.w->SelectDispItem();
    BarGr *gauge = rig.w->mainView()->gauge(ch);
    QString current;
    int boundItem = -1, boundChannel = -1;
    ModalWatch watch({typeAndOk(value, [&](TenKeyDialog *d) {
        current = d->currentValueText();
        boundItem = qobject_cast<Setting_Disp *>(d)->boundItem();
        boundChannel = qobject_cast<Setting_Disp *>(d)->boundChannel();
    })});
    // The label handlers are called directly, so this covers what a click does but not the mouse
    // event that leads to it.
    if (item == ItemSVHL)
        gauge->LMax_Click();
    else
        gauge->LMin_Click();

    QCOMPARE(watch.opened, QStringList{"Setting_Disp"});
    QCOMPARE(current, shown);
    QCOMPARE(boundItem, item);
    QCOMPARE(boundChannel, ch);
    // As with the change button, one beep is for opening and one for the accepted entry.
    QCOMPARE(rig.prompt.beeps, 2);
    QCOMPARE(rig.t.Para_data[ch][item], int16_t(value));
    verifyPosted(rig.t, ch, item);
}

// The same refusal as for the buttons, reached from a gauge: one beep, the channel selected, no
// dialog and no request.
void TestChangeButtons::limitLabelRefusedWhileAutoTuning() {
    Rig rig;
    rig.t.Para_data[3][ItemAT] = 1;
    ModalWatch watch;
    rig.w->mainView()->gauge(3)->LMax_Click();
    QCOMPARE(rig.prompt.beeps, 1);
    QCOMPARE(rig.t.Set_ch, int16_t(3));
    QVERIFY(watch.opened.isEmpty());
    QCOMPARE(rig.t.Comm_state, int16_t(1));
}

// Creates the QApplication the widgets need and runs the slots. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestChangeButtons)
#include "tst_changebuttons.moc"
