/*
 * Builds one hidden frame of radio buttons for each requested item and, on opening, shows the
 * frame of the item the dialog is bound to. The constructor fills the frame list once from a fixed
 * table, and later calls look frames up there by item number. openFor() stores item and channel
 * first, because the number of input-type options and the check of the selection depend on the
 * channel. The OK key runs the subclass's okClicked(), which reads the choice back through
 * selectedOption().
 */
#include "SelectDialog.h"

#include "InputRanges.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zdk {

namespace {

constexpr int kCaptionText = 233; // "Setting item selection "
constexpr int kCancelText = 46;   // "Cancel"
constexpr int kColumnRows = 7;    // options per column of a frame

struct FrameDef {
    int item;
    const char *frameName;
    int captionId;
    const char *arrayName;
    std::vector<int> textIds; // option captions; empty for the input types
};

// The position of a text id in its list is the raw value stored for that option, so the order must
// not change. An empty list marks the frame whose captions depend on the channel's model.
const std::vector<FrameDef> &frameDefs() {
    static const std::vector<FrameDef> defs = {
        {ItemLOCK, "Select_lock", 110, "Option_lock", {244, 245, 246, 247}},
        {ItemA1ACT,
         "Select_alarm",
         234,
         "Option_alarm",
         {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212}},
        {ItemComOut, "Select_out", 123, "Option_out", {318, 317}},
        {ItemA1Rev, "Select_reigi", 241, "Option_reigi", {242, 243}},
        {ItemInput, "Select_sensor", 125, "Option_sensor", {}},
        {ItemDirRev, "Select_hc", 126, "Option_hc", {236, 237}},
        {ItemEvent, "Select_event", 127, "Option_event", {271, 272}},
    };
    return defs;
}

void clearSelection(QButtonGroup *group) {
    // An exclusive group keeps one option checked; let go of it for a moment.
    group->setExclusive(false);
    // While the group is exclusive, Qt refuses to uncheck its checked button, so this loop would
    // leave that one selected.
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

} // namespace

SelectDialog::SelectDialog(SharedTables &tables, const std::vector<int> &items, QWidget *parent)
    : QDialog(parent), t(tables) {
    setWindowTitle(LoadResString(kCaptionText));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    // Frames are stacked in table order, whatever the order of the requested items; an item
    // missing from the table gets no frame.
    for (const FrameDef &def : frameDefs()) {
        if (std::find(items.begin(), items.end(), def.item) == items.end())
            continue;
        Frame frame{def.item, new QGroupBox(LoadResString(def.captionId), this), nullptr, {}};
        frame.box->setObjectName(QString::fromLatin1(def.frameName));
        // The box owns its group, grid and options, and the dialog owns the box, so Frame can hold
        // plain pointers.
        frame.group = new QButtonGroup(frame.box);
        auto *grid = new QGridLayout(frame.box);
        // The larger input-type count is built here; setInputTypes() later hides what a restricted
        // model lacks.
        const int count = def.textIds.empty() ? kInputTypes : static_cast<int>(def.textIds.size());
        for (int i = 0; i < count; ++i) {
            auto *option =
                new QRadioButton(def.textIds.empty() ? QString() : LoadResString(def.textIds[i]), frame.box);
            option->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(def.arrayName)).arg(i));
            // The button id equals the option index, which lets checkedId() serve directly as the
            // raw value.
            frame.group->addButton(option, i);
            // Columns fill from top to bottom: with 7 rows, option 9 goes to row 2, column 1.
            grid->addWidget(option, i % kColumnRows, i / kColumnRows);
            frame.options << option;
        }
        frame.box->hide();
        layout->addWidget(frame.box);
        frames.push_back(frame);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    okKey = new QPushButton(QStringLiteral("OK"), this);
    okKey->setObjectName(QStringLiteral("Command1"));
    cancelKey = new QPushButton(LoadResString(kCancelText), this);
    cancelKey->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(okKey);
    buttons->addWidget(cancelKey);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // shrinks to the frame shown

    connect(okKey, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancelKey, &QPushButton::clicked, this, &QDialog::reject);
}

// The returned pointer stays valid for the life of the dialog, since the frame list grows only in
// the constructor.
const SelectDialog::Frame *SelectDialog::frameOf(int item_) const {
    for (const Frame &f : frames) {
        if (f.item == item_)
            return &f;
    }
    return nullptr;
}

QGroupBox *SelectDialog::frame(int item_) const {
    const Frame *f = frameOf(item_);
    return f ? f->box : nullptr;
}

QRadioButton *SelectDialog::option(int item_, int index) const {
    const Frame *f = frameOf(item_);
    return f && index >= 0 && index < f->options.size() ? f->options[index] : nullptr;
}

// For the input type the count follows the bound channel, so ch must be set before this is called.
int SelectDialog::shownOptions(const Frame &f) const {
    if (f.item == ItemInput)
        return isRestrictedModel(t, ch) ? kRestrictedInputTypes : kInputTypes;
    return static_cast<int>(f.options.size());
}

int SelectDialog::selectedOption(int item_) const {
    const Frame *f = frameOf(item_);
    if (!f)
        return -1;
    const int index = f->group->checkedId();
    // checkedId() gives -1 when nothing is checked; an index beyond the options offered for the
    // channel is turned into -1 too.
    return index >= 0 && index < shownOptions(*f) ? index : -1;
}

void SelectDialog::setInputTypes(int ch_) {
    const Frame *f = frameOf(ItemInput);
    if (!f)
        return;
    const bool restricted = isRestrictedModel(t, ch_);
    for (int i = 0; i < f->options.size(); ++i) {
        const bool offered = i < (restricted ? kRestrictedInputTypes : kInputTypes);
        f->options[i]->setText(offered ? InputTypeText(restricted, i) : QString());
        f->options[i]->setVisible(offered);
    }
}

void SelectDialog::openFor(int item_, int ch_, int value) {
    item = item_;
    ch = ch_;
    setInputTypes(ch);
    for (const Frame &f : frames)
        f.box->hide();
    if (const Frame *f = frameOf(item)) {
        f->box->show();
        // The value is tested against the options shown, not those built, so a type the model does
        // not offer clears the selection instead of checking a hidden button.
        if (value >= 0 && value < shownOptions(*f))
            f->options[value]->setChecked(true);
        else
            clearSelection(f->group);
    }
    show();
    raise();
    activateWindow();
}

} // namespace zdk
