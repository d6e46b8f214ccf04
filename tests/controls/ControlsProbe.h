// Test helpers for the display controls: a window to show them in, a count of their paint
// events, the colour of one pixel of what they show, and a stand-in for the main window's
// beep and message boxes.
#pragma once

#include "CoreUi.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace zdk::test {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Lets every pending paint run; returns how many paint events the widget got meanwhile.
inline int paintsAfter(PaintCounter &counter) {
    const int before = counter.count;
    QApplication::processEvents();
    QApplication::processEvents();
    return counter.count - before;
}

// Shows a control as a window of its own and waits until it can be drawn.
inline void showOnScreen(QWidget *w) {
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("control not exposed: pixel checks will fail");
}

// The colour at a point in the widget's own (device-independent) pixels.
inline QColor pixel(QWidget &w, const QPoint &p) {
    const QImage image = w.grab().toImage();
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int((p.x() + 0.5) * ratio), int((p.y() + 0.5) * ratio));
}

// Records what a control asks of the main window.
class RecordingUi : public CoreUi {
public:
    MsgResult messageBox(const QString &text, const QString &title, MsgButtons, MsgIcon icon) override {
        messages << text;
        titles << title;
        icons << int(icon);
        return MsgResult::Ok;
    }
    void beep() override { ++beeps; }
    QStringList messages, titles;
    QList<int> icons;
    int beeps = 0;
};

} // namespace zdk::test
