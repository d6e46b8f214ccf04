/*
 * Steps the number shown in a label by means of two small arrow buttons. Arrow clicks and calls of
 * stepUp or stepDown all end in step, and the label's text is the only place where the value is
 * kept.
 */
#include "ChartUpDown.h"

#include "ControlText.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zdk {

namespace {
QToolButton *arrow(Qt::ArrowType type, QWidget *parent) {
    auto *b = new QToolButton(parent);
    b->setArrowType(type);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(18, 11);
    return b;
}
} // namespace

ChartUpDown::ChartUpDown(QLabel *buddy, int min, int max, int increment, QWidget *parent)
    : QWidget(parent), label(buddy), lo(min), hi(max), inc(increment) {
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    up = arrow(Qt::UpArrow, this);
    down = arrow(Qt::DownArrow, this);
    box->addWidget(up);
    box->addWidget(down);
    connect(up, &QToolButton::clicked, this, &ChartUpDown::stepUp);
    connect(down, &QToolButton::clicked, this, &ChartUpDown::stepDown);
}

void ChartUpDown::stepUp() {
    step(+1);
}

void ChartUpDown::stepDown() {
    step(-1);
}

void ChartUpDown::step(int direction) {
    const double shown = std::nearbyint(leadingNumber(label->text()));
    // The clamp keeps the conversion to int defined and leaves room to add the increment.
    const int value = int(std::clamp(shown, -1e9, 1e9));
    // With -200 to 2000 by 50, 1980 steps up to 2000, while 2300 stepped up would also give 2000
    // and is stopped below.
    const int next = direction > 0 ? std::min(value + inc, hi) : std::max(value - inc, lo);
    // A step never moves against its arrow (a label set by code may lie outside the range).
    if (direction > 0 ? next <= value : next >= value)
        return;
    label->setText(QString::number(next));
    emit changed();
}

} // namespace zdk
