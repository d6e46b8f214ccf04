#include "MainDisp.h"

#include "CaptionTargets.h"
#include "Captions.h"
#include "MainView.h"
#include "SettingView.h"
#include "Startup.h"
#include "Velmorcomm.h"
#include "WidgetWrites.h"

#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#if __has_include("Prompt.h")
#include "Prompt.h"
#define ZDK_HAVE_PROMPT 1
#endif

namespace zdk {

namespace {

QStringList defaultNames() {
    QStringList l;
    l.reserve(kChannels);
    for (int ch = 0; ch < kChannels; ++ch)
        l.append(QStringLiteral("Ch%1").arg(ch + 1, 2, 10, QLatin1Char('0')));
    return l;
}

QLabel *messageText(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    paintValueLabel(l, kRed);
    // A shown or hidden message never moves the tabs below it.
    QSizePolicy keep = l->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    l->setSizePolicy(keep);
    l->setVisible(false);
    return l;
}

} // namespace

MainDisp::MainDisp(SharedTables &tables, velmor::Velmorcomm *comm, QWidget *parent)
    : QMainWindow(parent), t(tables), comm(comm), names(defaultNames()), texts(tables), feed(tables, texts) {
    setObjectName(kMainDispWindow.toString());
    Startup::formLoad(t);
    feed.setSink(&standIn);

    auto *central = new QWidget(this);
    auto *messages = new QHBoxLayout;
    commErrorText = messageText(central, "Text_readmsg2");
    keyOperationText = messageText(central, "Text_readmsg3");
    messages->addWidget(commErrorText);
    messages->addWidget(keyOperationText, 1);

    tabs = new QTabWidget(central);
    tabs->setObjectName(QStringLiteral("SSTab2"));
    view0 = new MainView(t, texts, names, tabs);
    view2 = new SettingView(t, texts, names, tabs);
    view0->setUi(this);
    const char *const pageNames[TabCount] = {"MainDispTab", "OneChannelTab", "SettingTab",
                                             "ChartTab",    "LoggingTab",    "AllChannelsTab"};
    for (int i = 0; i < TabCount; ++i) {
        QWidget *page = i == TabMain ? view0 : i == TabSetting ? view2 : new QWidget(tabs);
        page->setObjectName(QString::fromLatin1(pageNames[i]));
        pages[i] = page;
        tabs->addTab(page, QString());
    }
    connect(tabs, &QTabWidget::currentChanged, this, [this] { SSTab2_Click(); });

    auto *column = new QVBoxLayout(central);
    column->addLayout(messages);
    column->addWidget(tabs, 1);
    setCentralWidget(central);

    menu.build(menuBar());
    connect(menu.mnuEnd, &QAction::triggered, this, [this] { mnuEnd_Click(); });
    for (int n = 1; n <= MainMenus::kTimeouts; ++n)
        connect(menu.mnuTime1[n], &QAction::triggered, this, [this, n] { mnuTime1_Click(n); });

    buildStatusBar();
    applyCaptions();
    view2->selectFirstItem();
    view0->namesChanged();
    view2->namesChanged();
}

MainDisp::~MainDisp() = default;

void MainDisp::buildStatusBar() {
    for (int i = 0; i < 4; ++i) {
        panels[i] = new QLabel(this);
        panels[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i + 1));
        panels[i]->setMinimumWidth(i == 3 ? 240 : 120);
        panels[i]->setFrameShape(QFrame::Panel);
        panels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panels[i], i == 3 ? 1 : 0);
    }
    statusBar()->setSizeGripEnabled(false);
}

void MainDisp::applyCaptions() {
    CaptionTargets targets;
    targets.add(objectName(), this);
    menu.registerCaptions(targets);
    targets.add(QStringLiteral("SSTab2"), tabs);
    view0->registerCaptions(targets);
    view2->registerCaptions(targets);
    for (int i = 0; i < 4; ++i)
        targets.add(QStringLiteral("StatusBar1"), i + 1, panels[i]);
    targets.add(QStringLiteral("Text_readmsg2"), commErrorText);
    targets.add(QStringLiteral("Text_readmsg3"), keyOperationText);
    // The setting-item list is filled quietly; the first entry is chosen afterwards.
    const QSignalBlocker quiet(view2->selectCommand());
    targets.apply(kMainDispWindow);
}

QWidget *MainDisp::tabPage(int tab) const { return tab >= 0 && tab < TabCount ? pages[tab] : nullptr; }

QLabel *MainDisp::statusPanel(int panel) const { return panel >= 1 && panel <= 4 ? panels[panel - 1] : nullptr; }

void MainDisp::setChartSink(ChartValueSink *sink) { feed.setSink(sink ? sink : &standIn); }

void MainDisp::SSTab2_Click() {
    if (tabs->currentIndex() == TabMain)
        view0->applyDisplayChoice();
    view2->Select_Command_Click();
}

void MainDisp::mnuTime1_Click(int index) {
    if (!validTimeoutNo(index))
        return;
    for (int n = 1; n <= MainMenus::kTimeouts; ++n)
        menu.mnuTime1[n]->setChecked(n == index);
    t.Timeout_no = int16_t(index);
    if (comm)
        comm->SetTimeout(timeoutMs(index));
}

void MainDisp::mnuEnd_Click() { close(); }

void MainDisp::closeEvent(QCloseEvent *event) {
    if (unload && !unload())
        event->ignore();
    else
        event->accept();
}

// --- The refresh ---

void MainDisp::SelectDispItem() {
    if (refreshing)
        return;
    refreshing = true;
    switch (tabs->currentIndex()) {
    case TabMain: view0->refresh(); break;
    case TabSetting: view2->refresh(); break;
    default: break;
    }
    feed.feed();
    refreshing = false;
}

// --- CoreUi ---

MsgResult MainDisp::messageBox(const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon) {
#ifdef ZDK_HAVE_PROMPT
    return Prompt::message(this, text, title, buttons, icon);
#else
    return CoreUi::messageBox(text, title, buttons, icon);
#endif
}

void MainDisp::beep() {
#ifdef ZDK_HAVE_PROMPT
    Prompt::beep();
#else
    QApplication::beep();
#endif
}

void MainDisp::postMessage(const QString &text, const QString &title) {
    QPointer<MainDisp> self(this);
    QMetaObject::invokeMethod(
        this, [self, text, title] {
            if (self)
                self->messageBox(text, title);
        },
        Qt::QueuedConnection);
}

void MainDisp::setStatusPanel(int panel, const QString &text) { setLabelText(statusPanel(panel), text); }

void MainDisp::setCommErrorTextVisible(bool visible) { setShown(commErrorText, visible); }

void MainDisp::setKeyOperationTextVisible(bool visible) { setShown(keyOperationText, visible); }

void MainDisp::setTileCommErrorMark(int tile, bool visible, const QString &text) {
    view0->setTileCommErrorMark(tile, visible, text);
}

void MainDisp::setTimeoutMenuChecked(int timeoutNo, bool checked) {
    if (QAction *a = menu.timeoutItem(timeoutNo))
        a->setChecked(checked);
}

void MainDisp::showMainWindow() { show(); }

void MainDisp::channelNamesChanged(const QStringList &newNames) {
    for (int ch = 0; ch < kChannels; ++ch) {
        if (ch < newNames.size())
            names[ch] = newNames.at(ch);
    }
    view0->namesChanged();
    view2->namesChanged();
}

void MainDisp::restoreMainTab(int tab) {
    if (tab >= 0 && tab < TabCount)
        tabs->setCurrentIndex(tab);
}

int MainDisp::mainTab() { return tabs->currentIndex(); }

} // namespace zdk
