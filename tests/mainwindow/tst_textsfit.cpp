// Texts the operator must read whole, in English and in Japanese: each control of the table
// gets a text it shows in use and must neither be squeezed below the size it asks for nor cut
// the text off. The chart stands on its tab at its fixed extent, a few channels connected; the
// communication-conditions dialog shows a device path of this machine; the alarm history
// shows an entry.
#include "ChartLegend.h"
#include "ChartScalePanel.h"
#include "ChartSelectPanel.h"
#include "ChartUpDown.h"
#include "MainDisp.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"
#include "SubDisp_History.h"
#include "SubDisp_comm.h"
#include "Velmor_ChartCtl.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace zdk;

namespace {

constexpr int kConnected = 3; // channels 1..3 answer

// The windows of one language, shown.
struct Screens {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    SharedTables t;
    std::unique_ptr<MainDisp> w;
    std::unique_ptr<SubDisp_comm> comm;
    std::unique_ptr<SubDisp_History> history;

    explicit Screens(Language lang) {
        setLanguage(lang);
        for (int ch = kConnected; ch < kChannels; ++ch)
            t.NotConnect_flag[ch] = 1;
        w = std::make_unique<MainDisp>(t, store);
        w->SSTab2()->setCurrentIndex(MainDisp::TabChart);
        w->show();
        comm = std::make_unique<SubDisp_comm>(t, store);
        comm->show();
        history = std::make_unique<SubDisp_History>(t);
        history->show();
        chart().setChartMaxCh(94); // the legend shows the connected channels
    }
    ~Screens() { setLanguage(Language::English); }
    Velmor_ChartCtl &chart() const { return *w->Velmor_ChartCtl1(); }
};

// A control given its text: the widget, and the room it has for the text in pixels.
struct Placed {
    QWidget *widget;
    std::function<int()> room;
};
using Control = std::function<Placed(Screens &, const QString &)>;

Placed label(QLabel *l, const QString &text) {
    l->setText(text);
    return {l, [l] { return l->contentsRect().width() - 2 * l->margin(); }};
}

Placed historyCell(Screens &s, int column, const QString &text) {
    QStringList cells{QString(), QString(), QString(), QString()};
    cells[column] = text;
    s.history->setRow(1, cells);
    QTableWidget *grid = s.history->findChild<QTableWidget *>(QStringLiteral("MSFlexGrid1"));
    // The cell's text margins: the focus frame's and one pixel, on each side.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return {grid, [grid, column, margin] { return grid->columnWidth(column) - 2 * margin; }};
}

const QMap<QString, Control> &controls() {
    static const QMap<QString, Control> table = {
        {"port field",
         [](Screens &s, const QString &text) -> Placed {
             s.comm->setPort(text);
             QLineEdit *edit = s.comm->portBox()->lineEdit();
             return {s.comm->portBox(), [edit] { return edit->contentsRect().width() - 4; }}; // its margins
         }},
        {"history date", [](Screens &s, const QString &text) { return historyCell(s, 0, text); }},
        {"history time", [](Screens &s, const QString &text) { return historyCell(s, 1, text); }},
        {"recording cycle",
         [](Screens &s, const QString &text) { return label(s.chart().scalePanel()->lblChartitv, text); }},
        {"recording cycle caption",
         [](Screens &s, const QString &text) { return label(s.chart().scalePanel()->lblChartSpeed, text); }},
        {"Y division",
         [](Screens &s, const QString &text) { return label(s.chart().scalePanel()->Lbl_Y, text); }},
        {"legend name",
         [](Screens &s, const QString &text) { return label(s.chart().legend()->lblName(2), text); }},
        {"legend PV",
         [](Screens &s, const QString &text) { return label(s.chart().legend()->lblPv(2), text); }},
        {"legend SV",
         [](Screens &s, const QString &text) { return label(s.chart().legend()->lblSv(2), text); }},
        {"legend error mark",
         [](Screens &s, const QString &text) { return label(s.chart().legend()->Label3(2), text); }},
    };
    return table;
}

} // namespace

class TestTextsFit : public QObject {
    Q_OBJECT
private slots:
    void textFitsControl_data();
    void textFitsControl();
    void traceButtonsKeepTheirSize();
};

void TestTextsFit::textFitsControl_data() {
    QTest::addColumn<Language>("lang");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text"); // empty: the control's own text
    const struct {
        const char *control;
        QString text;
    } rows[] = {
        {"port field", QStringLiteral("/dev/pts/5")},   {"port field", QStringLiteral("/dev/ttyUSB0")},
        {"history date", QStringLiteral("2026/12/17")}, {"history time", QStringLiteral("16:46:08")},
        {"recording cycle", QStringLiteral("60")},      {"recording cycle caption", {}},
        {"Y division", QStringLiteral("10")},           {"legend name", QStringLiteral("Ch95")},
        {"legend PV", QStringLiteral("----")},          {"legend PV", QStringLiteral("-199.9")},
        {"legend SV", QStringLiteral("1999.9")},        {"legend error mark", {}},
    };
    for (Language lang : {Language::English, Language::Japanese})
        for (const auto &row : rows)
            QTest::addRow("%s, %s %s", lang == Language::English ? "English" : "Japanese", row.control,
                          qPrintable(row.text))
                << lang << QString::fromLatin1(row.control) << row.text;
    QTest::newRow("Japanese, legend name of 6 full-width characters")
        << Language::Japanese << QStringLiteral("legend name") << QStringLiteral("第一加熱炉前");
}

void TestTextsFit::textFitsControl() {
    QFETCH(Language, lang);
    QFETCH(QString, control);
    QFETCH(QString, text);
    Screens s(lang);
    if (text.isEmpty()) {
        // The caption the window gave the control in this language.
        if (control == QLatin1String("legend error mark"))
            text = LoadResString(417);
        else
            text = s.chart().scalePanel()->lblChartSpeed->text();
    }
    const Placed placed = controls().value(control)(s, text);
    QApplication::processEvents(); // layouts settle
    QWidget *w = placed.widget;
    const int room = placed.room();
    const QSize needed = w->minimumSizeHint();
    QVERIFY2(w->width() >= needed.width() && w->height() >= needed.height(),
             qPrintable(QStringLiteral("%1 x %2 where it needs %3 x %4")
                            .arg(w->width())
                            .arg(w->height())
                            .arg(needed.width())
                            .arg(needed.height())));
    const int width = w->fontMetrics().horizontalAdvance(text);
    QVERIFY2(
        width <= room,
        qPrintable(QStringLiteral("\"%1\" takes %2 px, the control has %3").arg(text).arg(width).arg(room)));
}

// With few channels connected the trace-selection buttons keep their own size: the room the
// hidden buttons leave is not shared out among the shown ones.
void TestTextsFit::traceButtonsKeepTheirSize() {
    Screens s(Language::English);
    Velmor_ChartCtl &chart = s.chart();
    chart.cmdChartsel_Click();
    QApplication::processEvents();
    ChartSelectPanel &panel = *chart.selectPanel();
    QVERIFY(panel.isVisible());
    for (ChartTrace kind : {ChartTrace::Pv, ChartTrace::Sv}) {
        for (int k = 0; k < kConnected; ++k) {
            QPushButton *b = panel.traceButton(kind, k);
            QVERIFY(b->isVisible());
            QCOMPARE(b->size(), b->sizeHint());
        }
        QVERIFY(panel.traceButton(kind, kConnected)->isHidden());
    }
}

QTEST_MAIN(TestTextsFit)
#include "tst_textsfit.moc"
