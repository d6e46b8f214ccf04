// The operator's keyboard in the dialog tests: real key events on the focused widget of an
// active window, the focus moved with Tab.
#pragma once

#include <QTest>
#include <QWidget>

namespace zdk::test {

// Activates the target's window and presses Tab until the target has the focus; false when
// the window does not become active or the Tab order never reaches the target.
inline bool tabTo(QWidget *target) {
    QWidget *window = target->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    for (int presses = 0; presses < 32 && !target->hasFocus(); ++presses)
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Tab);
    return target->hasFocus();
}

// Tab to the target, then Enter where the focus is.
inline bool enterOn(QWidget *target) {
    if (!tabTo(target))
        return false;
    QTest::keyClick(target->window()->focusWidget(), Qt::Key_Return);
    return true;
}

} // namespace zdk::test
