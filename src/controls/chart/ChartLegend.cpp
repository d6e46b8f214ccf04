/*
 * Builds the tab strip and, inside the frame, four labels for each of the 40 slots. The
 * constructor creates the labels hidden, and later calls only change their text, colour, place or
 * visibility. showValues and showError switch a slot between its two looks; showValues leaves the
 * PV and SV texts alone, so these come separately through setPvText and setSvText. pvColors and
 * svColors remember the last text colours, so colour changes must go through setPvColor and
 * setSvColor to keep them true. Positions are held in twips and converted again at each resize.
 */
#include "ChartLegend.h"

#include "BgrColor.h"
#include "TwipsScale.h"

#include <QFrame>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

namespace zdk {

namespace {
// Slot geometry in twips inside Frame1: column c = s / 10, row r = s % 10.
constexpr double kColumnStep = 2850, kRowStep = 270, kTop = 180;
constexpr double kNameLeft = 120, kNameWidth = 1515;
constexpr double kPvLeft = 1620, kSvLeft = 2220, kValueWidth = 615, kValueHeight = 255;
constexpr double kErrorWidth = 1230, kErrorHeight = 270;
// Leaves a margin after the last slot: the error mark of slot 39 ends at 1620 + 3 * 2850 + 1230 =
// 11400 across and 180 + 9 * 270 + 270 = 2880 down.
constexpr double kFrameWidth = 11505, kFrameHeight = 2955;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;
// As a background it leaves the label unfilled; in the colour caches it differs from every
// &H00BBGGRR value, so the first real colour is applied.
constexpr int32_t kNoColor = -1;

QLabel *slotLabel(QWidget *parent, const QString &text, int32_t background) {
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText); // channel names shown as they are
    if (background != kNoColor) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, colorFromBgr(background));
        l->setPalette(pal);
        l->setAutoFillBackground(true);
    }
    // Hidden explicitly, since a child label would otherwise appear together with its parent.
    l->hide();
    return l;
}

// current must be the cached colour of this same label; when it equals bgr, the palette is not
// touched and no repaint follows.
void setTextColor(QLabel *label, int32_t &current, int32_t bgr) {
    if (current == bgr)
        return;
    current = bgr;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colorFromBgr(bgr));
    label->setPalette(pal);
}

void setShown(QLabel *label, bool shown) {
    // isHidden gives the label's own state even while the legend is off screen, where isVisible
    // would be false for every label.
    if (label->isHidden() == shown)
        label->setVisible(shown);
}
} // namespace

ChartLegend::ChartLegend(QWidget *parent) : QWidget(parent) {
    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("TabStrip1"));
    tabs->addTab(QStringLiteral("1 to 40"));
    tabs->addTab(QStringLiteral("41 to 80"));
    tabs->addTab(QStringLiteral("81 to 95"));
    tabs->setExpanding(false);
    tabs->setDrawBase(true);

    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(tabs);
    box->addWidget(frame, 1);

    for (int s = 0; s < kSlots; ++s) {
        names[s] = slotLabel(frame, QString(), kNoColor);
        pvs[s] = slotLabel(frame, QStringLiteral("xxxxx"), kWhite);
        svs[s] = slotLabel(frame, QStringLiteral("xxxxx"), kWhite);
        errors[s] = slotLabel(frame, QString(), kRed);
        errors[s]->setAlignment(Qt::AlignCenter);
        pvs[s]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        svs[s]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pvColors[s] = svColors[s] = kNoColor;
    }
    placeSlots();
}

int ChartLegend::page() const {
    return tabs->currentIndex() + 1;
}

QSize ChartLegend::sizeHint() const {
    const TwipsScale scale(this);
    return {scale.ceilX(kFrameWidth), tabs->sizeHint().height() + scale.ceilY(kFrameHeight)};
}

void ChartLegend::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeSlots();
}

void ChartLegend::placeSlots() {
    const TwipsScale scale(this);
    for (int s = 0; s < kSlots; ++s) {
        // Integer division gives the column: slot 23 is column 2, row 3, so its name starts at 120
        // + 5700 = 5820 and its top is 180 + 810 = 990.
        const double c = s / 10, top = kTop + kRowStep * (s % 10);
        names[s]->setGeometry(scale.rect({kNameLeft + kColumnStep * c, top, kNameWidth, kValueHeight}));
        pvs[s]->setGeometry(scale.rect({kPvLeft + kColumnStep * c, top, kValueWidth, kValueHeight}));
        svs[s]->setGeometry(scale.rect({kSvLeft + kColumnStep * c, top, kValueWidth, kValueHeight}));
        // The error mark starts at the PV label and covers both value labels, so it must not be
        // shown together with them.
        errors[s]->setGeometry(scale.rect({kPvLeft + kColumnStep * c, top, kErrorWidth, kErrorHeight}));
    }
}

void ChartLegend::hideSlot(int slot) {
    setShown(pvs[slot], false);
    setShown(svs[slot], false);
    setShown(names[slot], false);
    setShown(errors[slot], false);
}

void ChartLegend::showError(int slot, const QString &name, const QString &errorText) {
    setShown(pvs[slot], false);
    setShown(svs[slot], false);
    names[slot]->setText(name);
    setShown(names[slot], true);
    errors[slot]->setText(errorText);
    setShown(errors[slot], true);
}

void ChartLegend::showValues(int slot, const QString &name, int32_t pvColor, int32_t svColor) {
    setShown(pvs[slot], true);
    setShown(svs[slot], true);
    names[slot]->setText(name);
    setShown(names[slot], true);
    setShown(errors[slot], false);
    setPvColor(slot, pvColor);
    setSvColor(slot, svColor);
}

void ChartLegend::setPvColor(int slot, int32_t bgr) {
    setTextColor(pvs[slot], pvColors[slot], bgr);
}

void ChartLegend::setSvColor(int slot, int32_t bgr) {
    setTextColor(svs[slot], svColors[slot], bgr);
}

void ChartLegend::setPvText(int slot, const QString &text) {
    pvs[slot]->setText(text);
}

void ChartLegend::setSvText(int slot, const QString &text) {
    svs[slot]->setText(text);
}

} // namespace zdk
