/*
 * Shows the channels either as a page of up to 20 tiles or as one of three bar-graph frames. The
 * radio buttons select the layout through applyDisplayChoice, and the tab strip selects the page,
 * from which pageBase derives the channel of the first tile. refresh passes current values only to
 * the display that is chosen. Names are read through a reference to the window's list, so that
 * list must outlive the view and namesChanged must be called after it changes.
 */
#include "MainView.h"

#include "BarPages.h"
#include "Lamp.h"
#include "CaptionTargets.h"
#include "StringTable.h"
#include "WidgetWrites.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace zdk {

namespace {
constexpr int kTileRows = 10;
constexpr int kTileGap = 4;
} // namespace

MainView::MainView(SharedTables &tables, TextCache &texts, const QStringList &names, QWidget *parent)
    : QWidget(parent), t(tables), texts(texts), names(names) {
    tileTexts = {LoadResString(451), LoadResString(215), LoadResString(216)};

    Frame6 = new QGroupBox(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    auto *choiceRow = new QHBoxLayout(Frame6);
    for (int i = 0; i < kChoices; ++i) {
        choices[i] = new QRadioButton(Frame6);
        choices[i]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        choiceRow->addWidget(choices[i]);
        // toggled also fires for the button that is being switched off; without the test one
        // choice would run the layout twice.
        connect(choices[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Option2_Click();
        });
    }
    choiceRow->addStretch();
    // The window opens with the tiles chosen; choosing them again at start raises no click.
    choices[0]->blockSignals(true);
    choices[0]->setChecked(true);
    choices[0]->blockSignals(false);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    for (int i = 0; i < 5; ++i)
        TabStrip1->addTab(QString());
    TabStrip1->setCurrentIndex(0);
    // The signal is connected after the tabs exist and the index is set, because TabStrip1_Click
    // writes captions into tiles that are created further down.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });

    // The tiles and the three bar-graph frames share one area.
    auto *area = new QWidget(this);
    auto *areaGrid = new QGridLayout(area);
    areaGrid->setContentsMargins(0, 0, 0, 0);
    auto *tileArea = new QWidget(area);
    tileArea->setFixedSize(2 * Tile::kWidth + 3 * kTileGap, kTileRows * (Tile::kHeight + kTileGap) + kTileGap);
    for (int i = 0; i < kTiles; ++i) {
        tiles[i] = new Tile(i, tileArea);
        // Tiles fill the left column from top to bottom, then the right one: tile 13 gets column 1
        // and row 3.
        const int column = i / kTileRows, row = i % kTileRows;
        tiles[i]->move(kTileGap + column * (Tile::kWidth + kTileGap), kTileGap + row * (Tile::kHeight + kTileGap));
    }
    areaGrid->addWidget(tileArea, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    bars = new BarPages(tables, area);
    connect(bars, &BarPages::limitLabelClicked, this, &MainView::limitLabelClicked);
    // The frames go into the grid cell that also holds the tiles, so visibility alone, set in
    // applyDisplayChoice, decides which display is seen.
    for (int page = 0; page < BarPages::kPages; ++page)
        areaGrid->addWidget(bars->frame(page), 0, 0, Qt::AlignLeft | Qt::AlignTop);

    auto *column = new QVBoxLayout(this);
    column->addWidget(Frame6);
    column->addWidget(TabStrip1, 0, Qt::AlignLeft);
    column->addWidget(area, 1);

    // As laid out: the tab strip in place, tiles and bar-graph frames hidden until the first
    // refresh or choice.
    TabStrip1->setVisible(true);
}

void MainView::registerCaptions(CaptionTargets &targets) {
    targets.add(QStringLiteral("Frame6"), Frame6);
    for (int i = 0; i < kChoices; ++i)
        targets.add(QStringLiteral("Option2"), i, choices[i]);
    targets.add(QStringLiteral("TabStrip1"), TabStrip1);
    for (int i = 0; i < kTiles; ++i) {
        targets.add(QStringLiteral("Label4"), i, tiles[i]->Label4);
        targets.add(QStringLiteral("Label_PV"), i, tiles[i]->Label_PV);
        targets.add(QStringLiteral("Label_SV"), i, tiles[i]->Label_SV);
        targets.add(QStringLiteral("Label_at"), i, tiles[i]->Label_at);
        targets.add(QStringLiteral("Label_A1"), i, tiles[i]->Label_A1);
        targets.add(QStringLiteral("Label_LP"), i, tiles[i]->Label_LP);
        targets.add(QStringLiteral("Label_SB"), i, tiles[i]->Label_SB);
    }
    const char *const frames[] = {"Frame3", "Frame4", "Frame5"};
    for (int page = 0; page < BarPages::kPages; ++page)
        targets.add(QString::fromLatin1(frames[page]), bars->frame(page));
}

QGroupBox *MainView::barFrame(int page) const { return bars->frame(page); }

BarGr *MainView::gauge(int ch) const { return ch >= 0 && ch < kChannels ? bars->gauge(ch) : nullptr; }

void MainView::setUi(CoreUi *ui) { bars->setUi(ui); }

int MainView::displayChoice() const {
    for (int i = 0; i < kChoices; ++i) {
        if (choices[i]->isChecked())
            return i;
    }
    return -1;
}

// With no tab selected the index is -1 and is raised to 0; the fifth tab, index 4, gives 80.
int MainView::pageBase() const { return qBound(0, TabStrip1->currentIndex(), 4) * 20; }

void MainView::applyDisplayChoice() {
    const int choice = displayChoice();
    if (choice < 0)
        return;
    if (choice == 0) {
        setShown(TabStrip1, true);
        const int base = pageBase();
        for (int i = 0; i < tileCount(); ++i) {
            const int ch = base + i;
            if (t.NotConnect_flag[ch] != 0)
                continue; // the tile of a channel that is not connected stays as it is
            setShown(tiles[i], true);
            tiles[i]->setCommErrorMark(t.CommErr_flag[ch] != 0, tileTexts.commError);
        }
        // On the last page tileCount is 15, for channels 80 to 94, so tiles 15 to 19 are hidden
        // there; on the other pages this loop does nothing.
        for (int i = tileCount(); i < kTiles; ++i)
            setShown(tiles[i], false);
        for (int page = 0; page < BarPages::kPages; ++page)
            setShown(bars->frame(page), false);
        return;
    }
    setShown(TabStrip1, false);
    for (Tile *tile : tiles)
        setShown(tile, false);
    // Choice 0 means tiles, so bar-graph page p belongs to choice p + 1: choice 3 shows page 2 and
    // hides pages 0 and 1.
    for (int page = 0; page < BarPages::kPages; ++page)
        setShown(bars->frame(page), page == choice - 1);
}

void MainView::Option2_Click() { applyDisplayChoice(); }

// Only the captions change at once; the values of the new page arrive with the next refresh, which
// reads pageBase again.
void MainView::TabStrip1_Click() { setTileCaptions(); }

void MainView::setTileCaptions() {
    const int base = pageBase();
    for (int i = 0; i < tileCount(); ++i) {
        // A list shorter than the page leaves the remaining tiles with the caption they had.
        if (base + i < names.size())
            tiles[i]->setCaption(names.at(base + i));
    }
}

void MainView::namesChanged() {
    setTileCaptions();
    bars->setNames(names);
}

// tile is the position on the page, 0 to 19, and not a channel number; other values are ignored.
void MainView::setTileCommErrorMark(int tile, bool shown, const QString &text) {
    if (tile >= 0 && tile < kTiles)
        tiles[tile]->setCommErrorMark(shown, text);
}

void MainView::refresh() {
    const int choice = displayChoice();
    if (choice == 0) {
        const int base = pageBase();
        for (int i = 0; i < kTiles; ++i)
            tiles[i]->refresh(t, texts, tileTexts, base + i);
    } else if (choice > 0) {
        bars->refresh(choice - 1);
    }
}

} // namespace zdk
