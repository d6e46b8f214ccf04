/*
 * Creates the menus and actions of a menu bar with empty texts and fixed object names, then
 * registers the same objects under those names so that captions can be assigned to them. build has
 * to run before registerCaptions, because the registration passes on the member pointers that
 * build sets, and these are null until then. The time-out items are kept by number, 1 to 14, in
 * both steps.
 */
#include "MainMenus.h"

#include "CaptionTargets.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zdk {

namespace {

// The parent owns the menu but does not show it, so build still has to call addMenu for every menu
// made here.
QMenu *menu(QWidget *parent, const char *name) {
    auto *m = new QMenu(parent);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

QAction *item(QMenu *in, const char *name) {
    QAction *a = in->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

void MainMenus::build(QMenuBar *bar) {
    mnuFile = menu(bar, "mnuFile");
    mnupsel = item(mnuFile, "mnupsel");
    mnuFilePrint = item(mnuFile, "mnuFilePrint");
    mnuFile->addSeparator()->setObjectName(QStringLiteral("numlin1"));
    mnuEnd = item(mnuFile, "mnuEnd");

    mnuSetting = menu(bar, "mnuSetting");
    mnuCHname = item(mnuSetting, "mnuCHname");
    mnuColor = item(mnuSetting, "mnuColor");
    mnuTime = menu(mnuSetting, "mnuTime");
    mnuSetting->addMenu(mnuTime);
    // Choice n sits at element n, which takes 15 elements for 14 items. No action group ties them
    // together, so checking one leaves the others as they were.
    for (int n = 1; n <= kTimeouts; ++n) {
        mnuTime1[n] = mnuTime->addAction(QString());
        mnuTime1[n]->setObjectName(QStringLiteral("mnuTime1_%1").arg(n));
        mnuTime1[n]->setCheckable(true);
    }

    mnuUser = menu(bar, "mnuUser");
    mnuSave = menu(mnuUser, "mnuSave");
    mnuUser->addMenu(mnuSave);
    mnuSave_CH = item(mnuSave, "mnuSave_CH");
    mnuSave_ALL = item(mnuSave, "mnuSave_ALL");
    mnuUser->addSeparator()->setObjectName(QStringLiteral("numlin2"));
    numhyst = item(mnuUser, "numhyst");

    numhelp = menu(bar, "numhelp");
    numhelp2 = item(numhelp, "numhelp2");
    numhelp->addSeparator()->setObjectName(QStringLiteral("numlin3"));
    numabout = item(numhelp, "numabout");

    for (QMenu *m : {mnuFile, mnuSetting, mnuUser, numhelp})
        bar->addMenu(m);

    // Commands whose windows are not placed yet stay disabled until they are connected.
    for (QAction *a : {mnupsel, mnuFilePrint, mnuCHname, mnuColor, mnuSave_CH, mnuSave_ALL, numhyst,
                       numhelp2, numabout})
        a->setEnabled(false);
}

void MainMenus::registerCaptions(CaptionTargets &targets) const {
    const std::pair<const char *, QObject *> named[] = {
        {"mnuFile", mnuFile},     {"mnupsel", mnupsel},     {"mnuFilePrint", mnuFilePrint},
        {"mnuEnd", mnuEnd},       {"mnuSetting", mnuSetting}, {"mnuCHname", mnuCHname},
        {"mnuColor", mnuColor},   {"mnuTime", mnuTime},     {"mnuUser", mnuUser},
        {"mnuSave", mnuSave},     {"mnuSave_CH", mnuSave_CH}, {"mnuSave_ALL", mnuSave_ALL},
        {"numhyst", numhyst},     {"numhelp", numhelp},     {"numhelp2", numhelp2},
        {"numabout", numabout},
    };
    for (const auto &[name, target] : named)
        targets.add(QString::fromLatin1(name), target);
    // The fourteen items share one caption name and differ by index: the object named mnuTime1_3
    // is registered as mnuTime1 with index 3.
    for (int n = 1; n <= kTimeouts; ++n)
        targets.add(QStringLiteral("mnuTime1"), n, mnuTime1[n]);
}

} // namespace zdk
