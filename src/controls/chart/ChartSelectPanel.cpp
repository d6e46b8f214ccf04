/*
 * Builds the panel on which traces are picked and remembers the colour each trace button was last
 * painted with. Both button blocks report through the one signal traceClicked, which carries the
 * trace kind and the position on the page, 0 to 39; the same buttons serve each page, so a channel
 * follows only together with page(). paintButton updates the colour record and the style sheet
 * together, and buttonColor reads the record back.
 */
#include "ChartSelectPanel.h"

#include "BgrColor.h"
#include "ChartWrapButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace zdk {

namespace {
// Black or white caption, whichever reads better on the background.
QString buttonStyle(int32_t bgr) {
    const QColor c = colorFromBgr(bgr);
    // The weights add up to 1000, so the sum runs from 0 to 255000 and the limit is a brightness
    // of 128. Pure red gives 255 * 299 = 76245 and a white caption; pure green gives 149685 and a
    // black one.
    const bool dark = c.red() * 299 + c.green() * 587 + c.blue() * 114 < 128000;
    return QStringLiteral("QPushButton { background-color: %1; color: %2; }")
        .arg(c.name(), dark ? QStringLiteral("white") : QStringLiteral("black"));
}
} // namespace

ChartSelectPanel::ChartSelectPanel(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("frmChartsel"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);

    auto *box = new QVBoxLayout(this);
    title = new QLabel(this);
    box->addWidget(title);
    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("TabStrip2"));
    tabs->addTab(QStringLiteral("1 to 40"));
    tabs->addTab(QStringLiteral("41 to 80"));
    tabs->addTab(QStringLiteral("81 to 95"));
    tabs->setExpanding(false);
    box->addWidget(tabs);

    auto *columns = new QHBoxLayout;
    box->addLayout(columns, 1);
    for (int kind = 0; kind < 2; ++kind) {
        auto *side = new QVBoxLayout;
        headings[kind] = new QLabel(this);
        side->addWidget(headings[kind]);
        auto *grid = new QGridLayout;
        grid->setSpacing(2);
        for (int k = 0; k < kButtons; ++k) {
            auto *b = new QPushButton(this);
            b->setObjectName(kind == 0 ? QStringLiteral("cmdDev_%1").arg(k)
                                       : QStringLiteral("cmdDev1_%1").arg(k));
            b->setAutoDefault(false);
            b->setMinimumWidth(40);
            // Buttons run down the columns, ten in each: k = 23 lands in row 3, column 2.
            grid->addWidget(b, k % 10, k / 10);
            // kind and k are captured by value, because the loop variables are gone when a click
            // arrives.
            connect(b, &QPushButton::clicked, this,
                    [this, kind, k] { emit traceClicked(ChartTrace(kind), k); });
            buttons[kind][k] = b;
        }
        // The buttons keep their own size; the room the hidden ones (channels not connected)
        // leave stays empty, to the right and below.
        auto *row = new QHBoxLayout;
        row->addLayout(grid);
        row->addStretch(1);
        side->addLayout(row);
        side->addStretch(1);
        columns->addLayout(side, 1);
    }

    auto *bottom = new QHBoxLayout;
    colorButton = new ChartWrapButton(this);
    colorButton->setObjectName(QStringLiteral("cmdColor"));
    colorButton->setEnabled(false);
    endButton = new QPushButton(this);
    endButton->setObjectName(QStringLiteral("cmdSelend"));
    endButton->setAutoDefault(false);
    bottom->addWidget(colorButton, 3);
    bottom->addWidget(endButton, 1);
    box->addLayout(bottom);
}

int ChartSelectPanel::page() const {
    return tabs->currentIndex() + 1;
}

QPushButton *ChartSelectPanel::traceButton(ChartTrace kind, int index) const {
    return buttons[int(kind)][index];
}

void ChartSelectPanel::paintButton(ChartTrace kind, int index, std::optional<int32_t> bgr) {
    std::optional<int32_t> &current = colors[int(kind)][index];
    // Setting a style sheet makes Qt restyle the button, so an unchanged colour is skipped. Record
    // and button both start unpainted, so this holds from the first call.
    if (current == bgr)
        return;
    current = bgr;
    buttons[int(kind)][index]->setStyleSheet(bgr ? buttonStyle(*bgr) : QString());
}

std::optional<int32_t> ChartSelectPanel::buttonColor(ChartTrace kind, int index) const {
    return colors[int(kind)][index];
}

} // namespace zdk
