// The frame of a page of controls (a tab page of the main window, the name boxes of the
// channel-name dialog): the page at its full size where the window has room for it, and
// scroll bars where the window is smaller than the page (a small screen), so that every
// control of the page can still be reached. The page keeps its own layout.
#pragma once

#include <QScrollArea>

namespace zdk {

class PageScroll : public QScrollArea {
    Q_OBJECT
public:
    // Takes page as its widget.
    explicit PageScroll(QWidget *page, QWidget *parent = nullptr);

    QWidget *page() const { return widget(); }

    // The page's full size: the window opens at it where the screen has room (ScreenFit).
    QSize sizeHint() const override;
};

} // namespace zdk
