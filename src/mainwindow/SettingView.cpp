/*
 * Shows one setting item for a group of channels, in two columns of ten rows. Choosing an item
 * stores it in the shared Set_item and brings forward the frame pair of its kind: numeric,
 * selection or switch. Choosing a group rewrites the row names at once, while values and states
 * follow at the next refresh, which works out each row from the shared tables and commits it. The
 * row buttons change no data here; they emit a signal with their row number.
 */
#include "SettingView.h"

#include "CaptionTargets.h"
#include "StringTable.h"
#include "TextCache.h"
#include "WidgetWrites.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zdk {

namespace {

constexpr int kRowsPerColumn = 10;
// 24 + 6 = 30 pixels from row to row, so ten rows take 300.
constexpr int kRowPitch = SettingRow::kHeight + 6;
constexpr int kTop = 26;        // first row below the frame's caption
constexpr int kNameWidth = SettingRow::kNameWidth + 6; // name column left of the row frames
// 162 for the name, 290 for the controls and a gap of 12 give 464 per column.
constexpr int kColumnWidth = kNameWidth + SettingRow::kFrameWidth + 12;

// True when alarm 1 has no effect on the channel: either its option bit rules alarms out, or its
// alarm type is 0.
bool alarm1RuleApplies(const SharedTables &t, int ch) {
    return (t.Opt3_data[ch] & Opt3NoAlarm) || t.Para_data[ch][ItemA1ACT] == 0;
}

bool loopBreakRuleApplies(const SharedTables &t, int ch) {
    return (t.Opt3_data[ch] & Opt3NoAlarm) || !(t.Opt1_data[ch] & Opt1LoopBreak);
}

bool alarmFunctionRuleApplies(const SharedTables &t, int ch) { return t.Opt3_data[ch] & Opt3NoAlarm; }

} // namespace

// An item not listed here counts as numeric. A new selection item also needs its own case in the
// value switch of refreshRow, or its text would go to the hidden numeric label.
SettingView::Kind SettingView::kindOf(int item) {
    switch (item) {
    case ItemAT: case ItemComOut: return Switch;
    case ItemLOCK: case ItemA1ACT: case ItemA1Rev: case ItemInput: case ItemDirRev: case ItemEvent:
        return Selection;
    default: return Numeric;
    }
}

SettingView::SettingView(SharedTables &tables, TextCache &texts, const QStringList &names, QWidget *parent)
    : QWidget(parent), t(tables), texts(texts), names(names) {
    txCommError = LoadResString(451);
    txAutoTuning = LoadResString(227);
    txNoAlarm = LoadResString(222);
    txNoLoopBreak = LoadResString(224);
    txUnsettable = LoadResString(270);

    Select_Command = new QComboBox(this);
    Select_Command->setObjectName(QStringLiteral("Select_Command"));
    Select_Command->setMinimumWidth(360);
    // The signal also comes when code changes the index, for example when the first entry added to
    // an empty box moves it from -1 to 0.
    connect(Select_Command, &QComboBox::currentIndexChanged, this, [this] { Select_Command_Click(); });

    Frame7 = new QGroupBox(this);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    auto *groupRow = new QHBoxLayout(Frame7);
    for (int g = 0; g < kGroups; ++g) {
        groups[g] = new QRadioButton(Frame7);
        groups[g]->setObjectName(QStringLiteral("Option1_%1").arg(g));
        groupRow->addWidget(groups[g]);
        // A change of group toggles two buttons, the old one off and the new one on; testing on
        // makes Option1_Click run once.
        connect(groups[g], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Option1_Click();
        });
    }
    // The window opens with group 0 selected; selecting it again at start raises no click.
    groups[0]->blockSignals(true);
    // With signals on, this would call setRowNames before the rows are built, while their name
    // labels are still null. As no click is raised, the first names need a call of setRowNames
    // from elsewhere.
    groups[0]->setChecked(true);
    groups[0]->blockSignals(false);

    Frame_main = new QGroupBox(this);
    Frame_main->setObjectName(QStringLiteral("Frame_main"));
    Frame_main->setFixedSize(2 * kColumnWidth + 12, kTop + kRowsPerColumn * kRowPitch + 8);
    for (int kind = 0; kind < 3; ++kind) {
        for (int column = 0; column < 2; ++column) {
            auto *frame = new QWidget(Frame_main);
            frame->setObjectName(QStringLiteral("Frame_sub%1_%2").arg(column + 1).arg(kind));
            // The three kinds of a column lie on the same spot, so only one of them may be visible
            // at a time.
            frame->setGeometry(8 + column * kColumnWidth + kNameWidth, kTop, SettingRow::kFrameWidth,
                               kRowsPerColumn * kRowPitch);
            frame->setVisible(kind == Numeric);
            (column == 0 ? sub1 : sub2)[kind] = frame;
        }
    }
    for (int r = 0; r < kRows; ++r) {
        // Row 12, for example, falls in column 1 at y = 2 * 30 = 60. The name label sits directly
        // in Frame_main and needs kTop added; the other controls sit in frames that already start
        // at kTop.
        const int column = r / kRowsPerColumn, y = (r % kRowsPerColumn) * kRowPitch;
        const auto &frames = column == 0 ? sub1 : sub2;
        QWidget *const rowFrames[3] = {frames[0], frames[1], frames[2]};
        rows[r].build(r, Frame_main, QPoint(8 + column * kColumnWidth, kTop + y), rowFrames, y);
        connect(rows[r].Command_change, &QPushButton::clicked, this, [this, r] { emit changeClicked(r); });
        connect(rows[r].Command_change2, &QPushButton::clicked, this, [this, r] { emit change2Clicked(r); });
        connect(rows[r].Command_AT, &QPushButton::clicked, this, [this, r] { emit atClicked(r); });
        connect(rows[r].Command_OUT, &QPushButton::clicked, this, [this, r] { emit outClicked(r); });
    }

    auto *top = new QHBoxLayout;
    top->addWidget(Select_Command, 0, Qt::AlignTop);
    top->addWidget(Frame7);
    top->addStretch();
    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(Frame_main, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch();
}

void SettingView::registerCaptions(CaptionTargets &targets) {
    targets.add(QStringLiteral("Select_Command"), Select_Command);
    targets.add(QStringLiteral("Frame7"), Frame7);
    for (int g = 0; g < kGroups; ++g)
        targets.add(QStringLiteral("Option1"), g, groups[g]);
    for (int r = 0; r < kRows; ++r) {
        targets.add(QStringLiteral("Command_OUT"), r, rows[r].Command_OUT);
        targets.add(QStringLiteral("Command_AT"), r, rows[r].Command_AT);
    }
}

void SettingView::selectFirstItem() {
    {
        // Setting the index raises a signal only if it changes. Blocking it and calling the
        // handler directly makes the handler run exactly once in either case.
        const QSignalBlocker quiet(Select_Command);
        Select_Command->setCurrentIndex(0);
    }
    Select_Command_Click();
}

int SettingView::selectedGroup() const {
    for (int g = 0; g < kGroups; ++g) {
        if (groups[g]->isChecked())
            return g;
    }
    return -1;
}

// With no group selected, group 0 is used. Group 4 has only channels 80 to 94, hence 15 rows. Rows
// beyond the end of names keep their old text.
void SettingView::setRowNames() {
    const int g = qMax(0, selectedGroup());
    const int count = g == 4 ? 15 : kRows;
    for (int r = 0; r < count; ++r) {
        const int ch = 20 * g + r;
        if (ch < names.size())
            setLabelText(rows[r].label_setdata, names.at(ch));
    }
}

void SettingView::Option1_Click() { setRowNames(); }

void SettingView::Select_Command_Click() {
    const int index = Select_Command->currentIndex();
    if (index < 0)
        return;
    // The entries must stand in the order of the item numbers, and the title strings from 101 on
    // in the same order: index 3 gives item kFirstSetItem + 3 and string 104.
    t.Set_item = int16_t(kFirstSetItem + index);
    Frame_main->setTitle(LoadResString(101 + index));
    const Kind kind = kindOf(t.Set_item);
    for (int k = 0; k < 3; ++k) {
        setShown(sub1[k], k == kind);
        setShown(sub2[k], k == kind);
    }
}

void SettingView::refresh() {
    const int selected = selectedGroup();
    // If no button is checked, the last group stays on show.
    if (selected >= 0)
        group = selected;
    const int used = group == 4 ? 15 : kRows;
    const int item = t.Set_item;
    for (int r = 0; r < kRows; ++r) {
        if (r < used) {
            refreshRow(r, 20 * group + r, item);
        } else {
            // Rows past channel 95 have no channel: hidden whole, nothing read for them.
            RowState next = rows[r].shown;
            next.hideAll();
            rows[r].commit(next);
        }
    }
}

// Starts from the state on show, so whatever is not set below carries over from the last refresh.
// Flags may be set and then overruled on the way, since the controls are touched only by the
// commit at the end.
void SettingView::refreshRow(int r, int ch, int item) {
    RowState next = rows[r].shown;
    const bool notConnected = t.NotConnect_flag[ch] == 1;
    const bool commError = t.CommErr_flag[ch] == 1;

    // Visibility: the row of a channel that is not connected is hidden.
    next.showEight(!notConnected);

    // Value.
    static const QString none;
    const bool switchItem = kindOf(item) == Switch;
    // The switch items show lamps and no text, so none is fetched for them.
    const QString &value = switchItem ? none : texts.text(item, ch);
    const bool blank = notConnected || commError;
    switch (item) {
    case ItemLOCK: case ItemInput: case ItemDirRev:
        next.selText = blank ? none : value;
        break;
    case ItemA1ACT: case ItemA1Rev: case ItemEvent:
        break; // their value label is written with the state below
    case ItemAT: case ItemComOut:
        break; // the numeric frame is hidden for the switches
    default:
        next.paraText = blank ? none : value;
        break;
    }

    // State: the first that holds decides.
    if (notConnected) {
        // Needed for the output lamp and switch, which showEight does not hide.
        next.hideSwitchesAndButtons();
    } else if (commError) {
        // The message goes into both texts because the numeric frame shows infoText and the
        // selection frame selText; here it replaces the value set above.
        next.infoText = next.selText = txCommError;
        next.hideSwitchesAndButtons();
    } else if (t.Para_data[ch][ItemAT] == 1) {
        next.infoText = next.selText = txAutoTuning;
        next.change = next.change2 = false;
        next.atFill = kYellow;
        next.cmdOut = next.shapeOut = false;
        // While the output item is chosen, a tuning channel shows neither pair of lamp and switch,
        // just its name.
        next.cmdAt = next.shapeAt = item != ItemComOut;
    } else {
        switch (item) {
        case ItemAT:
            next.cmdOut = next.shapeOut = false;
            next.cmdAt = next.shapeAt = t.Para_data[ch][ItemP] != 0; // no AT in ON/OFF control
            next.atFill = kWhite;
            break;
        case ItemComOut:
            next.cmdAt = next.shapeAt = false;
            next.cmdOut = next.shapeOut = t.Para_data[ch][ItemAT] == 0;
            next.outFill = t.Para_data[ch][ItemComOut] == 1 ? kWhite : kGreen;
            break;
        case ItemA1: case ItemA1HYS: case ItemA1TIM:
            if (alarm1RuleApplies(t, ch))
                next.infoText = next.selText = txNoAlarm;
            else
                next.infoText = none;
            break;
        case ItemLPT: case ItemLPH:
            next.infoText = loopBreakRuleApplies(t, ch) ? txNoLoopBreak : none;
            break;
        // Settable only when the proportional band is 0, that is, in ON/OFF control.
        case ItemHYS:
            if (t.Para_data[ch][ItemP] != 0)
                next.infoText = next.selText = txUnsettable;
            else
                next.infoText = none;
            break;
        case ItemA1ACT: case ItemEvent:
        case ItemA1Rev:
            // The alarm type's own row does not test for type 0: if it did, a type of 0 would hide
            // the button needed to change it.
            if (item == ItemA1Rev ? alarm1RuleApplies(t, ch) : alarmFunctionRuleApplies(t, ch)) {
                next.infoText = next.selText = txNoAlarm;
            } else {
                next.selText = value;
                next.infoText = none;
            }
            break;
        default:
            // Clears a reason left by the item shown before, which would otherwise keep the change
            // buttons hidden.
            next.infoText = none;
            break;
        }
        // A row can be changed just when it has no reason against it, so the reason texts must not
        // be empty. For ItemHYS, a proportional band of 50 sets a reason and hides the buttons; 0
        // clears it and shows them.
        next.change = next.change2 = next.infoText.isEmpty();
    }
    rows[r].commit(next);
}

} // namespace zdk
