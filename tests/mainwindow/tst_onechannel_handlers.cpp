// The one-channel view's SV button and its AT and output switches: the beep, the refusals,
// the toggles and the single-item write each posts (state, channel, code, item).
#include "OneChannelRig.h"
#include "ScriptedPrompt.h"
#include "Setting_Disp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {

constexpr int16_t kIdle = 1; // Comm_state of the poll: nothing posted

// What the mailbox holds.
struct Posted {
    // A copy made at the moment of the call, so later clicks do not alter it. The field order must
    // match the braces in posted(), which fill it by position.
    int state, ch, item;
    QString code;
};
Posted posted(const SharedTables &t) {
    return {t.Comm_state, t.Req_ch, t.Req_item, t.Req_code};
}

} // namespace

// Each test seeds the shared tables, clicks a real button and then checks three things: the
// channel's cells, the mailbox and the setting selection (Set_ch, Set_item). A refused click is
// recognised by seeded values that are still there.
class TstOneChannelHandlers : public QObject {
    Q_OBJECT

    std::unique_ptr<Rig> rig;
    std::unique_ptr<ScriptedPrompt> prompt;
    SharedTables &t() { return rig->t; }
    OneChannelTab &v() { return *rig->view; }

    // A mailbox in the poll state with a request of its own, to see what a handler replaces.
    void idleMailbox() {
        // Channel 77, item 20 and code 0013 match nothing these tests expect to be posted, so
        // finding them afterwards means that the handler left the mailbox alone.
        t().Comm_state = kIdle;
        t().Req_ch = 77;
        t().Req_item = 20;
        t().Req_code = QStringLiteral("0013");
    }

private slots:
    void init() {
        rig = std::make_unique<Rig>();
        prompt = std::make_unique<ScriptedPrompt>();
        // Writes through rig->t, so the rig has to exist by now.
        idleMailbox();
        // Like the mailbox values, 15 and 50 are markers: a handler that selects an item or a
        // channel replaces them.
        t().Set_item = 15; // as the Setting display's item list left it
        t().Set_ch = 50;
    }
    void cleanup() {
        // Runs after every row, also after a failed one. The prompt goes before the rig, the
        // reverse of the order in init().
        prompt.reset();
        rig.reset();
    }

    // --- AT switch ---

    void atSwitch_data() {
        // An accepted click turns an AT item of 1 into 0 and any other value into 1, and leaves
        // the latch at 0. It is refused only when the output item is exactly 1.
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("outOff");
        QTest::addColumn<int>("latch");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("newAt");
        QTest::addColumn<int>("newLatch");
        QTest::newRow("off to on") << 3 << 0 << 0 << 0 << true << 1 << 0;
        QTest::newRow("on to off clears latch") << 3 << 1 << 0 << -1 << true << 0 << 0;
        QTest::newRow("odd value 2 to on") << 3 << 2 << 0 << 0 << true << 1 << 0;
        QTest::newRow("odd value -1 to on") << 3 << -1 << 0 << -1 << true << 1 << 0;
        QTest::newRow("output off refuses") << 3 << 0 << 1 << 0 << false << 0 << 0;
        // A refusal changes nothing, not even a set latch: AT stays 1 and the latch stays -1.
        QTest::newRow("output off refuses AT on too") << 3 << 1 << 1 << -1 << false << 1 << -1;
        QTest::newRow("output item 2 is on") << 3 << 0 << 2 << 0 << true << 1 << 0;
        QTest::newRow("no choice acts on channel 1") << -1 << 0 << 0 << 0 << true << 1 << 0;
    }
    void atSwitch() {
        QFETCH(int, listIndex);
        QFETCH(int, at);
        QFETCH(int, outOff);
        QFETCH(int, latch);
        QFETCH(bool, accepted);
        QFETCH(int, newAt);
        QFETCH(int, newLatch);
        rig->show(listIndex);
        // Mirrors the view's rule that no choice, index -1, means channel 0.
        const int ch = qMax(0, listIndex);
        t().Para_data[ch][ItemAT] = int16_t(at);
        t().Para_data[ch][ItemComOut] = int16_t(outOff);
        t().AT_latch[ch] = int16_t(latch);

        QTest::mouseClick(v().Cmd_AT, Qt::LeftButton);
        QCOMPARE(rig->ui.beeps, 0); // the switch is silent
        QCOMPARE(prompt->beeps, 0);
        QCOMPARE(int(t().Para_data[ch][ItemAT]), newAt);
        QCOMPARE(int(t().AT_latch[ch]), newLatch);
        QCOMPARE(int(t().Para_data[ch][ItemComOut]), outOff);
        QCOMPARE(int(t().Set_ch), 50); // the switches leave the setting channel alone
        const Posted p = posted(t());
        if (accepted) {
            // Comm_state going from 1 to 2 marks a posted request. Channel, item and code must all
            // name the same write, here the AT item with code 0003.
            QCOMPARE(p.state, 2);
            QCOMPARE(p.ch, ch);
            QCOMPARE(p.item, int(ItemAT));
            QCOMPARE(p.code, QStringLiteral("0003"));
            QCOMPARE(int(t().Set_item), int(ItemAT));
        } else {
            QCOMPARE(p.state, int(kIdle));
            QCOMPARE(p.ch, 77);
            QCOMPARE(int(t().Set_item), 15);
        }
    }

    // Two clicks with no poll between them: the cell goes 0, 1, 0, while the mailbox still holds
    // one request for the same item. The second click must not be refused because a request is
    // already waiting.
    void atSwitchTwiceBeforeTheTick() {
        rig->show(8);
        QTest::mouseClick(v().Cmd_AT, Qt::LeftButton);
        QTest::mouseClick(v().Cmd_AT, Qt::LeftButton);
        QCOMPARE(int(t().Para_data[8][ItemAT]), 0); // back at its old value
        const Posted p = posted(t());
        QCOMPARE(p.state, 2);
        QCOMPARE(p.ch, 8);
        QCOMPARE(p.code, QStringLiteral("0003"));
    }

    // The click changes the AT cell at once, but the lamp is repainted only by a refresh. It then
    // turns from white to yellow without waiting for an answer from the instrument.
    void atLampShowsRequestAtNextRefresh() {
        rig->show(2);
        rig->refresh();
        QCOMPARE(v().Lamp_AT->fill(), 0xFFFFFF);
        QTest::mouseClick(v().Cmd_AT, Qt::LeftButton);
        rig->refresh();
        QCOMPARE(v().Lamp_AT->fill(), 0x00FFFF);
    }

    // --- Output switch ---

    void outputSwitch_data() {
        // The mirror image of the AT switch: an output item of 1 becomes 0 and any other value
        // becomes 1, refused only when the AT item is exactly 1. So 2 in the output cell counts as
        // on and is switched to 1.
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<int>("outOff");
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("newOut");
        QTest::newRow("on to off") << 10 << 0 << 0 << true << 1;
        QTest::newRow("off to on") << 10 << 1 << 0 << true << 0;
        QTest::newRow("odd value 2 to off") << 10 << 2 << 0 << true << 1;
        QTest::newRow("auto-tuning refuses") << 10 << 0 << 1 << false << 0;
        QTest::newRow("AT item 2 is off") << 10 << 0 << 2 << true << 1;
        QTest::newRow("no choice acts on channel 1") << -1 << 0 << 0 << true << 1;
    }
    void outputSwitch() {
        QFETCH(int, listIndex);
        QFETCH(int, outOff);
        QFETCH(int, at);
        QFETCH(bool, accepted);
        QFETCH(int, newOut);
        rig->show(listIndex);
        const int ch = qMax(0, listIndex);
        t().Para_data[ch][ItemComOut] = int16_t(outOff);
        t().Para_data[ch][ItemAT] = int16_t(at);
        // A nonzero latch is needed here, since with 0 a handler that cleared it would go
        // unnoticed.
        t().AT_latch[ch] = -1;

        QTest::mouseClick(v().tb3_OUTOFF, Qt::LeftButton);
        QCOMPARE(rig->ui.beeps, 0);
        QCOMPARE(int(t().Para_data[ch][ItemComOut]), newOut);
        QCOMPARE(int(t().Para_data[ch][ItemAT]), at);
        QCOMPARE(int(t().AT_latch[ch]), -1); // only the AT switch touches the latch
        QCOMPARE(int(t().Set_ch), 50);
        const Posted p = posted(t());
        if (accepted) {
            QCOMPARE(p.state, 2);
            QCOMPARE(p.ch, ch);
            QCOMPARE(p.item, int(ItemComOut));
            QCOMPARE(p.code, QStringLiteral("0037"));
            QCOMPARE(int(t().Set_item), int(ItemComOut));
        } else {
            QCOMPARE(p.state, int(kIdle));
            QCOMPARE(int(t().Set_item), 15);
        }
    }

    // --- SV button ---

    void svButton_data() {
        // The dialog opens unless the AT item is exactly 1. OK stores the typed number, while
        // Cancel and a refusal both leave the SV at 150.
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("keys"); // digits typed, then OK; empty: Cancel
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("stored"); // SV after the dialog
        QTest::newRow("entry accepted") << 4 << 0 << "275" << true << 275;
        QTest::newRow("cancelled") << 4 << 0 << "" << true << 150;
        QTest::newRow("auto-tuning refuses") << 4 << 1 << "275" << false << 150;
        QTest::newRow("AT item 2 is off") << 4 << 2 << "275" << true << 275;
        QTest::newRow("no choice acts on channel 1") << -1 << 0 << "99" << true << 99;
    }
    void svButton() {
        QFETCH(int, listIndex);
        QFETCH(int, at);
        QFETCH(QString, keys);
        QFETCH(bool, opens);
        QFETCH(int, stored);
        rig->show(listIndex);
        const int ch = qMax(0, listIndex);
        t().Para_data[ch][ItemAT] = int16_t(at);
        t().Para_data[ch][ItemSV] = 150;
        // The limits 0 and 400 enclose both typed entries, 275 and 99, and appear in the dialog's
        // range text.
        t().Para_data[ch][ItemSVLL] = 0;
        t().Para_data[ch][ItemSVHL] = 400;

        Setting_Disp dialog(t());
        rig->ui.dialog = &dialog;
        int provided = 0;
        // The view asks for the dialog through this function, and the count shows whether it did.
        // Dialog and counter are locals captured by reference, so it must not be called once this
        // test has returned.
        v().setEntryDialog([&] {
            ++provided;
            return &dialog;
        });
        // A stale entry from an earlier opening must be gone.
        dialog.digitButton(8)->click();

        bool shownModal = false;
        QString nowText, rangeText, entryText;
        // Answers the dialog once it shows (a local timer: never fires after this test).
        QTimer answer;
        answer.setSingleShot(true);
        connect(&answer, &QTimer::timeout, this, [&] {
            // The cast gives null when no modal widget is up or when it is of another type, and
            // the answer then does nothing.
            auto *d = qobject_cast<Setting_Disp *>(QApplication::activeModalWidget());
            if (!d)
                return;
            // The texts are read before a key is pressed, because the checks further down are
            // about the dialog as it opened.
            shownModal = true;
            nowText = d->currentValueText();
            rangeText = d->rangeText();
            entryText = d->shownEntry();
            if (keys.isEmpty()) {
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
                return;
            }
            // Each character presses its own digit button, so "275" clicks 2, 7 and 5.
            for (QChar c : keys)
                QTest::mouseClick(d->digitButton(c.digitValue()), Qt::LeftButton);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        // Has to start before the click, which does not return until the dialog is closed. The
        // zero timeout is delivered by the event loop running while the dialog is open.
        answer.start(0);
        QTest::mouseClick(v().Command_1channe_sv, Qt::LeftButton);

        QCOMPARE(rig->ui.beeps, 1); // also when refused
        // Unlike the two switches, this button moves the setting channel, even when auto-tuning
        // refuses the entry.
        QCOMPARE(int(t().Set_ch), ch);
        QCOMPARE(provided, opens ? 1 : 0);
        QCOMPARE(shownModal, opens);
        QCOMPARE(int(t().Para_data[ch][ItemSV]), stored);
        if (!opens) {
            // After a refusal the item marker is intact, no current value has been handed over and
            // nothing is posted.
            QCOMPARE(int(t().Set_item), 15);
            QVERIFY(rig->ui.currentValues.isEmpty());
            QCOMPARE(posted(t()).state, int(kIdle));
            QVERIFY(!QApplication::activeModalWidget());
            return;
        }
        QCOMPARE(int(t().Set_item), int(ItemSV));
        QCOMPARE(nowText, QStringLiteral("150"));
        // The blanks belong to the expected text: this range is padded in front of both numbers.
        QCOMPARE(rangeText, QStringLiteral(" 0 to  400"));
        QCOMPARE(entryText, QString());
        QCOMPARE(dialog.boundItem(), int(ItemSV));
        QCOMPARE(dialog.boundChannel(), ch);
        const Posted p = posted(t());
        if (keys.isEmpty()) {
            // Cancelling still leaves the SV item selected, but the mailbox stays idle.
            QCOMPARE(p.state, int(kIdle));
        } else {
            QCOMPARE(p.state, 2);
            QCOMPARE(p.ch, ch);
            QCOMPARE(p.item, int(ItemSV));
            QCOMPARE(p.code, QStringLiteral("0001"));
        }
    }

    void svButtonTenthsAndFreshChoice() {
        // A channel holding tenths, chosen after the last refresh: the dialog names its SV
        // and range in tenths.
        rig->show(1);
        // The refresh runs while channel 1 is chosen and none follows the change to channel 9. The
        // handler must therefore read channel 9's cells itself instead of using what the last
        // refresh worked out.
        rig->refresh();
        t().Para_data[9][ItemInput] = 5;
        t().Para_data[9][ItemSV] = 1234;
        t().Para_data[9][ItemSVLL] = -1999;
        t().Para_data[9][ItemSVHL] = 8500;
        rig->show(9);
        QTest::mouseClick(v().Command_1channe_sv, Qt::LeftButton); // no dialog wired
        QCOMPARE(rig->ui.currentValues, QStringList{QStringLiteral("123.4")});
        QCOMPARE(rig->ui.ranges, QStringList{QStringLiteral("-199.9 to 850.0")});
        // Set_decimal is -1 for a channel in tenths, while the limits stay raw: Set_low holds
        // -1999 although the text reads -199.9.
        QCOMPARE(int(t().Set_decimal), -1);
        QCOMPARE(int(t().Set_low), -1999);
        QCOMPARE(int(t().Set_high), 8500);
        // Opening the entry posts nothing by itself; with no dialog to accept a value the mailbox
        // stays idle.
        QCOMPARE(posted(t()).state, int(kIdle));
    }
};

QTEST_MAIN(TstOneChannelHandlers)
#include "tst_onechannel_handlers.moc"
