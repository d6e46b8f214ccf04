// SSTab1 of the one-channel view: the alarm-information page (alarm 1 and loop-break alarm
// settings with their lamps) and the other-information page (the remaining setting values).
// Each row is a caption, a value text and, where the value has one, a unit label. Only the
// page on show is filled; the other keeps what it showed when it was last filled.
#pragma once

#include "SharedData.h"

#include <QTabWidget>
#include <array>

class QGroupBox;
class QLabel;

namespace zdk {

class CaptionTargets;
class Lamp;
class TextCache;

class OneChannelInfo : public QTabWidget {
    Q_OBJECT
public:
    enum Page { AlarmPage = 0, OtherPage = 1 };
    static constexpr int kAlarm1Rows = 5;
    static constexpr int kLoopBreakRows = 2;
    static constexpr int kOtherRows = 18; // k = 0..17, no row 5

    // Setting item shown by each row (-1: no row).
    static constexpr std::array<int, kAlarm1Rows> kAlarm1Items = {ItemA1, ItemA1HYS, ItemA1TIM, ItemA1Rev,
                                                                  ItemA1ACT};
    static constexpr std::array<int, kLoopBreakRows> kLoopBreakItems = {ItemLPT, ItemLPH};
    static constexpr std::array<int, kOtherRows> kOtherItems = {
        ItemLOCK,   ItemP,   ItemI,   ItemD,   ItemCYC,  -1,       ItemSVHL,   ItemSVLL,  ItemSO,
        ItemPVFILT, ItemOHL, ItemOLL, ItemHYS, ItemRATU, ItemRATD, ItemDirRev, ItemEvent, ItemATBias};

    OneChannelInfo(const SharedTables &tables, TextCache &texts, QWidget *parent = nullptr);

    void registerCaptions(CaptionTargets &targets);

    // Fills page `tab` (0 the alarm page, any other value the other page) for channel ch.
    void fill(int tab, int ch);

    // Temperature-unit labels Label_CF(1..9) and rate-unit labels Label_SVUP(0..1) of the
    // pages; the view's unit step writes them with Label_CF(0).
    QLabel *unitLabel(int i) const { return i >= 1 && i <= 9 ? Label_CF[i] : nullptr; }
    QLabel *rateLabel(int i) const { return i >= 0 && i <= 1 ? Label_SVUP[i] : nullptr; }

    // --- The controls, under the names the operator's manual uses ---
    QGroupBox *Frame_Alarm1 = nullptr;
    std::array<QLabel *, kAlarm1Rows> Label_Alm1{}, Label_A1val{};
    Lamp *Lamp_Alm1 = nullptr;
    QGroupBox *Frame_LP = nullptr;
    std::array<QLabel *, kLoopBreakRows> Label_Alm_LP{}, Label_LPval{};
    Lamp *Lamp_Alm_LP = nullptr;
    QLabel *Label_MIN = nullptr;
    QGroupBox *Frame_Other = nullptr;
    std::array<QLabel *, kOtherRows> Label_oth{}, Label_othval{}; // element 5 does not exist
    std::array<QLabel *, 5> Label1{};                             // "Sec"
    std::array<QLabel *, 2> Label21{};                            // "%"

private:
    // Unit label of a row: a temperature unit Label_CF(n), a "Sec" label Label1(n), a "%"
    // label Label21(n), a rate unit Label_SVUP(n), the "Min" label, or none.
    enum class Unit { None, CF, Sec, Pct, Rate, Min };
    struct UnitRef {
        Unit kind;
        int index;
    };
    static const UnitRef kAlarm1Units[kAlarm1Rows];
    static const UnitRef kLoopBreakUnits[kLoopBreakRows];
    static const UnitRef kOtherUnits[kOtherRows];

    // One row at (x, y) of frame: caption, value text and its unit label.
    void buildRow(QWidget *frame, int x, int y, int captionWidth, int valueWidth, int unitWidth, int item,
                  QLabel *&caption, QLabel *&value, const char *captionFamily, const char *valueFamily,
                  int index, UnitRef unit);
    void buildAlarmPage(QWidget *page);
    void buildOtherPage(QWidget *page);
    void fillAlarmPage(int ch);
    void fillOtherPage(int ch);

    const SharedTables &t;
    TextCache &texts;
    std::array<QLabel *, 10> Label_CF{}; // 1..9 live on these pages
    std::array<QLabel *, 2> Label_SVUP{};
};

} // namespace zdk
