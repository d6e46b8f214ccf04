// Tab 0 of the main window, the main display: the display choice Option2 (20-channel tiles or
// one of three bar-graph pages), the tile page strip TabStrip1 with the 20 tiles Frame_All,
// and the bar-graph pages Frame3..Frame5 with the gauges BarGr1.
#pragma once

#include "SharedData.h"
#include "Tile.h"

#include <QStringList>
#include <QWidget>
#include <array>

class QGroupBox;
class QRadioButton;
class QTabBar;

namespace zdk {

class BarPages;
class CaptionTargets;
class BarGr;
class CoreUi;
class TextCache;

class MainView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTiles = 20;
    static constexpr int kChoices = 4;

    // names: the channel names the window keeps (95 entries), read by the page handler.
    MainView(SharedTables &tables, TextCache &texts, const QStringList &names, QWidget *parent = nullptr);

    void registerCaptions(CaptionTargets &targets);

    // Index of the first chosen display choice, -1 when none is chosen.
    int displayChoice() const;
    // Channel index shown on tile 0: 0, 20, 40, 60 or 80.
    int pageBase() const;

    // The display-choice layout (tiles, or one bar-graph frame).
    void applyDisplayChoice();
    void Option2_Click();
    void TabStrip1_Click();
    // Tab-0 section of the refresh.
    void refresh();
    // Tile captions of the page shown and the gauges' tool tips and numbers.
    void namesChanged();
    // Label4(tile): the communication-error mark, as the poll engine sets it.
    void setTileCommErrorMark(int tile, bool shown, const QString &text);

    QRadioButton *option2(int i) const { return choices[i]; }
    QTabBar *tabStrip() const { return TabStrip1; }
    Tile *tile(int t) const { return tiles[t]; }
    QGroupBox *barFrame(int page) const; // page 0..2: Frame3..Frame5
    BarGr *gauge(int ch) const;
    // Where the gauges' beeps and warnings go.
    void setUi(CoreUi *ui);

signals:
    // A gauge's limit label was clicked and accepted (see BarPages).
    void limitLabelClicked(int ch, int item, const QString &labelText);

private:
    void setTileCaptions();
    int tileCount() const { return pageBase() == 80 ? 15 : kTiles; }

    const SharedTables &t;
    TextCache &texts;
    const QStringList &names;
    TileTexts tileTexts;
    QGroupBox *Frame6 = nullptr;
    std::array<QRadioButton *, kChoices> choices{};
    QTabBar *TabStrip1 = nullptr;
    std::array<Tile *, kTiles> tiles{};
    BarPages *bars = nullptr;
};

} // namespace zdk
