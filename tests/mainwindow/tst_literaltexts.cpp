// Texts typed by the operator or read from a file are shown as they are: channel names with
// an '&' or with markup, in every control that shows a name, and a path in the logging tab and
// the status bar. An '&' in a name gives its tick box no keyboard mnemonic.
#include "AllChannelsTab.h"
#include "BarGr.h"
#include "ChartLegend.h"
#include "ChartSelectPanel.h"
#include "LoggingTab.h"
#include "MainView.h"
#include "OneChannelTab.h"
#include "ServicedWindowRig.h"
#include "SettingRow.h"
#include "SettingView.h"
#include "SubDisp_SaveLoad.h"
#include "Tile.h"
#include "Velmor_ChartCtl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

using namespace zdk;
using namespace zdk::test;

namespace {

// What a caption of a button, tick box or group box shows: "&&" is one '&', a single '&'
// only marks the next character as the mnemonic.
QString shownCaption(const QString &caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown += caption.at(i);
    }
    return shown;
}

QString plainOf(const QString &html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// What a label shows: its text, read as rich text where the label takes it for rich text.
QString shownLabel(const QLabel *l) {
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    const QString text = rich ? plainOf(l->text()) : l->text();
    return l->buddy() ? shownCaption(text) : text;
}

QString shownToolTip(const QString &tip) {
    return Qt::mightBeRichText(tip) ? plainOf(tip) : tip;
}

// A name-bearing control of the main window and of the windows it owns: what it shows for
// channel index ch.
struct NameShown {
    const char *control;
    std::function<QString(Rig &, int ch)> shown;
};

QList<NameShown> nameControls() {
    return {
        {"tile frame", [](Rig &r, int ch) { return shownCaption(r.w->mainView()->tile(ch)->title()); }},
        {"bar gauge tool tip",
         [](Rig &r, int ch) { return shownToolTip(r.w->mainView()->gauge(ch)->toolTip()); }},
        {"Setting display row",
         [](Rig &r, int ch) { return shownLabel(r.w->settingView()->row(ch).label_setdata); }},
        {"one-channel list", [](Rig &r, int ch) { return r.w->oneChannelView()->tb3_CHName->itemText(ch); }},
        {"logging box",
         [](Rig &r, int ch) { return shownCaption(r.w->loggingTab()->log_Check1(ch)->text()); }},
        {"setting-file list",
         [](Rig &r, int ch) { return r.w->saveLoadWindow()->SaveLoad_CHname(1)->itemText(ch); }},
        {"chart legend",
         [](Rig &r, int ch) {
             static_cast<CoreUi &>(*r.w).setChartMaxCh(kChannels - 1);
             return shownLabel(r.w->Velmor_ChartCtl1()->legend()->lblName(ch));
         }},
        {"chart trace button",
         [](Rig &r, int ch) {
             r.w->Velmor_ChartCtl1()->cmdChartsel_Click();
             return shownCaption(
                 r.w->Velmor_ChartCtl1()->selectPanel()->traceButton(ChartTrace::Sv, ch)->text());
         }},
        {"All-channels refusal line",
         [](Rig &r, int ch) {
             // The line names the auto-tuning channel while the refusal is on screen.
             r.t.Para_data[ch][ItemAT] = 1;
             QString line;
             r.prompt.onMessage = [&](const MessageQuery &) {
                 if (line.isEmpty())
                     line = shownLabel(r.w->allChannelsTab()->Label2());
             };
             r.w->allChannelsTab()->Command2_Click(2);
             r.prompt.onMessage = nullptr;
             r.t.Para_data[ch][ItemAT] = 0;
             const QString name = r.names->name(ch); // then a blank and the refusal's text
             return line.startsWith(name + QLatin1Char(' ')) ? name : line;
         }},
    };
}

} // namespace

class TestLiteralTexts : public QObject {
    Q_OBJECT
private slots:
    void namesAsTyped_data();
    void namesAsTyped();
    void pathsAsTheyAre();
    void ampersandIsNoMnemonic();
};

void TestLiteralTexts::namesAsTyped_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("ampersand") << QStringLiteral("R&D");
    QTest::newRow("two ampersands") << QStringLiteral("A&&B");
    QTest::newRow("markup") << QStringLiteral("<b>x</b>");
    QTest::newRow("entity") << QStringLiteral("a&lt;b");
    QTest::newRow("markup and blanks") << QStringLiteral("<i>  2 &x</i>");
}

void TestLiteralTexts::namesAsTyped() {
    QFETCH(QString, name);
    Rig rig;
    const int ch = 3; // on the first page and group of every view
    rig.store->set(ChannelNames::valueName(ch), name);
    rig.names->CHname_read();
    QStringList wrong;
    for (const NameShown &c : nameControls()) {
        const QString shown = c.shown(rig, ch);
        if (shown != name)
            wrong << QStringLiteral("%1 shows \"%2\"").arg(QLatin1String(c.control), shown);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void TestLiteralTexts::pathsAsTheyAre() {
    // A logging file named with an '&' and markup, in the logging tab's file field and in
    // the status bar.
    Rig rig;
    const QString path = QStringLiteral("/data/R&D <b>run</b>.csv");
    static_cast<CoreUi &>(*rig.w).setSavenameText(path);
    QCOMPARE(shownLabel(rig.w->loggingTab()->Savename_text()), path);
    rig.w->setStatusPanel(2, path);
    QCOMPARE(shownLabel(rig.w->statusPanel(2)), path);
}

void TestLiteralTexts::ampersandIsNoMnemonic() {
    // Alt+D on the logging tab leaves the box of the channel named "R&D" as it was.
    Rig rig;
    rig.store->set(ChannelNames::valueName(0), QStringLiteral("R&D"));
    rig.names->CHname_read();
    MainDisp &w = *rig.w;
    static_cast<CoreUi &>(w).setLogCheck(0, true, false);
    w.SSTab2()->setCurrentIndex(MainDisp::TabLogging);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCheckBox *box = w.loggingTab()->log_Check1(0);
    QVERIFY(box->isVisible() && box->isEnabled());
    // A mnemonic would press the box at once and click it a moment later.
    for (Qt::Key key : {Qt::Key_D, Qt::Key_R}) {
        QTest::keyClick(&w, key, Qt::AltModifier);
        QVERIFY(!box->isDown());
    }
    QTest::qWait(300);
    QVERIFY(!box->isChecked());
}

QTEST_MAIN(TestLiteralTexts)
#include "tst_literaltexts.moc"
