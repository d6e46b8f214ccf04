// The main window's menu bar: File, Setting, User and Help, with the fourteen reply time-out
// items mnuTime1(1..14) under Setting. Captions come from the caption lists of the window.
#pragma once

#include <QObject>
#include <array>

class QAction;
class QMenu;
class QMenuBar;

namespace zdk {

class CaptionTargets;

struct MainMenus {
    static constexpr int kTimeouts = 14;

    QMenu *mnuFile = nullptr, *mnuSetting = nullptr, *mnuTime = nullptr, *mnuUser = nullptr,
          *mnuSave = nullptr, *numhelp = nullptr;
    QAction *mnupsel = nullptr, *mnuFilePrint = nullptr, *mnuEnd = nullptr;
    QAction *mnuCHname = nullptr, *mnuColor = nullptr;
    QAction *mnuSave_CH = nullptr, *mnuSave_ALL = nullptr, *numhyst = nullptr;
    QAction *numhelp2 = nullptr, *numabout = nullptr;
    std::array<QAction *, kTimeouts + 1> mnuTime1{}; // elements 1..14; element 0 unused

    void build(QMenuBar *bar);
    void registerCaptions(CaptionTargets &targets) const;
    // The time-out item of choice n (1..14), nullptr for any other n.
    QAction *timeoutItem(int n) const { return n >= 1 && n <= kTimeouts ? mnuTime1[n] : nullptr; }
};

} // namespace zdk
