/*
 * Checks the alarm colour window and the alarm history window against real tables and a real
 * settings store, with the prompts scripted. Colours travel from the store to the window's samples
 * and on to the applied colours in the tables; a choice changes a sample only, and OK carries it
 * to tables and store. History entries travel from the alarm history through the recording window
 * side into the grid, and are kept in the tables as well, from which another view can be filled.
 * Answers have to be queued before the click that asks for them.
 */
#include "AlarmHistory.h"
#include "BgrColor.h"
#include "ChannelNames.h"
#include "DialogTestUtil.h"
#include "KeyPresses.h"
#include "Preferences.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"
#include "SubDisp_Alarm.h"
#include "SubDisp_History.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace zdk;
using namespace zdk::test;

namespace {
// Colours are held with red in the lowest byte and blue in the third, so 255 is red, 65280 green
// and 16711680 blue. The decimal forms are what the store holds.
constexpr qint32 kRed = 0x0000FF;
constexpr qint32 kGreen = 0x00FF00;
constexpr qint32 kBlue = 0xFF0000;

// The main window's side of the colour samples, as the preferences reach them.
class SampleUi : public RecordingUi {
public:
    // Has to be set before the preferences read or save, since both overrides use it without a
    // test for null.
    SubDisp_Alarm *window = nullptr;
    void setAlarmColorSample(int index, qint32 color) override { window->setSample(index, color); }
    // Hands out the sample, not the applied colour. This is how a choice that was not confirmed
    // with OK can still reach the store at exit.
    bool alarmColorSample(int index, qint32 &color) override {
        color = window->sample(index);
        return true;
    }
};
} // namespace

// Rig and prompt are renewed for each test function and each data row. The windows are locals of
// the tests, so they are gone before cleanup() destroys the tables and the store they refer to.
class TstAlarmWindows : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Owns tables and store; the two plain pointers below point into it and are valid only between
    // init() and cleanup().
    std::unique_ptr<DialogRig> rig;
    SettingsStore *store = nullptr;
    SharedTables *t = nullptr;
    std::unique_ptr<ScriptedPrompt> prompt;

    QColor background(QLabel *label) const { return label->palette().color(QPalette::Window); }
    // Gives "-" for a value that was not stored, which no stored colour number can be mistaken
    // for.
    QString stored(const char *name) const { return store->get(QLatin1String(name), QStringLiteral("-")); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // Some tests compare captions with English literals such as "Date", so the language is
        // fixed before the first window is built.
        setLanguage(Language::English);
    }
    void init() {
        // Building the rig removes the store file of the test before, so both colours start out
        // unset.
        rig = std::make_unique<DialogRig>(dir.filePath("store.ini"));
        store = &rig->store;
        t = &rig->t;
        prompt = std::make_unique<ScriptedPrompt>();
    }
    void cleanup() {
        prompt.reset();
        rig.reset();
    }

    // Loading takes both samples from the store and the applied colours from the samples.
    void alarmLoad_data() {
        QTest::addColumn<QString>("alm1");
        QTest::addColumn<int>("color");
        QTest::newRow("missing") << "-" << int(kRed);
        // The row above uses "-" to say that nothing is stored. Unset and unreadable values both
        // end as red, while the blue row shows that blanks around a number are accepted.
        QTest::newRow("green") << QString::number(kGreen) << int(kGreen);
        QTest::newRow("not a number") << "abc" << int(kRed);
        QTest::newRow("blue") << " 16711680 " << int(kBlue);
    }
    void alarmLoad() {
        QFETCH(QString, alm1);
        QFETCH(int, color);
        if (alm1 != "-")
            store->set(QStringLiteral("Alm1color"), alm1);
        // A value that none of the rows expects, so the comparisons below prove that building the
        // window wrote both fields.
        t->Alm1_color = t->Alm2_color = 12345;
        SubDisp_Alarm w(*t, *store);
        QCOMPARE(w.windowTitle(), LoadResString(40));
        QCOMPARE(w.Cmd_Alm(1)->text(), LoadResString(43));
        QCOMPARE(w.sample(0), color);
        QCOMPARE(t->Alm1_color, color);
        QCOMPARE(background(w.Lbl_alm(0)), colorFromBgr(color));
        // The second colour is not stored in any row, so it has to come out red whatever the first
        // one holds.
        QCOMPARE(t->Alm2_color, kRed);
        QCOMPARE(background(w.Lbl_alm(1)), QColor(Qt::red));
    }

    void colorConversion() {
        QCOMPARE(colorFromBgr(kGreen), QColor(0, 255, 0));
        // The low byte 0x56 becomes red, 0x34 green and 0x12 blue; the next line goes the opposite
        // way.
        QCOMPARE(colorFromBgr(0x123456), QColor(0x56, 0x34, 0x12));
        QCOMPARE(bgrFromColor(QColor(0x56, 0x34, 0x12)), 0x123456);
        QCOMPARE(colorFromBgr(qint32(0x80FF0000)), QColor(0, 0, 255)); // high bits ignored
    }

    // A choice changes the sample only; the dialog opens on the applied colour each time.
    // Enter on a focused colour key chooses, as a click does.
    void chooseColor() {
        SubDisp_Alarm w(*t, *store);
        w.openFromMenu();
        // Used up in order: blue for the click, green for Enter on the same key, and no colour for
        // the cancelled dialog of the second key.
        prompt->colorAnswers << QColor(0, 0, 255) << QColor(0, 255, 0) << std::nullopt;
        w.Cmd_Alm_Click(0);
        QCOMPARE(w.sample(0), kBlue);
        QCOMPARE(t->Alm1_color, kRed);
        QVERIFY(enterOn(w.Cmd_Alm(0)));
        // Enter must be taken by the focused colour key. Had it gone to the default button OK, the
        // window would have closed and applied the first choice.
        QVERIFY(w.isVisible());
        QCOMPARE(prompt->colors.size(), 2);
        QCOMPARE(prompt->colors[1].initial, QColor(Qt::red)); // the applied colour, not the first choice
        QCOMPARE(w.sample(0), kGreen);
        w.Cmd_Alm_Click(1); // cancelled
        QCOMPARE(w.sample(1), kRed);
        QCOMPARE(stored("Alm1color"), QStringLiteral("-"));
        // OK stores both colours, also the second one, which was not changed: it was absent from
        // the store and is 255 afterwards.
        w.Cmd_OK_Click();
        QCOMPARE(t->Alm1_color, kGreen);
        QCOMPARE(stored("Alm1color"), QString::number(kGreen));
        QCOMPARE(stored("Alm2color"), QStringLiteral("255"));
    }

    // Return to default: asked first; nothing applied or stored before OK.
    void returnToDefault_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("close");
        // Here the question is refused and the window then closed with OK, which writes the
        // unchanged green and blue back.
        QTest::newRow("cancelled") << int(MsgResult::Cancel) << "ok";
        QTest::newRow("then Cancel") << int(MsgResult::Ok) << "end";
        QTest::newRow("then close box") << int(MsgResult::Ok) << "close";
        QTest::newRow("then OK") << int(MsgResult::Ok) << "ok";
        QTest::newRow("then Enter") << int(MsgResult::Ok) << "enter";
        QTest::newRow("then Enter on OK") << int(MsgResult::Ok) << "enter on Cmd_OK";
        QTest::newRow("then Enter on Cancel") << int(MsgResult::Ok) << "enter on Cmd_End";
    }
    void returnToDefault() {
        QFETCH(int, answer);
        QFETCH(QString, close);
        store->set(QStringLiteral("Alm1color"), QString::number(kGreen));
        store->set(QStringLiteral("Alm2color"), QString::number(kBlue));
        SubDisp_Alarm w(*t, *store);
        w.openFromMenu();
        prompt->messageAnswers << MsgResult(answer);
        w.Cmd_Def_Click();
        QCOMPARE(prompt->messages[0].text, LoadResString(45));
        QCOMPARE(prompt->messages[0].title, LoadResString(40));
        QCOMPARE(prompt->messages[0].buttons, MsgButtons::OkCancel);
        QCOMPARE(prompt->messages[0].icon, MsgIcon::Question);
        // Only a confirmed question turns both samples red. The applied colour stays green at this
        // point in either case.
        const bool reverted = MsgResult(answer) == MsgResult::Ok;
        QCOMPARE(w.sample(0), reverted ? kRed : kGreen);
        QCOMPARE(w.sample(1), reverted ? kRed : kBlue);
        QCOMPARE(t->Alm1_color, kGreen);
        // For the rows with "enter on ", cutting off these nine characters leaves the object name
        // of the button that gets the key, for example Cmd_OK.
        if (close == "ok")
            w.Cmd_OK_Click();
        else if (close == "enter")
            QTest::keyClick(&w, Qt::Key_Return); // OK is the default button
        else if (close.startsWith("enter on "))
            QVERIFY(enterOn(w.findChild<QPushButton *>(close.mid(9)))); // the focused key takes Enter
        else if (close == "end")
            w.Cmd_End_Click();
        else
            w.close();
        QVERIFY(!w.isVisible());
        // Red arrives in store and tables only if the question was confirmed and the window left
        // through OK, be it by click, by Enter in the window or by Enter on the button.
        const bool applied = reverted && (close == "ok" || close == "enter" || close == "enter on Cmd_OK");
        QCOMPARE(stored("Alm1color"), QString::number(applied ? kRed : kGreen));
        QCOMPARE(stored("Alm2color"), QString::number(applied ? kRed : kBlue));
        QCOMPARE(t->Alm1_color, applied ? kRed : kGreen);
        QCOMPARE(t->Alm2_color, applied ? kRed : kBlue);
        // Reopened, the window shows the stored colours.
        w.openFromMenu();
        // After Cancel or the close box the sample was still red; opening has to replace it with
        // the stored green.
        QCOMPARE(w.sample(0), applied ? kRed : kGreen);
    }

    // The preferences restore the samples at start and store them at exit: a pending choice
    // of an open window reaches the store then.
    void preferences() {
        store->set(QStringLiteral("Alm2color"), QString::number(kGreen));
        SampleUi ui;
        SubDisp_Alarm w(*t, *store);
        // The link has to stand before regRead(), which reaches the samples through it.
        ui.window = &w;
        ChannelNames names(*store, ui);
        Preferences prefs(*store, *t, ui, names);
        prefs.regRead();
        QCOMPARE(t->Alm2_color, kGreen);
        QCOMPARE(w.sample(1), kGreen);
        prompt->colorAnswers << QColor(0, 0, 255);
        w.Cmd_Alm_Click(0);
        // Without OK the blue sample goes to the store, while the table keeps red until the end.
        prefs.save();
        QCOMPARE(stored("Alm1color"), QString::number(kBlue));
        QCOMPARE(t->Alm1_color, kRed); // never applied while the program ran

        // A window closed with Cancel holds the stored colours again at the next access.
        store->set(QStringLiteral("Alm1color"), QString::number(kRed));
        prompt->colorAnswers << QColor(0, 0, 255);
        w.Cmd_Alm_Click(0);
        // Cancel drops the blue sample, so the save that follows finds the stored red and not the
        // abandoned choice.
        w.Cmd_End_Click();
        prefs.save();
        QCOMPARE(stored("Alm1color"), QString::number(kRed));
    }

    // The grid: header from texts 521 and 522, 101 data rows, message column the widest.
    void historyGrid() {
        SubDisp_History v(*t);
        QCOMPARE(v.windowTitle(), LoadResString(520));
        QTableWidget *grid = v.MSFlexGrid1();
        // With 101 rows the index 100, the last one the history writes to, is valid.
        QCOMPARE(grid->rowCount(), 101);
        QCOMPARE(grid->columnCount(), 4);
        QStringList headers;
        for (int c = 0; c < 4; ++c)
            headers << grid->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, QStringList({"Date", "Time", "Channel", "Contents"}));
        QVERIFY(grid->columnWidth(3) > grid->columnWidth(2));
        QVERIFY(grid->columnWidth(2) > grid->columnWidth(0));
        QCOMPARE(v.Command1(1)->text(), LoadResString(779));
        QCOMPARE(v.Command1(2)->text(), LoadResString(767));

        // The texts are taken when the window is built. English is restored before the comparisons
        // because a failed one leaves the function at once, and the later tests would then run in
        // Japanese.
        setLanguage(Language::Japanese);
        SubDisp_History japanese(*t);
        setLanguage(Language::English);
        QCOMPARE(japanese.MSFlexGrid1()->horizontalHeaderItem(0)->text(), QStringLiteral("日付"));
        QCOMPARE(japanese.MSFlexGrid1()->columnCount(), 4);
    }

    void formatString() {
        // The leading sign of each part gives the alignment and is cut from the caption, blanks at
        // the end of a caption are kept, and the closing bar adds no fourth column.
        const QVector<SubDisp_History::Column> cols = SubDisp_History::parseFormat("<Left  |^Mid|>Right|");
        QCOMPARE(cols.size(), 3);
        QCOMPARE(cols[0].caption, QStringLiteral("Left  "));
        QVERIFY(cols[0].alignment & Qt::AlignLeft);
        QVERIFY(cols[1].alignment & Qt::AlignHCenter);
        QVERIFY(cols[2].alignment & Qt::AlignRight);
        QCOMPARE(SubDisp_History::formatString(),
                 LoadResString(521) + LoadResString(522) + QString(88, QLatin1Char(' ')));
    }

    // Entries from the alarm history land in the grid; the menu refills it from Hist_data;
    // Erase empties grid and memory, not the file.
    void historyEntriesAndErase() {
        SubDisp_History v(*t);
        RecordingUi ui;
        // Takes the main window's part: every row the history reports is set in this view.
        ui.onGridRow = [&v](int row, const QStringList &cells) { v.setRow(row, cells); };
        ChannelNames names(*store, ui);
        AlarmHistory history(*t, ui, names);
        const QDateTime start(QDate(2024, 3, 5), QTime(13, 5, 9));
        // A fixed clock makes the date and time cells predictable.
        history.setClock([start] { return start; });
        QVERIFY(QDir(dir.path()).mkpath("History"));
        QVERIFY(history.createFile(start, dir.path()));

        // The last row is chosen to show the wrap: the entry lands in row 100 and the next row to
        // write becomes 1. Channel index 4 is shown as Ch05, since the names count from one.
        t->Hist_row = 100;
        history.History_Write(QStringLiteral("Alarm1"), 4, -1);
        QCOMPARE(v.cell(100, 2), QStringLiteral("Ch05"));
        QCOMPARE(v.cell(100, 3), LoadResString(400));
        QCOMPARE(v.cell(100, 0), AlarmHistory::dateText(start.date()));
        QCOMPARE(int(t->Hist_row), 1);
        history.History_Write(QStringLiteral("UPS"), 0, -1);
        QCOMPARE(v.cell(1, 3), LoadResString(408));
        QCOMPARE(v.cell(2, 3), QString());

        // A view refilled from memory shows storage order.
        SubDisp_History other(*t);
        // This view was not connected to the history, so what it shows can only come from
        // Hist_data: the newer entry in row 1, the older one still in row 100.
        other.openFromMenu();
        QVERIFY(other.isVisible());
        QCOMPARE(other.cell(1, 3), LoadResString(408));
        QCOMPARE(other.cell(100, 1), AlarmHistory::timeText(start.time()));
        QCOMPARE(other.cell(50, 0), QString());

        const QByteArray fileBefore = readAll(history.Hist_file());
        QVERIFY(!fileBefore.isEmpty());
        other.Command1_Click(1);
        // The second entry had moved the row on to 2, so the 1 here is the work of Erase.
        QCOMPARE(int(t->Hist_row), 1);
        for (int r = 1; r <= 100; ++r) {
            QVERIFY(t->Hist_data[r].Contents.isEmpty() && t->Hist_data[r].Date.isEmpty());
            for (int c = 0; c < 4; ++c)
                QVERIFY(other.cell(r, c).isEmpty());
        }
        QCOMPARE(readAll(history.Hist_file()), fileBefore);

        // The next entry goes to row 1 and blanks row 2.
        v.setRow(2, {"x", "x", "x", "x"});
        // Row 2 was filled with a marker just before, because an already empty row could not show
        // that the write blanks the one after it.
        history.History_Write(QStringLiteral("NAK"), 7, 0);
        QCOMPARE(v.cell(1, 3), LoadResString(412));
        QCOMPARE(v.cell(2, 0), QString());
        QCOMPARE(int(t->Hist_row), 2);

        other.Command1_Click(2);
        QVERIFY(!other.isVisible());
    }
};

// Supplies main() with the application object that widgets need. The include below brings in the
// meta-object code, needed because the class is declared in this source file.
QTEST_MAIN(TstAlarmWindows)
#include "tst_alarmwindows.moc"
