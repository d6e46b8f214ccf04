/*
 * Shows a colour as the label's background through its palette, with black text.
 */
#include "Lamp.h"

#include "WidgetWrites.h"

namespace zdk {

Lamp::Lamp(const QString &caption, QWidget *parent) : QLabel(caption, parent) {
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFill(kWhite);
}

void Lamp::setFill(int32_t bgr) {
    // The mask keeps colours within 0 to &HFFFFFF, so the initial fill_ of -1 matches none and the
    // constructor's first call takes effect.
    bgr &= 0xFFFFFF;
    if (bgr == fill_)
        return;
    fill_ = bgr;
    QPalette p = palette();
    p.setColor(QPalette::Window, colorFromBgr(bgr));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
}

} // namespace zdk
