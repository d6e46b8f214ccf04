// One tile of the 20-channel display: the channel name as its caption, the PV and SV texts,
// the temperature unit, the lamps A1 (alarm 1), LP (loop break), SB (over- or underscale)
// and AT (auto-tuning), and the communication-error mark. Children sit at fixed places, so
// a changed text or colour repaints only that child and never lays the page out again.
#pragma once

#include "SharedData.h"

#include <QGroupBox>

class QLabel;

namespace zdk {

class Lamp;
class TextCache;

// String-table texts the tiles show, looked up once.
struct TileTexts {
    QString commError; // 451
    QString degC;      // 215
    QString degF;      // 216
};

class Tile : public QGroupBox {
    Q_OBJECT
public:
    explicit Tile(int index, QWidget *parent = nullptr);

    static constexpr int kWidth = 372;
    static constexpr int kHeight = 54;
    // The PV text while the PV is over or under the scale.
    static const QString &outOfScaleText();

    void setCaption(const QString &name);
    // Label4: the communication-error mark.
    void setCommErrorMark(bool shown, const QString &text);
    // One refresh of the tile for channel index ch (95 or more: no channel, tile hidden).
    void refresh(const SharedTables &t, TextCache &texts, const TileTexts &tx, int ch);

    // The tile's controls, in the names the operator's manual uses.
    QLabel *Label4 = nullptr;
    QLabel *Label_PV = nullptr, *DispPv = nullptr;
    QLabel *Label_SV = nullptr, *DispSv = nullptr;
    QLabel *Label_Unit = nullptr;
    Lamp *Label_A1 = nullptr, *Label_LP = nullptr, *Label_SB = nullptr, *Label_at = nullptr;

private:
    // The channel whose values the PV and SV texts, the unit and the lamps show (-1: none yet).
    int valuesCh = -1;
};

} // namespace zdk
