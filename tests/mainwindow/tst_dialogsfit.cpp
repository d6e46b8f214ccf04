// Every dialog and window the operator opens from the main window (and the communication-
// conditions dialog over the splash) on the screens of common laptops, 1366 x 768 and
// 1280 x 720, in English and in Japanese: opened the way the program opens it, over the main
// window on that screen, its frame lies within the screen's available area, it leaves room
// for a title bar of the window manager, and every button of it shows whole (the OK, Cancel,
// Exit or close buttons among them) without scrolling.
//
// The offscreen platform is given the two screens side by side before the application starts.
#include "AllChannelsTab.h"
#include "CommDialogHost.h"
#include "PrintLogin.h"
#include "ScreenFit.h"
#include "Select2_Disp.h"
#include "Select_Disp.h"
#include "ServicedWindowRig.h"
#include "SettingView.h"
#include "SubDisp_About.h"
#include "SubDisp_Alarm.h"
#include "SubDisp_AllSaveLoad.h"
#include "SubDisp_History.h"
#include "SubDisp_SaveLoad.h"
#include "Velmor_ChartCtl.h"

#include <QComboBox>
#include <QPushButton>
#include <QScreen>

using namespace zdk;
using namespace zdk::test;

namespace {

// What a window showed when it had just opened.
struct Shown {
    QString name;
    QRect frame;
    QSize size;
    QRect area;          // the available area of its screen
    QStringList buttons; // object names of the buttons shown whole
    QStringList cut;     // buttons not shown whole on the screen
};

// The part of w that shows: clipped by every widget it lies in (a scroll area's viewport
// among them), in global coordinates.
QRect shownPart(const QWidget *w) {
    QRect part(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        part &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    return part;
}

Shown look(QWidget *window) {
    Shown s;
    s.name = window->objectName();
    s.frame = window->frameGeometry();
    s.size = window->size();
    s.area = window->screen()->availableGeometry();
    for (const QPushButton *b : window->findChildren<QPushButton *>()) {
        if (!b->isVisibleTo(window))
            continue;
        const QRect whole(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (shownPart(b) == whole && s.area.contains(whole))
            s.buttons << b->objectName();
        else
            s.cut << b->objectName();
    }
    return s;
}

// The rig of one row: the main window of the language on the screen of the row.
struct Desk {
    QScreen *screen;
    Rig rig;
    std::unique_ptr<CommDialogHost> comm;
    std::unique_ptr<QWidget> splash;

    Desk(QScreen *screen_, Language lang) : screen(screen_), rig(true, lang) {
        rig.w->setPrinterSource([] {
            return PrinterList{{"Office laser", "Label printer"}, "Label printer"};
        });
        rig.w->setScreen(screen);
        rig.w->move(screen->availableGeometry().topLeft());
        rig.w->showMainWindow();
    }
    ~Desk() { setLanguage(Language::English); }

    // A modal dialog: what it showed once open (then it is closed as by its close box).
    Shown modal(const std::function<void()> &open) {
        Shown shown;
        ModalWatch watch({[&shown](QDialog *d) { shown = look(d); }});
        open();
        return shown;
    }
    // A modeless window: what it showed once the opener returned.
    static Shown modeless(QWidget *window) {
        QApplication::processEvents();
        const Shown shown = look(window);
        window->hide();
        return shown;
    }
    // The communication-conditions dialog as the start-up shows it: over the splash window,
    // which stands in the middle of the screen.
    Shown commDialog() {
        splash = std::make_unique<QWidget>(nullptr, Qt::SplashScreen);
        splash->setScreen(screen);
        splash->resize(480, 240);
        splash->move(screen->availableGeometry().center() - splash->rect().center());
        splash->show();
        comm = std::make_unique<CommDialogHost>(rig.t, *rig.store, rig.w.get());
        comm->setPort(QStringLiteral("COM1"));
        comm->setSpeed(QStringLiteral("9600"));
        return modal([this] { comm->exec(splash.get()); });
    }
};

using Opener = std::function<Shown(Desk &)>;

// A menu command of the main window that runs its dialog modally.
Opener modalMenu(void (MainDisp::*command)()) {
    return [command](Desk &d) { return d.modal([&d, command] { (d.rig.w.get()->*command)(); }); };
}

// A menu command of the main window that shows a modeless window.
template <typename Window>
Opener modelessMenu(void (MainDisp::*command)(), Window *(MainDisp::*window)() const) {
    return [command, window](Desk &d) {
        (d.rig.w.get()->*command)();
        return Desk::modeless((d.rig.w.get()->*window)());
    };
}

const QMap<QString, Opener> &openers() {
    static const QMap<QString, Opener> table = {
        {"channel names", modalMenu(&MainDisp::mnuCHname_Click)},
        {"communication conditions", [](Desk &d) { return d.commDialog(); }},
        {"alarm colours", modelessMenu(&MainDisp::mnuColor_Click, &MainDisp::alarmWindow)},
        {"alarm history", modelessMenu(&MainDisp::numhyst_Click, &MainDisp::historyWindow)},
        {"numeric entry",
         [](Desk &d) {
             return d.modal([&d] { d.rig.w->limitLabel_Click(0, ItemSVHL, QStringLiteral("100")); });
         }},
        {"numeric entry, All channels",
         [](Desk &d) { return d.modal([&d] { d.rig.w->allChannelsTab()->Cmd_change2_Click(0); }); }},
        {"selection, input type",
         [](Desk &d) {
             d.rig.w->settingView()->selectCommand()->setCurrentIndex(ItemInput - kFirstSetItem);
             d.rig.w->Command_change2_Click(0);
             return Desk::modeless(d.rig.w->selectDisp());
         }},
        {"selection, All channels alarm type",
         [](Desk &d) {
             d.rig.w->allChannelsTab()->Cmd_change2_Click(ItemA1ACT - kFirstSetItem);
             return Desk::modeless(d.rig.w->allChannelsTab()->select2Disp());
         }},
        {"setting file, channel", modelessMenu(&MainDisp::mnuSave_CH_Click, &MainDisp::saveLoadWindow)},
        {"setting file, all channels",
         modelessMenu(&MainDisp::mnuSave_ALL_Click, &MainDisp::allSaveLoadWindow)},
        {"chart Y limit",
         [](Desk &d) { return d.modal([&d] { d.rig.w->Velmor_ChartCtl1()->lblSH_Click(); }); }},
        {"version", modelessMenu(&MainDisp::numabout_Click, &MainDisp::aboutWindow)},
        {"printer choice", modalMenu(&MainDisp::mnupsel_Click)},
        {"print system password",
         [](Desk &d) {
             return d.modal([&d] {
                 PrintLogin::ask({QStringLiteral("print-server.plant.example"), QStringLiteral("operator")},
                                 d.rig.w.get());
             });
         }},
    };
    return table;
}

QScreen *screenOfSize(const QSize &size) {
    for (QScreen *s : QGuiApplication::screens()) {
        if (s->geometry().size() == size)
            return s;
    }
    return nullptr;
}

} // namespace

class TestDialogsFit : public QObject {
    Q_OBJECT
private slots:
    void fitsScreen_data();
    void fitsScreen();
};

void TestDialogsFit::fitsScreen_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<Language>("lang");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QStringList>("buttons"); // the ways out, among the buttons shown whole
    const struct {
        const char *dialog;
        QStringList buttons;
    } rows[] = {
        {"channel names", {"Command1", "Command2"}},
        {"communication conditions", {"Command1", "Command3"}},
        {"alarm colours", {"Cmd_OK", "Cmd_End"}},
        {"alarm history", {"Command1_2"}},
        {"numeric entry", {"Command3", "Command4"}},
        {"numeric entry, All channels", {"Command3", "Command4"}},
        {"selection, input type", {"Command1", "Command2"}},
        {"selection, All channels alarm type", {"Command1", "Command2"}},
        {"setting file, channel", {"Command1_1"}},
        {"setting file, all channels", {"Command1_2"}},
        {"chart Y limit", {"Command3", "Command4"}},
        {"version", {"Command1"}},
        {"printer choice", {"prnOK", "prnCancel"}},
        {"print system password", {"OK", "Cancel"}},
    };
    for (const auto &row : rows)
        for (Language lang : {Language::English, Language::Japanese})
            for (const QSize screen : {QSize(1366, 768), QSize(1280, 720)})
                QTest::addRow("%s, %s, %dx%d", row.dialog, lang == Language::English ? "English" : "Japanese",
                              screen.width(), screen.height())
                    << QString::fromLatin1(row.dialog) << lang << screen << row.buttons;
}

void TestDialogsFit::fitsScreen() {
    QFETCH(QString, dialog);
    QFETCH(Language, lang);
    QFETCH(QSize, screen);
    QFETCH(QStringList, buttons);
    QScreen *target = screenOfSize(screen);
    QVERIFY(target);
    Desk desk(target, lang);
    const Shown shown = openers().value(dialog)(desk);
    QVERIFY2(!shown.name.isNull(), "the dialog did not open");
    const QString where = QStringLiteral("%1 %2x%3 at %4,%5 (frame %6x%7) on %8x%9")
                              .arg(shown.name)
                              .arg(shown.size.width())
                              .arg(shown.size.height())
                              .arg(shown.frame.x())
                              .arg(shown.frame.y())
                              .arg(shown.frame.width())
                              .arg(shown.frame.height())
                              .arg(shown.area.width())
                              .arg(shown.area.height());
    QCOMPARE(shown.area, target->availableGeometry()); // opened on the main window's screen
    QVERIFY2(shown.area.contains(shown.frame), qPrintable(where));
    // Room for the title bar and borders a window manager adds.
    const QSize withFrame = shown.size + ScreenFit::kFrameAllowance;
    QVERIFY2(withFrame.width() <= shown.area.width() && withFrame.height() <= shown.area.height(),
             qPrintable(where));
    QVERIFY2(shown.cut.isEmpty(), qPrintable(where + QStringLiteral(": cut ") + shown.cut.join(u' ')));
    for (const QString &b : buttons)
        QVERIFY2(shown.buttons.contains(b), qPrintable(where + QStringLiteral(": no ") + b));
}

// Two screens side by side, the sizes of common laptop displays, before the platform starts.
int main(int argc, char **argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(R"({"screens": [
            {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768},
            {"name": "small", "x": 1366, "y": 0, "width": 1280, "height": 720}]})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestDialogsFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogsfit.moc"
