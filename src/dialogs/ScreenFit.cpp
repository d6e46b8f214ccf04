/*
 * Works out a window's opening size from its size hints and the free area of a screen.
 */
#include "ScreenFit.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace zdk::ScreenFit {

const QScreen *screenFor(const QWidget *window) {
    if (const QWidget *parent = window->parentWidget())
        return parent->window()->screen();
    return window->screen();
}

void fit(QWidget *window, const QScreen *screen) {
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size() - kFrameAllowance;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    QSize full = window->sizeHint().expandedTo(least);
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    // Both tests come before either bar is added, so a bar's own extent cannot count as overflow.
    const bool tall = full.height() > room.height();
    const bool wide = full.width() > room.width();
    if (tall)
        full.rwidth() += bar;
    if (wide)
        full.rheight() += bar;
    // The least size is applied last and wins: a least height of 800 in a room of 720 gives 800.
    window->resize(full.boundedTo(room).expandedTo(least));
}

} // namespace zdk::ScreenFit
