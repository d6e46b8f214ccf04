/*
 * Builds the column of controls that stands beside the plot; all the work is done in the
 * constructor, from top to bottom. Each value label is made first and then handed to its
 * ChartUpDown, which from then on reads and writes the label's text by itself. The value labels
 * get starting numbers here, while captions, signal handlers and later changes come from the chart
 * through the public pointers.
 */
#include "ChartScalePanel.h"

#include "ChartUpDown.h"
#include "ChartWrapButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

namespace zdk {

namespace {
// A value label bound to a spinner: sunken, white, right-aligned.
QLabel *valueLabel(const QString &text, const char *name, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    // QLabel guesses the format by default, and a text that looks like markup would be rendered as
    // rich text.
    l->setTextFormat(Qt::PlainText); // the values come from the chart settings file too
    l->setObjectName(QLatin1String(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(40);
    // A child label does not paint its Window colour unless auto-fill is on, so the white set
    // below would not show.
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
    return l;
}
} // namespace

ChartScalePanel::ChartScalePanel(QWidget *parent) : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(4);

    frmXScale = new QGroupBox(this);
    auto *xGrid = new QGridLayout(frmXScale);
    xGrid->setContentsMargins(4, 4, 4, 4);
    xGrid->setVerticalSpacing(2);
    optShort = new QRadioButton(frmXScale);
    optLong = new QRadioButton(frmXScale);
    // The chart keeps the two options apart itself (either may be set from outside).
    optShort->setAutoExclusive(false);
    optLong->setAutoExclusive(false);
    // setChecked does not emit clicked, so this starting choice runs no click handler.
    optLong->setChecked(true);
    lblChartSpeed = new QLabel(frmXScale);
    lblChartitv = valueLabel(QStringLiteral("5"), "lblChartitv", frmXScale);
    updChartitv = new ChartUpDown(lblChartitv, 1, 60, 1, frmXScale);
    lblSec = new QLabel(frmXScale);
    xGrid->addWidget(optShort, 0, 0, 1, 3);
    xGrid->addWidget(optLong, 1, 0, 1, 3);
    xGrid->addWidget(lblChartSpeed, 2, 0, 1, 3);
    xGrid->addWidget(lblChartitv, 3, 0);
    xGrid->addWidget(updChartitv, 3, 1);
    xGrid->addWidget(lblSec, 3, 2);
    column->addWidget(frmXScale);

    frmYScale = new QGroupBox(this);
    auto *yGrid = new QGridLayout(frmYScale);
    yGrid->setContentsMargins(4, 4, 4, 4);
    yGrid->setVerticalSpacing(2);
    lblHi = new QLabel(frmYScale);
    lblSH = valueLabel(QStringLiteral("400"), "lblSH", frmYScale);
    lblSH->setCursor(Qt::PointingHandCursor);
    // The range is narrower than the -300 to 2500 that Setting3_Disp accepts, so the label can
    // show 2300, for example; the spinner then only steps it down.
    updSH = new ChartUpDown(lblSH, -200, 2000, 50, frmYScale);
    lblLo = new QLabel(frmYScale);
    lblSL = valueLabel(QStringLiteral("0"), "lblSL", frmYScale);
    lblSL->setCursor(Qt::PointingHandCursor);
    updSL = new ChartUpDown(lblSL, -200, 2000, 50, frmYScale);
    Label2 = new QLabel(frmYScale);
    Lbl_Y = valueLabel(QStringLiteral("4"), "Lbl_Y", frmYScale);
    UpDown1 = new ChartUpDown(Lbl_Y, 2, 10, 1, frmYScale);
    // Each row reads caption, value, spinner; the position in the row is the grid column, which
    // lines the three spinners up.
    const std::array<std::array<QWidget *, 3>, 3> rows = {
        {{lblHi, lblSH, updSH}, {lblLo, lblSL, updSL}, {Label2, Lbl_Y, UpDown1}}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            yGrid->addWidget(rows[r][c], r, c);
    column->addWidget(frmYScale);

    auto *buttons = new QHBoxLayout;
    cmdRUN = new QPushButton(this);
    cmdRUN->setObjectName(QStringLiteral("cmdRUN"));
    cmdStop = new QPushButton(this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    for (QPushButton *b : {cmdRUN, cmdStop}) {
        // Inside a dialog push buttons are auto-default, and the Enter key could then press Start
        // or Stop.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    column->addWidget(lblMsg);
    cmdChartsel = new ChartWrapButton(this);
    cmdChartsel->setObjectName(QStringLiteral("cmdChartsel"));
    column->addWidget(cmdChartsel);
    // The stretch takes the spare height, so the controls stay packed at the top.
    column->addStretch(1);
}

} // namespace zdk
