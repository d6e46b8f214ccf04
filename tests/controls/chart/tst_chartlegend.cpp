// The chart's legend: the slot states per channel (not connected, communication error,
// normal) refreshed by ChartMaxCh, the pages, the names from the settings store, and the
// PV and SV texts with the "----" rule.
#include "ChartLegend.h"
#include "ChartTestUtil.h"
#include "SettingsStore.h"

#include <QLabel>
#include <QTabBar>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {
// Which of a slot's four labels are showing; true means not hidden.
struct SlotView {
    bool name, pv, sv, error;
};
// Uses isHidden, which tells the label's own state, where isVisible would also depend on its
// parents being on screen. The slot counts from 0 within the page, not over the channels.
SlotView slotView(const ChartLegend &legend, int slot) {
    return {!legend.lblName(slot)->isHidden(), !legend.lblPv(slot)->isHidden(),
            !legend.lblSv(slot)->isHidden(), !legend.Label3(slot)->isHidden()};
}
// Pages count from 1 and tabs from 0. Changing the tab does not refill the slots, so a test that
// wants the new page's content must call setChartMaxCh afterwards.
void selectPage(Velmor_ChartCtl &c, int page) {
    c.legend()->TabStrip1()->setCurrentIndex(page - 1);
}
} // namespace

// Checks the legend through the whole chart. A test puts flags or status words into the rig's
// shared tables, sets captions on the control, and reads the labels of the page in view. Setting
// ChartMaxCh is the refresh that takes over connection flags, names and the selected page, so it
// comes after the changes it should show. Captions reach a label at once when their channel is on
// the page last selected. Each test builds its own ChartRig, so no flag or caption carries over.
class TstChartLegend : public QObject {
    Q_OBJECT
private slots:
    void slotStates_data() {
        QTest::addColumn<int>("notConnect");
        QTest::addColumn<int>("commErr");
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("values");
        QTest::addColumn<bool>("error");
        QTest::newRow("not connected") << 1 << 0 << false << false << false;
        // Not connected wins over the error flag: the slot stays blank instead of showing "Error".
        QTest::newRow("not connected, error flag too") << 1 << 1 << false << false << false;
        QTest::newRow("communication error") << 0 << 1 << true << false << true;
        QTest::newRow("normal") << 0 << 0 << true << true << false;
    }
    void slotStates() {
        QFETCH(int, notConnect);
        QFETCH(int, commErr);
        QFETCH(bool, name);
        QFETCH(bool, values);
        QFETCH(bool, error);
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        const int ch = 4; // channel 5, slot 4 of page 1
        rig.t.NotConnect_flag[ch] = int16_t(notConnect);
        rig.t.CommErr_flag[ch] = int16_t(commErr);
        // The flags are plain table entries that notify nobody; this call makes the legend read
        // them, so it has to follow the two assignments.
        c.setChartMaxCh(94);
        const SlotView v = slotView(*c.legend(), ch);
        QCOMPARE(v.name, name);
        QCOMPARE(v.pv, values);
        QCOMPARE(v.sv, values);
        QCOMPARE(v.error, error);
        if (error)
            QCOMPARE(c.legend()->Label3(ch)->text(), QStringLiteral("Error"));
        if (name)
            QCOMPARE(c.legend()->lblName(ch)->text(), QStringLiteral("Ch05"));
    }

    // A channel leaving communication error shows PV and SV again at the next refresh.
    void errorEnds() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        rig.t.CommErr_flag[4] = 1;
        c.setChartMaxCh(94);
        QVERIFY(!c.legend()->Label3(4)->isHidden());
        rig.t.CommErr_flag[4] = 0;
        c.setChartMaxCh(0); // any value refreshes the same way
        // The value is stored as given even though it does not limit what the legend shows:
        // channel 5 is still visible with 0.
        QCOMPARE(c.ChartMaxCh(), int16_t(0));
        const SlotView v = slotView(*c.legend(), 4);
        QVERIFY(v.name && v.pv && v.sv && !v.error);
    }

    void pagesAndNames() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
        store.set(QStringLiteral("chname82"), QStringLiteral("Oven 82")); // names compare without case
        c.setSettingsStore(&store);

        c.setChartMaxCh(94);
        QCOMPARE(c.legend()->lblName(0)->text(), QStringLiteral("Ch01"));
        QCOMPARE(c.legend()->lblName(39)->text(), QStringLiteral("Ch40"));

        selectPage(c, 3);
        // Until the next refresh the slots keep the previous page.
        QCOMPARE(c.legend()->lblName(0)->text(), QStringLiteral("Ch01"));
        // Slot 20 has no channel on page 3 but stays visible, since a tab change alone hides
        // nothing.
        QVERIFY(!c.legend()->lblName(20)->isHidden());
        c.setChartMaxCh(94);
        // Page 3 starts at channel index 2 * 40 = 80, whose default name is Ch81.
        QCOMPARE(c.legend()->lblName(0)->text(), QStringLiteral("Ch81"));
        QCOMPARE(c.legend()->lblName(1)->text(), QStringLiteral("Oven 82"));
        QCOMPARE(c.legend()->lblName(14)->text(), QStringLiteral("Ch95"));
        // Page 3 holds 95 - 80 = 15 channels in slots 0 to 14; the slots behind them must be
        // blank.
        for (int slot = 15; slot < ChartLegend::kSlots; ++slot) {
            const SlotView v = slotView(*c.legend(), slot);
            QVERIFY(!v.name && !v.pv && !v.sv && !v.error);
        }
        // A renamed channel shows at the next refresh.
        store.set(QStringLiteral("Chname81"), QStringLiteral("Zone A"));
        c.setChartMaxCh(94);
        QCOMPARE(c.legend()->lblName(0)->text(), QStringLiteral("Zone A"));
    }

    void traceColours() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        c.setChartMaxCh(94);
        // Channel index 4: palette entry 4, &H00FFFF00 (cyan), for both traces.
        QCOMPARE(c.legend()->lblPv(4)->palette().color(QPalette::WindowText), QColor(0x00, 0xFF, 0xFF));
        // The stored colour has blue in its high byte and red in its low byte, so 00FFFF00 is full
        // blue and green without red.
        QCOMPARE(c.legend()->lblSv(4)->palette().color(QPalette::WindowText), QColor(0x00, 0xFF, 0xFF));
        QCOMPARE(c.legend()->lblPv(0)->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
    }

    // Channel index -> page and slot.
    void pageMapping_data() {
        QTest::addColumn<int>("ch");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("slot");
        QTest::newRow("39") << 39 << 1 << 39;
        QTest::newRow("40") << 40 << 2 << 0;
        QTest::newRow("80") << 80 << 3 << 0;
        // The page is ch / 40 + 1 and the slot is ch mod 40: 94 gives 2 + 1 = 3 and 94 - 80 = 14.
        QTest::newRow("94") << 94 << 3 << 14;
    }
    void pageMapping() {
        QFETCH(int, ch);
        QFETCH(int, page);
        QFETCH(int, slot);
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        // The text differs for each page, so one left over from the previous round cannot pass for
        // the new one.
        for (int p = 1; p <= 3; ++p) {
            selectPage(c, p);
            const QString text = QStringLiteral("v%1").arg(p);
            c.setPvCaption(ch, text);
            c.setSvCaption(ch, text + QLatin1Char('s'));
            // Comparing the two truth values checks both cases: the text must be in the slot on
            // the channel's own page, and must not be there on the others, where the slot belongs
            // to another channel.
            QCOMPARE(c.legend()->lblPv(slot)->text() == text, p == page);
            QCOMPARE(c.legend()->lblSv(slot)->text() == text + QLatin1Char('s'), p == page);
            // Kept and handed to the plot whichever page is in view.
            QCOMPARE(c.PvCaption(ch), text);
            QCOMPARE(c.pvInput(ch), text);
            QCOMPARE(c.svInput(ch), text + QLatin1Char('s'));
        }
    }

    void dashesRule_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("overscale") << 0x100 << "----";
        QTest::newRow("underscale") << 0x200 << "----";
        QTest::newRow("both") << 0x300 << "----";
        // A status with the top bit set becomes negative as a 16-bit value. This one shows dashes
        // and 0x8000 alone does not, so the rule goes by the two scale bits and not by the sign.
        QTest::newRow("with alarms") << (0x100 | 0x4 | 0x8000) << "----";
        QTest::newRow("alarm 1") << 0x4 << "123.4";
        QTest::newRow("loop break") << 0x80 << "123.4";
        QTest::newRow("auto-tuning") << 0x800 << "123.4";
        QTest::newRow("read again") << 0x8000 << "123.4";
    }
    void dashesRule() {
        QFETCH(int, status);
        QFETCH(QString, shown);
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        // The status is set before the caption here; refreshShowsPageTexts sets it afterwards and
        // leaves it to the refresh to apply the dashes.
        rig.t.Stat_data[7] = int16_t(status);
        c.setPvCaption(7, QStringLiteral("123.4"));
        c.setSvCaption(7, QStringLiteral("150.0"));
        QCOMPARE(c.legend()->lblPv(7)->text(), shown);
        QCOMPARE(c.legend()->lblSv(7)->text(), QStringLiteral("150.0")); // SV never shows dashes
        // The dashes replace only the label's text. The caption and the plot input keep the
        // number.
        QCOMPARE(c.PvCaption(7), QStringLiteral("123.4"));
        QCOMPARE(c.pvInput(7), QStringLiteral("123.4"));
    }

    // After a page change the refresh brings the page's texts as last set, dashes included,
    // even for channels whose texts have not been set again since.
    void refreshShowsPageTexts() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        c.setPvCaption(45, QStringLiteral("55.5"));
        c.setSvCaption(45, QStringLiteral("60.0"));
        c.setPvCaption(46, QStringLiteral("70.0"));
        // Set after the caption and while page 1 is in view, so only the refresh can turn this
        // text into dashes. Index 46 is slot 6 of page 2.
        rig.t.Stat_data[46] = 0x200;
        selectPage(c, 2);
        c.setChartMaxCh(94);
        QCOMPARE(c.legend()->lblPv(5)->text(), QStringLiteral("55.5"));
        QCOMPARE(c.legend()->lblSv(5)->text(), QStringLiteral("60.0"));
        QCOMPARE(c.legend()->lblPv(6)->text(), QStringLiteral("----"));
        QCOMPARE(c.legend()->lblPv(7)->text(), QStringLiteral("0")); // never set: the stored text
    }

    void emptyText() {
        ChartRig rig;
        Velmor_ChartCtl &c = *rig.chart;
        c.setPvCaption(3, QStringLiteral("5"));
        // An empty text clears the label rather than leaving the 5. QString compares null and
        // empty as equal, so the checks below accept either.
        c.setPvCaption(3, QString());
        QCOMPARE(c.legend()->lblPv(3)->text(), QString());
        QCOMPARE(c.PvCaption(3), QString());
    }
};

QTEST_MAIN(TstChartLegend)
#include "tst_chartlegend.moc"
