// One row of the Setting display: the channel name, and in each of the three frame kinds the
// row's controls (numeric: value, change button, reason; selection: value or reason, change
// button; switch: output lamp and switch, AT lamp and switch).
//
// The refresh works out the row's whole state first (RowState) and then writes only what
// differs from the state on show, so a control is never shown and hidden again within one
// refresh and an unchanged row costs no repaint.
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;
class QWidget;

namespace zdk {

class Lamp;

struct RowState {
    // Shown flags, one per control.
    bool name = true, para = true, change = true, info = true, sel = true, change2 = true;
    bool shapeOut = true, cmdOut = true, shapeAt = true, cmdAt = true;
    QString paraText, infoText, selText;
    int32_t atFill = 0xFFFFFF, outFill = 0xFFFFFF;

    void showEight(bool shown); // the eight controls the visibility pass decides
    void hideAll();
    void hideSwitchesAndButtons(); // AT and output switches and lamps, both change buttons
};

struct SettingRow {
    QLabel *label_setdata = nullptr;
    QLabel *Setdata_Para = nullptr;
    QPushButton *Command_change = nullptr;
    QLabel *settin_inf = nullptr;
    QLabel *Select_comand = nullptr;
    QPushButton *Command_change2 = nullptr;
    Lamp *Shape_OUT = nullptr;
    QPushButton *Command_OUT = nullptr;
    Lamp *Shape_AT = nullptr;
    QPushButton *Command_AT = nullptr;

    RowState shown; // what the controls show now

    static constexpr int kHeight = 24;
    static constexpr int kFrameWidth = 290; // width the row's controls take in a frame
    static constexpr int kNameWidth = 156;  // a name of 12 wide characters fits

    // Builds the row's controls: the name in nameParent at nameAt, the others in the three
    // frames (0 numeric, 1 selection, 2 switch) at the frames' vertical position y.
    void build(int row, QWidget *nameParent, QPoint nameAt, QWidget *const frames[3], int y);
    // Writes what differs between next and the state on show.
    void commit(const RowState &next);
};

} // namespace zdk
