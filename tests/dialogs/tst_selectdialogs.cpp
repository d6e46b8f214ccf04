/*
 * Tests two option dialogs by clicking their buttons: one sets an item of a single channel and
 * posts a write, the other only fills the batch buffer. The helpers put the item, and for the
 * first dialog the channel, into the shared tables and then open the dialog, which takes its
 * target from there. The tests then click an option and OK or Cancel, and compare the tables, the
 * logged posts and the beeps. Both dialogs delete themselves after closing, so a test lets the
 * deferred deletion run before it checks that they are gone.
 */
#include "DialogTestUtil.h"
#include "InputRanges.h"
#include "ScriptedPrompt.h"
#include "Select2_Disp.h"
#include "Select_Disp.h"
#include "StringTable.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace zdk;
using namespace zdk::test;

namespace {

// The two dialogs differ in one item each: 34, the input type, exists only for a channel, and 32,
// the control output, only in the batch dialog.
const QList<int> kChannelItems = {19, 27, 33, 34, 35, 36};
const QList<int> kBatchItems = {19, 27, 32, 33, 35, 36};

// The items whose frame the dialog shows.
QList<int> shownFrames(const SelectDialog &dlg, const QList<int> &items) {
    // The items must be ones this dialog has, because frame() gives null for others and the result
    // is used unchecked. isVisibleTo() asks whether the frame would show along with the dialog, so
    // it does not depend on the dialog being on screen.
    QList<int> shown;
    for (int item : items) {
        if (dlg.frame(item)->isVisibleTo(&dlg))
            shown << item;
    }
    return shown;
}

QStringList shownCaptions(const SelectDialog &dlg, int item) {
    QStringList captions;
    // Ends at the first index without a button. Visibility is judged against the item's own frame,
    // so captions can be read even while that frame is hidden in the dialog.
    for (int i = 0; QRadioButton *o = dlg.option(item, i); ++i) {
        if (o->isVisibleTo(dlg.frame(item)))
            captions << o->text();
    }
    return captions;
}

// Clicks the centre, which suits push buttons. A QRadioButton pointer picks the overload below by
// its type.
void click(QAbstractButton *b) {
    QTest::mouseClick(b, Qt::LeftButton);
}
// An option button takes clicks on its indicator and caption only.
void click(QRadioButton *b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Lets the dialog's deferred deletion run.
void settle() {
    // deleteLater() normally takes effect when control returns to the event loop, which does not
    // happen inside a test function. Sending these events by hand makes the deletion visible to
    // the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The dialogs work on the tables held here, so the tables have to outlive them: cleanup() deletes
// the dialogs, and init() replaces the tables only afterwards.
class TstSelectDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<SharedTables> t;
    std::unique_ptr<ScriptedPrompt> prompt;
    // Records each post as a pair of item and channel, in that order. It replaces the mailbox for
    // dialogs made by openSelect().
    PostLog log;
    // These become null when the dialog deletes itself. The tests use that to see that a dialog is
    // gone, and the open helpers to decide whether to create a new one.
    QPointer<Select_Disp> sel;
    QPointer<Select2_Disp> sel2;

    Select_Disp &openSelect(int item, int ch) {
        if (!sel)
            sel = new Select_Disp(*t, log.poster());
        // Both fields must be set before openForCurrent(), which takes its item and channel from
        // them. An existing dialog is reused, so a second call re-targets it.
        t->Set_item = static_cast<int16_t>(item);
        t->Set_ch = static_cast<int16_t>(ch);
        sel->openForCurrent();
        return *sel;
    }
    Select2_Disp &openSelect2(int item) {
        if (!sel2)
            sel2 = new Select2_Disp(*t);
        // Only the item is set: the batch buffer has one value per item and no channel.
        t->Set_item = static_cast<int16_t>(item);
        sel2->openForCurrent();
        return *sel2;
    }

private slots:
    void initTestCase() { setLanguage(Language::English); }

    void init() {
        t = std::make_unique<SharedTables>();
        prompt = std::make_unique<ScriptedPrompt>();
        log = {};
    }
    void cleanup() {
        // Deleting null does nothing, so a dialog that has already deleted itself needs no special
        // case.
        delete sel.data();
        delete sel2.data();
        prompt.reset();
    }

    void captions() {
        Select_Disp &dlg = openSelect(19, 0);
        QCOMPARE(dlg.windowTitle(), LoadResString(233));
        QCOMPARE(dlg.cancelButton()->text(), LoadResString(46));
        QCOMPARE(dlg.frame(27)->title(), LoadResString(234));
        QCOMPARE(dlg.frame(33)->title(), LoadResString(241));
        // Only the frame of item 19 is shown here, but the captions of the other items can be
        // checked too, since each is judged within its own frame.
        QCOMPARE(shownCaptions(dlg, 19), QStringList({"Unlock", "Lock 1", "Lock 2", "Lock 3"}));
        QCOMPARE(shownCaptions(dlg, 27).size(), 13);
        QCOMPARE(shownCaptions(dlg, 27).at(9), LoadResString(209));
        QCOMPARE(shownCaptions(dlg, 35), QStringList({LoadResString(236), LoadResString(237)}));
        // An item that the dialog lacks gives a null frame and no error.
        QCOMPARE(dlg.frame(32), nullptr);
        Select2_Disp &dlg2 = openSelect2(32);
        QCOMPARE(shownCaptions(dlg2, 32), QStringList({"Control output ON", "Control output OFF"}));
        QCOMPARE(dlg2.frame(34), nullptr);
    }

    // OK of the channel dialog: the value stored, the write posted, the re-read asked for the
    // alarm type and the input type only.
    void channelOk_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("reread");
        QTest::newRow("lock") << 19 << 0 << 3 << false;
        QTest::newRow("alarm type 3 to 9") << 27 << 3 << 9 << true;
        QTest::newRow("energized") << 33 << 0 << 1 << false;
        QTest::newRow("input type") << 34 << 0 << 17 << true;
        QTest::newRow("direct/reverse") << 35 << 1 << 0 << false;
        QTest::newRow("event output") << 36 << 0 << 1 << false;
        // Confirming the value already stored still posts a write; there is no shortcut for an
        // unchanged value.
        QTest::newRow("same value again") << 35 << 1 << 1 << false;
    }
    void channelOk() {
        QFETCH(int, item);
        QFETCH(int, stored);
        QFETCH(int, choice);
        QFETCH(bool, reread);
        const int ch = 6;
        t->Para_data[ch][item] = static_cast<int16_t>(stored);
        Select_Disp &dlg = openSelect(item, ch);
        // Exactly one frame may be visible, the one of the opened item, with the stored value
        // already selected.
        QCOMPARE(shownFrames(dlg, kChannelItems), QList<int>{item});
        QVERIFY(dlg.option(item, stored)->isChecked());
        click(dlg.option(item, choice));
        click(dlg.okButton());
        QCOMPARE(int(t->Para_data[ch][item]), choice);
        // The flag uses -1 for true. It is raised for items 27 and 34 and stays 0 for the others.
        QCOMPARE(int(t->ReRead_flag), reread ? -1 : 0);
        QCOMPARE(log.posts, (QList<QPair<int, int>>{{item, ch}}));
        QCOMPARE(prompt->beeps, 1);
        QVERIFY(prompt->messages.isEmpty());
        settle();
        QVERIFY(!sel); // closed and gone: the next opening creates it anew
    }

    // A value without a matching option opens with nothing selected; OK then stores and
    // posts nothing.
    void noMatchingOption_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("restricted");
        // The alarm type has 13 options, numbered 0 to 12, so 13 is the first value without one.
        QTest::newRow("alarm type 13") << 27 << 13 << false;
        QTest::newRow("lock 5") << 19 << 5 << false;
        QTest::newRow("two options, 2") << 33 << 2 << false;
        QTest::newRow("negative") << 36 << -1 << false;
        QTest::newRow("input type 18") << 34 << 18 << false;
        // A restricted channel offers fewer input types, so 4 has no option here, while an
        // unrestricted channel accepts values up to 17.
        QTest::newRow("input type 4 restricted") << 34 << 4 << true;
    }
    void noMatchingOption() {
        QFETCH(int, item);
        QFETCH(int, value);
        QFETCH(bool, restricted);
        const int ch = 2;
        // Has to come before the value is stored, because setChannel() also sets the channel's
        // input type and would overwrite the value for item 34.
        setChannel(*t, ch, 0, restricted);
        t->Para_data[ch][item] = static_cast<int16_t>(value);
        Select_Disp &dlg = openSelect(item, ch);
        QCOMPARE(shownFrames(dlg, kChannelItems), QList<int>{item});
        QCOMPARE(dlg.selectedOption(item), -1);
        // Looks at the buttons themselves as well, including hidden ones, so that a selected
        // option outside the visible list would be noticed.
        for (int i = 0; QRadioButton *o = dlg.option(item, i); ++i)
            QVERIFY(!o->isChecked());
        click(dlg.okButton());
        QCOMPARE(int(t->Para_data[ch][item]), value);
        QVERIFY(log.posts.isEmpty());
        QCOMPARE(int(t->ReRead_flag), 0);
        QCOMPARE(int(t->Comm_state), 0);
    }

    void inputTypesFollowTheModel() {
        // Channel 1 gets the restricted list with type 1 selected, and channel 3 the full list
        // with type 12.
        setChannel(*t, 1, 1, true);
        setChannel(*t, 3, 12, false);
        Select_Disp &dlg = openSelect(34, 1);
        QStringList restricted;
        for (int i = 0; i < kRestrictedInputTypes; ++i)
            restricted << InputTypeText(true, i);
        QCOMPARE(shownCaptions(dlg, 34), restricted);
        QCOMPARE(shownCaptions(dlg, 34).at(2), QStringLiteral("0 to 750 ") + LoadResString(216) + " K");
        QVERIFY(dlg.option(34, 1)->isChecked());
        click(dlg.option(34, 2));
        click(dlg.okButton());
        QCOMPARE(int(t->Para_data[1][34]), 2);
        QCOMPARE(int(t->ReRead_flag), -1);
        QCOMPARE(log.posts, (QList<QPair<int, int>>{{34, 1}}));

        // Re-targeted to a channel of the other model while open: its own captions.
        Select_Disp &again = openSelect(34, 1);
        // Same dialog, other model: the list has to grow to the full set with its own captions,
        // and select 12, an option the restricted list does not have.
        openSelect(34, 3);
        QCOMPARE(&again, sel.data());
        QCOMPARE(shownCaptions(again, 34).size(), kInputTypes);
        QCOMPARE(shownCaptions(again, 34).at(0), InputTypeText(false, 0));
        QVERIFY(again.option(34, 12)->isChecked());
        // Going back must shorten the list again, with no captions left over from the full set.
        openSelect(34, 1);
        QCOMPARE(shownCaptions(again, 34), restricted);
    }

    // An open dialog acts on the item and channel it was opened for, whatever the current
    // setting operation holds when OK is pressed.
    void modelessKeepsItsItemAndChannel() {
        const int ch = 2;
        t->Para_data[ch][19] = 0;
        // A known value in the row and item that the operation is moved to below, so that a store
        // to the wrong place would be seen.
        t->Para_data[9][10] = 500;
        Select_Disp &dlg = openSelect(19, ch);
        // Meanwhile the one-channel view's SV button and another row change the operation.
        t->Set_item = 10;
        // From here the shared operation points to item 10 of channel 9, while the dialog still
        // has to use the item 19 and channel 2 it noted on opening.
        t->Set_ch = 9;
        click(dlg.option(19, 2));
        click(dlg.okButton());
        QCOMPARE(int(t->Para_data[ch][19]), 2);
        QCOMPARE(int(t->Para_data[9][10]), 500);
        QCOMPARE(log.posts, (QList<QPair<int, int>>{{19, ch}}));
        QCOMPARE(int(t->Set_item), 10); // the operation itself is left alone
        QCOMPARE(int(t->Set_ch), 9);
    }

    // Another opening while open re-targets the same dialog: one frame, the new value.
    void retarget() {
        t->Para_data[2][19] = 1;
        t->Para_data[5][36] = 1;
        Select_Disp &dlg = openSelect(19, 2);
        // The first target is dropped without storing anything: at the end channel 2 still holds
        // its lock value 1, and only channel 5 has changed.
        openSelect(36, 5);
        QCOMPARE(sel.data(), &dlg);
        QCOMPARE(shownFrames(dlg, kChannelItems), QList<int>{36});
        QVERIFY(dlg.option(36, 1)->isChecked());
        QCOMPARE(dlg.boundItem(), 36);
        QCOMPARE(dlg.boundChannel(), 5);
        click(dlg.option(36, 0));
        click(dlg.okButton());
        QCOMPARE(int(t->Para_data[5][36]), 0);
        QCOMPARE(int(t->Para_data[2][19]), 1);
    }

    void cancelAndCloseChangeNothing_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndCloseChangeNothing() {
        QFETCH(bool, closeBox);
        // Both stores begin at 4 and option 7 is clicked in each dialog, so a choice stored on
        // closing would show as 7.
        t->Para_data[0][27] = 4;
        t->Batch_data[27] = 4;
        Select_Disp &dlg = openSelect(27, 0);
        click(dlg.option(27, 7));
        Select2_Disp &dlg2 = openSelect2(27);
        click(dlg2.option(27, 7));
        if (closeBox) {
            dlg.close();
            dlg2.close();
        } else {
            click(dlg.cancelButton());
            click(dlg2.cancelButton());
        }
        settle();
        QVERIFY(!sel);
        QVERIFY(!sel2);
        QCOMPARE(int(t->Para_data[0][27]), 4);
        QCOMPARE(int(t->Batch_data[27]), 4);
        QVERIFY(log.posts.isEmpty());
        QCOMPARE(int(t->ReRead_flag), 0);
        QCOMPARE(prompt->beeps, 0);
    }

    // Auto-tuning started while the dialog was open: OK changes nothing and the dialog
    // stays open.
    void autoTuningAtOk() {
        Select_Disp &dlg = openSelect(35, 3);
        click(dlg.option(35, 1));
        // Set after the option was clicked, so the refusal has to come from a check made when OK
        // is pressed and not when the dialog opens.
        t->Para_data[3][ItemAT] = 1;
        click(dlg.okButton());
        QCOMPARE(int(t->Para_data[3][35]), 0);
        QVERIFY(log.posts.isEmpty());
        QVERIFY(dlg.isVisible());
        // The clicked option survives the refused OK: once the flag is cleared, a second OK stores
        // 1 and makes the only post.
        t->Para_data[3][ItemAT] = 0;
        click(dlg.okButton());
        QCOMPARE(int(t->Para_data[3][35]), 1);
        QCOMPARE(log.posts.size(), 1);
    }

    // Without a poster of its own the channel dialog posts through the mailbox.
    void mailboxPost() {
        // Created before openSelect(), which finds sel already set and so does not make a dialog
        // with the logging poster.
        sel = new Select_Disp(*t);
        Select_Disp &dlg = openSelect(27, 11);
        click(dlg.option(27, 5));
        click(dlg.okButton());
        // The request now lands in the shared fields: state 2, with the channel, the item and the
        // item's code, in place of an entry in the log.
        QCOMPARE(int(t->Comm_state), 2);
        QCOMPARE(int(t->Req_ch), 11);
        QCOMPARE(int(t->Req_item), 27);
        QCOMPARE(t->Req_code, QStringLiteral("0023"));
        QCOMPARE(int(t->ReRead_flag), -1);
        QCOMPARE(int(t->Para_data[11][27]), 5);
    }

    // The batch dialog stores into the buffer only: no post, no re-read, no beep.
    void batchOk_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("choice");
        QTest::newRow("output ON") << 32 << 0;
        QTest::newRow("output OFF") << 32 << 1;
        QTest::newRow("lock") << 19 << 2;
        QTest::newRow("alarm type") << 27 << 12;
        QTest::newRow("energized") << 33 << 1;
        QTest::newRow("direct/reverse") << 35 << 1;
        QTest::newRow("event") << 36 << 1;
    }
    void batchOk() {
        QFETCH(int, item);
        QFETCH(int, choice);
        // Starts from an option other than the one to be clicked: choice 0 starts at 1, and any
        // other choice, such as 12, starts at 0. OK therefore has a real change to store.
        t->Batch_data[item] = choice == 0 ? 1 : 0;
        t->Comm_state = 1;
        Select2_Disp &dlg = openSelect2(item);
        QCOMPARE(shownFrames(dlg, kBatchItems), QList<int>{item});
        QVERIFY(dlg.option(item, t->Batch_data[item])->isChecked());
        click(dlg.option(item, choice));
        t->Set_item = 10; // the item list moved meanwhile
        click(dlg.okButton());
        QCOMPARE(int(t->Batch_data[item]), choice);
        // The value goes to the item the dialog was opened for; item 10, which Set_item names by
        // now, stays at 0.
        QCOMPARE(int(t->Batch_data[10]), 0);
        QCOMPARE(int(t->Comm_state), 1);
        QCOMPARE(int(t->ReRead_flag), 0);
        QCOMPARE(prompt->beeps, 0);
        settle();
        QVERIFY(!sel2);
    }

    void batchNoOption() {
        // The lock item has options 0 to 3 only, so nothing is selected and OK must leave the 9 as
        // it is.
        t->Batch_data[19] = 9;
        Select2_Disp &dlg = openSelect2(19);
        QCOMPARE(dlg.selectedOption(19), -1);
        click(dlg.okButton());
        QCOMPARE(int(t->Batch_data[19]), 9);
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstSelectDialogs)
#include "tst_selectdialogs.moc"
