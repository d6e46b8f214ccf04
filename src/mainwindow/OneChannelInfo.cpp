/*
 * Builds the two tab pages with the settings of one channel and fills them from the shared tables
 * and the text cache. Three unit tables steer the building: each row names the unit label it
 * needs, if it has one, and buildRow creates that label and stores it under its index. fill then
 * updates one page per call, and option bits of the channel decide which rows, lamps and frames
 * are visible. Row numbers are shared between item lists, unit tables and fill methods, so a moved
 * row has to be changed in all of them.
 */
#include "OneChannelInfo.h"

#include "CaptionTargets.h"
#include "TextCache.h"
#include "ViewParts.h"

#include <QGroupBox>

namespace zdk {

namespace {

// These items show a chosen text instead of a number, so their value boxes are wider and aligned
// left.
bool isSelectionItem(int item) {
    return item == ItemLOCK || item == ItemA1ACT || item == ItemA1Rev || item == ItemDirRev ||
           item == ItemEvent;
}

// True when all bits of the mask are set, not just one of them; a mask of 0 would give true for
// any word.
bool has(int16_t word, int bit) {
    return (word & bit) == bit;
}

constexpr int kRowHeight = 24;
constexpr int kAlarmPitch = 28;
constexpr int kOtherPitch = 29;
constexpr int kOtherColumnWidth = 378;
constexpr int kLampX = 660;

} // namespace

// Across the three tables each index of a label family is used exactly once. A repeated index
// would overwrite the earlier pointer in buildRow, and a missing one would leave a null pointer
// that registerCaptions passes on or the temperature-unit loop in buildOtherPage dereferences.
const OneChannelInfo::UnitRef OneChannelInfo::kAlarm1Units[kAlarm1Rows] = {
    {Unit::CF, 1}, {Unit::CF, 2}, {Unit::Sec, 0}, {Unit::None, 0}, {Unit::None, 0}};
const OneChannelInfo::UnitRef OneChannelInfo::kLoopBreakUnits[kLoopBreakRows] = {{Unit::Min, 0},
                                                                                 {Unit::CF, 3}};
const OneChannelInfo::UnitRef OneChannelInfo::kOtherUnits[kOtherRows] = {
    {Unit::None, 0}, {Unit::CF, 4},   {Unit::Sec, 1},  {Unit::Sec, 2},  {Unit::Sec, 3},  {Unit::None, 0},
    {Unit::CF, 5},   {Unit::CF, 6},   {Unit::CF, 7},   {Unit::Sec, 4},  {Unit::Pct, 0},  {Unit::Pct, 1},
    {Unit::CF, 8},   {Unit::Rate, 0}, {Unit::Rate, 1}, {Unit::None, 0}, {Unit::None, 0}, {Unit::CF, 9}};

OneChannelInfo::OneChannelInfo(const SharedTables &tables, TextCache &texts, QWidget *parent)
    : QTabWidget(parent), t(tables), texts(texts) {
    setObjectName(QStringLiteral("SSTab1"));
    auto *alarmPage = new QWidget(this);
    alarmPage->setObjectName(QStringLiteral("SSTab1_alarm"));
    auto *otherPage = new QWidget(this);
    otherPage->setObjectName(QStringLiteral("SSTab1_other"));
    // The alarm page has to be built first: buildOtherPage ends by writing Label_CF 1 to 9, and
    // labels 1 to 3 are created on the alarm page.
    buildAlarmPage(alarmPage);
    buildOtherPage(otherPage);
    addTab(alarmPage, QString());
    addTab(otherPage, QString());
    setCurrentIndex(AlarmPage);
}

// caption and value are references to the caller's array elements, so the new labels land in the
// members directly. On the alarm page, x 12 with widths 300 and 110 puts the value at 316 and the
// unit at 432.
void OneChannelInfo::buildRow(QWidget *frame, int x, int y, int captionWidth, int valueWidth, int unitWidth,
                              int item, QLabel *&caption, QLabel *&value, const char *captionFamily,
                              const char *valueFamily, int index, UnitRef unit) {
    // Room for a caption that wraps onto a second line.
    caption = placedLabel(frame, elementName(captionFamily, index), {x, y - 3, captionWidth, kRowHeight + 6});
    caption->setWordWrap(true);
    const Qt::Alignment align = (isSelectionItem(item) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    value = valueBox(frame, elementName(valueFamily, index),
                     {x + captionWidth + 4, y, valueWidth, kRowHeight}, 0, align);
    const QRect place(x + captionWidth + valueWidth + 10, y, unitWidth, kRowHeight);
    switch (unit.kind) {
    case Unit::CF:
        Label_CF[unit.index] = placedLabel(frame, elementName("Label_CF", unit.index), place);
        break;
    case Unit::Sec:
        Label1[unit.index] = placedLabel(frame, elementName("Label1", unit.index), place);
        break;
    case Unit::Pct:
        Label21[unit.index] = placedLabel(frame, elementName("Label21", unit.index), place);
        break;
    case Unit::Rate:
        Label_SVUP[unit.index] = placedLabel(frame, elementName("Label_SVUP", unit.index), place);
        break;
    case Unit::Min:
        Label_MIN = placedLabel(frame, QStringLiteral("Label_MIN"), place);
        break;
    case Unit::None:
        break;
    }
}

void OneChannelInfo::buildAlarmPage(QWidget *page) {
    Frame_Alarm1 = placed<QGroupBox>(page, QStringLiteral("Frame_Alarm1"),
                                     {6, 4, 766, 22 + kAlarm1Rows * kAlarmPitch + 6});
    for (int k = 0; k < kAlarm1Rows; ++k) {
        const int item = kAlarm1Items[k];
        // A selection text starts at 316 and is 300 wide, so it ends at 616 and stays clear of the
        // lamp at 660.
        buildRow(Frame_Alarm1, 12, 22 + k * kAlarmPitch, 300, isSelectionItem(item) ? 300 : 110, 80, item,
                 Label_Alm1[k], Label_A1val[k], "Label_Alm1", "Label_A1val", k, kAlarm1Units[k]);
    }
    Lamp_Alm1 = placedLamp(Frame_Alarm1, QStringLiteral("Lamp_Alm1"), {kLampX, 22, 40, kRowHeight});

    // The position comes from the geometry of Frame_Alarm1, which must therefore exist already.
    // With top 4 and height 168 its bottom is 171, as QRect counts the last pixel row inside, so
    // this frame starts at 177.
    Frame_LP = placed<QGroupBox>(
        page, QStringLiteral("Frame_LP"),
        {6, Frame_Alarm1->geometry().bottom() + 6, 766, 22 + kLoopBreakRows * kAlarmPitch + 6});
    for (int k = 0; k < kLoopBreakRows; ++k)
        buildRow(Frame_LP, 12, 22 + k * kAlarmPitch, 300, 110, 80, kLoopBreakItems[k], Label_Alm_LP[k],
                 Label_LPval[k], "Label_Alm_LP", "Label_LPval", k, kLoopBreakUnits[k]);
    Lamp_Alm_LP = placedLamp(Frame_LP, QStringLiteral("Lamp_Alm_LP"), {kLampX, 22, 40, kRowHeight});
}

void OneChannelInfo::buildOtherPage(QWidget *page) {
    Frame_Other =
        placed<QGroupBox>(page, QStringLiteral("Frame_Other"), {6, 4, 766, 20 + 9 * kOtherPitch + 6});
    for (int k = 0; k < kOtherRows; ++k) {
        // The pointers of row 5 stay null, and code that walks all rows must skip it.
        if (kOtherItems[k] < 0)
            continue;
        // Rows 0..8 (there is no row 5) in the left column, 9..17 in the right one.
        const int column = k < 9 ? 0 : 1;
        const int line = column == 1 ? k - 9 : (k < 5 ? k : k - 1);
        // A selection text has no unit and takes the unit's place too.
        const bool text = isSelectionItem(kOtherItems[k]);
        // Both forms end at the same edge: 10 + 186 + 4 + 182 is 382, and a unit placed at 316
        // with width 66 also ends at 382, just before the right column at 388.
        buildRow(Frame_Other, 10 + column * kOtherColumnWidth, 20 + line * kOtherPitch, 186, text ? 182 : 110,
                 66, kOtherItems[k], Label_oth[k], Label_othval[k], "Label_oth", "Label_othval", k,
                 kOtherUnits[k]);
    }
    // The temperature units read "*******" until the first refresh gives them the channel's.
    for (int i = 1; i <= 9; ++i)
        Label_CF[i]->setText(QStringLiteral("*******"));
}

void OneChannelInfo::registerCaptions(CaptionTargets &targets) {
    targets.add(QStringLiteral("SSTab1"), this);
    targets.add(QStringLiteral("Frame_Alarm1"), Frame_Alarm1);
    for (int k = 0; k < kAlarm1Rows; ++k)
        targets.add(QStringLiteral("Label_Alm1"), k, Label_Alm1[k]);
    targets.add(QStringLiteral("Frame_LP"), Frame_LP);
    for (int k = 0; k < kLoopBreakRows; ++k)
        targets.add(QStringLiteral("Label_Alm_LP"), k, Label_Alm_LP[k]);
    targets.add(QStringLiteral("Label_MIN"), Label_MIN);
    targets.add(QStringLiteral("Frame_Other"), Frame_Other);
    for (int k = 0; k < kOtherRows; ++k) {
        if (Label_oth[k])
            targets.add(QStringLiteral("Label_oth"), k, Label_oth[k]);
    }
    for (int i = 0; i < int(Label1.size()); ++i)
        targets.add(QStringLiteral("Label1"), i, Label1[i]);
    for (int i = 0; i < int(Label21.size()); ++i)
        targets.add(QStringLiteral("Label21"), i, Label21[i]);
    for (int i = 0; i < int(Label_SVUP.size()); ++i)
        targets.add(QStringLiteral("Label_SVUP"), i, Label_SVUP[i]);
}

// A channel out of range leaves both pages as they are.
void OneChannelInfo::fill(int tab, int ch) {
    if (ch < 0 || ch >= kChannels)
        return;
    if (tab == AlarmPage)
        fillAlarmPage(ch);
    else
        fillOtherPage(ch);
}

void OneChannelInfo::fillAlarmPage(int ch) {
    if (has(t.Opt3_data[ch], Opt3NoAlarm)) {
        // No alarm function: the page is empty.
        setShown(Frame_Alarm1, false);
        setShown(Frame_LP, false);
        return;
    }
    const int16_t stat = t.Stat_data[ch];
    setShown(Frame_Alarm1, true);
    const bool alarm1 = has(t.Opt1_data[ch], Opt1Alarm1);
    if (alarm1) {
        for (int k = 0; k < kAlarm1Rows; ++k) {
            setShown(Label_Alm1[k], true);
            setShown(Label_A1val[k], true);
        }
        Lamp_Alm1->setFill(has(stat, StatAlarm1) ? t.Alm1_color : kWhite);
        for (int k = 0; k < kAlarm1Rows; ++k)
            setLabelText(Label_A1val[k], texts.text(kAlarm1Items[k], ch));
    } else {
        // Without alarm 1 only the alarm-type row remains.
        setLabelText(Label_A1val[4], texts.text(ItemA1ACT, ch));
        for (int k = 0; k < kAlarm1Rows; ++k) {
            setShown(Label_Alm1[k], k == 4);
            setShown(Label_A1val[k], k == 4);
        }
    }
    // These are the lamp and the units of rows 0 to 2; rows 3 and 4 have no unit, so kAlarm1Units
    // and this list must change together. The casts give the list one element type.
    for (QWidget *w : {static_cast<QWidget *>(Lamp_Alm1), static_cast<QWidget *>(Label_CF[1]),
                       static_cast<QWidget *>(Label_CF[2]), static_cast<QWidget *>(Label1[0])})
        setShown(w, alarm1);

    if (has(t.Opt1_data[ch], Opt1LoopBreak)) {
        setShown(Frame_LP, true);
        Lamp_Alm_LP->setFill(has(stat, StatLoopBreak) ? kRed : kWhite);
        setLabelText(Label_LPval[0], texts.text(ItemLPT, ch));
        setLabelText(Label_LPval[1], texts.text(ItemLPH, ch));
    } else {
        setShown(Frame_LP, false);
    }
}

void OneChannelInfo::fillOtherPage(int ch) {
    for (int k = 0; k <= 3; ++k)
        setLabelText(Label_othval[k], texts.text(kOtherItems[k], ch));

    // With the output limits widened (-5..105 %) the instrument has no proportional cycle.
    const bool cycle = !has(t.Opt2_data[ch], Opt2WideOutput);
    // Label1[3] is the unit label that kOtherUnits assigns to row 4.
    setShown(Label1[3], cycle);
    setShown(Label_oth[4], cycle);
    setShown(Label_othval[4], cycle);
    if (cycle)
        setLabelText(Label_othval[4], texts.text(ItemCYC, ch));

    // Starts at 6 because row 4 was handled above and row 5 has no labels; row 16 depends on an
    // option and follows separately.
    for (int k = 6; k <= 15; ++k)
        setLabelText(Label_othval[k], texts.text(kOtherItems[k], ch));

    // Without alarm function there is no event output to choose.
    const bool event = !has(t.Opt3_data[ch], Opt3NoAlarm);
    setShown(Label_oth[16], event);
    setShown(Label_othval[16], event);
    if (event)
        setLabelText(Label_othval[16], texts.text(ItemEvent, ch));

    setLabelText(Label_othval[17], texts.text(ItemATBias, ch));
}

} // namespace zdk
