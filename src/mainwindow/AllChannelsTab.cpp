#include "AllChannelsTab.h"

#include "BgrColor.h"
#include "CaptionTargets.h"
#include "Captions.h"
#include "CoreUi.h"
#include "InputRanges.h"
#include "Prompt.h"
#include "Select2_Disp.h"
#include "SettingTransfer.h"
#include "Setting2_Disp.h"
#include "StringTable.h"
#include "ValueText.h"
#include "WidgetWrites.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zdk {

namespace {

constexpr int kNumberWidth = 72;     // number labels: narrow, right-aligned
constexpr int kSelectionWidth = 256; // selection labels: wider, left-aligned (the longest alarm type fits)

// Grid columns of a row: tick box, item button, value label; the right column starts after
// a spacer column.
constexpr int kRightColumn = 4;
constexpr int kRightRows = 12; // the buttons and Label2 stand below the right column

// Makes a label the white, single-bordered value box of the tab. Only the background is
// fixed: a disabled label keeps showing its value in the platform's grey text.
void makeValueBox(QLabel *l) {
    l->setFrameShape(QFrame::Box);
    l->setFrameShadow(QFrame::Plain);
    l->setLineWidth(1);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colorFromBgr(kWhite));
    l->setPalette(p);
    l->setAutoFillBackground(true);
}

// Limit_set writes the current-value and range labels of both numeric entries through the
// core interface; the tab's own entry is written here as well, whatever the window does.
class EntryLabels final : public CoreUi {
public:
    EntryLabels(CoreUi &ui, TenKeyDialog *own) : ui(ui), own(own) {}
    void entrySetCurrentValue(const QString &text) override {
        ui.entrySetCurrentValue(text);
        own->setCurrentValueText(text);
    }
    void entrySetRange(const QString &text) override {
        ui.entrySetRange(text);
        own->setRangeText(text);
    }

private:
    CoreUi &ui;
    TenKeyDialog *own;
};

} // namespace

AllChannelsTab::AllChannelsTab(SharedTables &tables, CoreUi &ui_, SettingsStore &store_, QWidget *parent)
    : QWidget(parent), t(tables), ui(ui_), store(store_) {
    build();
    CaptionTargets own;
    registerCaptions(own);
    own.apply(kMainDispWindow);

    // The boxes show the ticks the engine reads (all clear at start: the preference restore
    // ticks them afterwards).
    for (const allch::Row &r : allch::kRows) {
        {
            const QSignalBlocker quiet(rows[r.index].tick);
            rows[r.index].tick->setChecked(t.Option_Check_value[r.index] == 1);
        }
        Option_Check_Click(r.index);
    }
}

AllChannelsTab::~AllChannelsTab() = default;

void AllChannelsTab::build() {
    setObjectName(QStringLiteral("AllChannelsTab"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(kRightColumn - 1, 24);

    for (const allch::Row &r : allch::kRows) {
        const int i = r.index;
        const bool selection = allch::isSelection(i + kFirstSetItem);
        RowControls &c = rows[i];
        c.tick = new QCheckBox(this);
        c.tick->setObjectName(QStringLiteral("Option_Check_%1").arg(i));
        c.button = new QPushButton(this);
        c.button->setObjectName(QStringLiteral("Cmd_change2_%1").arg(i));
        c.button->setAutoDefault(false);
        c.value = new QLabel(this);
        c.value->setObjectName(QStringLiteral("Setdata_Para2_%1").arg(i));
        c.value->setFixedWidth(selection ? kSelectionWidth : kNumberWidth);
        c.value->setAlignment((selection ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        makeValueBox(c.value);

        const int column = r.right ? kRightColumn : 0;
        grid->addWidget(c.tick, r.line, column);
        grid->addWidget(c.button, r.line, column + 1);
        grid->addWidget(c.value, r.line, column + 2, Qt::AlignLeft);

        connect(c.tick, &QCheckBox::toggled, this, [this, i] { Option_Check_Click(i); });
        connect(c.button, &QPushButton::clicked, this, [this, i] { Cmd_change2_Click(i); });
    }

    // Transmit, Save, Load from left to right below the right column, the message line under them.
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(6);
    for (int b : {Transmission, Save, Load}) {
        commands[b] = new QPushButton(this);
        commands[b]->setObjectName(QStringLiteral("Command2_%1").arg(b));
        commands[b]->setAutoDefault(false);
        connect(commands[b], &QPushButton::clicked, this, [this, b] { Command2_Click(b); });
        buttonRow->addWidget(commands[b]);
    }
    grid->addLayout(buttonRow, kRightRows, kRightColumn, 1, 3);
    messageLine = new QLabel(this);
    messageLine->setTextFormat(Qt::PlainText); // shows a channel name
    messageLine->setObjectName(QStringLiteral("Label2"));
    makeValueBox(messageLine);
    grid->addWidget(messageLine, kRightRows + 1, kRightColumn, 1, 3);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addStretch();
    grid->setColumnStretch(kRightColumn + 3, 1);
}

void AllChannelsTab::registerCaptions(CaptionTargets &targets) {
    for (const allch::Row &r : allch::kRows)
        targets.add(QStringLiteral("Cmd_change2"), r.index, rows[r.index].button);
    for (int b = 0; b < 3; ++b)
        targets.add(QStringLiteral("Command2"), b, commands[b]);
}

QCheckBox *AllChannelsTab::Option_Check(int index) const {
    return allch::hasRow(index) ? rows[index].tick : nullptr;
}

QPushButton *AllChannelsTab::Cmd_change2(int index) const {
    return allch::hasRow(index) ? rows[index].button : nullptr;
}

QLabel *AllChannelsTab::Setdata_Para2(int index) const {
    return allch::hasRow(index) ? rows[index].value : nullptr;
}

QPushButton *AllChannelsTab::Command2(int index) const {
    return index >= 0 && index < 3 ? commands[index] : nullptr;
}

Setting2_Disp *AllChannelsTab::setting2Disp() {
    if (!setting2)
        setting2 = new Setting2_Disp(t, this);
    return setting2;
}

// --- The refresh ---

void AllChannelsTab::refresh() {
    // The decimal rule of the numbers follows the channel of the last setting operation.
    const bool tenths = channelHoldsTenths(t, t.Set_ch);
    for (const allch::Row &r : allch::kRows) {
        RowControls &c = rows[r.index];
        const int item = r.index + kFirstSetItem;
        const int16_t value = t.Batch_data[item];
        if (c.valid && c.shownValue == value && c.shownTenths == tenths)
            continue;
        setLabelText(c.value, BatchData_text(t, item));
        c.shownValue = value;
        c.shownTenths = tenths;
        c.valid = true;
    }
}

// --- Ticks ---

void AllChannelsTab::restoreOptionCheck(int index, bool ticked) {
    if (!allch::hasRow(index))
        return;
    rows[index].tick->setChecked(ticked); // toggled runs Option_Check_Click on a change
    t.Option_Check_value[index] = ticked ? 1 : 0;
}

bool AllChannelsTab::optionCheck(int index) const {
    return allch::hasRow(index) && rows[index].tick->isChecked();
}

void AllChannelsTab::Option_Check_Click(int index) {
    if (!allch::hasRow(index))
        return;
    const bool on = rows[index].tick->isChecked();
    t.Option_Check_value[index] = on ? 1 : 0;
    rows[index].button->setEnabled(on);
    rows[index].value->setEnabled(on);
}

// --- Value dialogs ---

void AllChannelsTab::Cmd_change2_Click(int index) {
    if (!allch::hasRow(index))
        return;
    Prompt::beep();
    const int item = index + kFirstSetItem;
    t.Set_item = int16_t(item);
    // Limits and decimal flag of the channel the last setting operation left in Set_ch.
    Setting2_Disp *entry = setting2Disp();
    EntryLabels labels(ui, entry);
    Limit_set(t, labels, rows[index].value->text());
    entry->clearEntry();
    if (allch::isSelection(item)) {
        if (!select2)
            select2 = new Select2_Disp(t, this);
        select2->openFor(item);
    } else {
        entry->exec();
    }
    ShortWait();
}

void AllChannelsTab::Command2_Click(int index) {
    switch (index) {
    case Save: save(); break;
    case Load: load(); break;
    case Transmission: transmit(); break;
    default: break;
    }
}

} // namespace zdk
