// The chart's operating column beside the plot: the X-scale frame frmXScale (options optShort
// "X 600" and optLong "X 9000", the record period lblChartitv in seconds with its spinner
// updChartitv), the Y-scale frame frmYScale (Y high lblSH / updSH, Y low lblSL / updSL, Y
// divisions Lbl_Y / UpDown1), Start cmdRUN, Stop cmdStop, the state text lblMsg and the button
// cmdChartsel that opens the selection panel. The chart wires and handles them; this class
// only builds them in their design states.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zdk {

class ChartUpDown;
class ChartWrapButton;

class ChartScalePanel : public QWidget {
    Q_OBJECT
public:
    explicit ChartScalePanel(QWidget *parent = nullptr);

    QGroupBox *frmXScale = nullptr;
    QRadioButton *optShort = nullptr;
    QRadioButton *optLong = nullptr;
    QLabel *lblChartSpeed = nullptr;
    QLabel *lblChartitv = nullptr;
    ChartUpDown *updChartitv = nullptr;
    QLabel *lblSec = nullptr;

    QGroupBox *frmYScale = nullptr;
    QLabel *lblHi = nullptr;
    QLabel *lblSH = nullptr;
    ChartUpDown *updSH = nullptr;
    QLabel *lblLo = nullptr;
    QLabel *lblSL = nullptr;
    ChartUpDown *updSL = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Lbl_Y = nullptr;
    ChartUpDown *UpDown1 = nullptr;

    QPushButton *cmdRUN = nullptr;
    QPushButton *cmdStop = nullptr;
    QLabel *lblMsg = nullptr;
    ChartWrapButton *cmdChartsel = nullptr;
};

} // namespace zdk
