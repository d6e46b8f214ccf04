// Windows on small screens (1366x768, 1280x720 laptops): a window opens at its full size
// where its screen has room for it, and at the room there is where the screen is smaller, its
// parts that scroll (a PageScroll) then scrolling, so that it never reaches past the screen's
// available area and its buttons stay in sight.
#pragma once

#include <QSize>

class QScreen;
class QWidget;

namespace zdk::ScreenFit {

// The room kept free around a window on its screen for the frame and title bar the window
// manager adds (not known before the window is first shown).
inline constexpr QSize kFrameAllowance{16, 48};

// The screen a window opens on: its parent window's (a dialog is centred over it), else its own.
const QScreen *screenFor(const QWidget *window);

// Sizes window to its size hint, bounded to the room of screen (its available area less the
// frame allowance) and never below its least size. Where the height is bounded, the width
// grows by a scroll bar's where there is room, so the parts that now scroll down need not
// scroll sideways as well (and the other way round).
void fit(QWidget *window, const QScreen *screen);

} // namespace zdk::ScreenFit
