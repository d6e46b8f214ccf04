// Small helpers for the display refresh: every write leaves a control alone when it already
// holds the value, so a refresh that changes nothing costs no repaint and no relayout.
#pragma once

#include "BgrColor.h"

#include <QLabel>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace zdk {

// Colours are kept as the system stores them: 24-bit &H00BBGGRR.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kGreen = 0x00C000;
constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kTileAtYellow = 0x80FFFF;
constexpr int32_t kMagenta = 0xFF00FF;
constexpr int32_t kDarkGreen = 0x008000;

// Shows or hides w unless it already is explicitly in that state. Every control the refresh
// drives is shown or hidden explicitly when it is built, so the test is exact.
inline void setShown(QWidget *w, bool shown) {
    if (!w)
        return;
    const bool explicitState = w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (!explicitState || w->isHidden() == shown)
        w->setVisible(shown);
}

// True when w is explicitly shown (its parents aside).
inline bool isShown(const QWidget *w) { return w && !w->isHidden(); }

inline void setLabelText(QLabel *l, const QString &text) {
    if (l && l->text() != text)
        l->setText(text);
}

// Fixed text colour on a white background (the value labels of the tiles).
inline void paintValueLabel(QLabel *l, int32_t textBgr) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colorFromBgr(textBgr));
    p.setColor(QPalette::Window, colorFromBgr(kWhite));
    l->setPalette(p);
    l->setAutoFillBackground(true);
}

} // namespace zdk
