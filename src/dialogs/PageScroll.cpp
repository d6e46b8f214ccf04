#include "PageScroll.h"

namespace zdk {

PageScroll::PageScroll(QWidget *page, QWidget *parent) : QScrollArea(parent) {
    setObjectName(page->objectName() + QStringLiteral("Scroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true); // a page smaller than the window grows as before
    setWidget(page);
}

QSize PageScroll::sizeHint() const {
    // Unlike a plain scroll area's, not bounded to a few dozen text lines.
    const QWidget *p = widget();
    if (!p)
        return QScrollArea::sizeHint();
    return p->sizeHint().expandedTo(p->minimumSizeHint()).expandedTo(p->minimumSize());
}

} // namespace zdk
