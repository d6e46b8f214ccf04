/*
 * Copies, saves and loads the setting values of single channels, working on the rows of the shared
 * Para_data. Each button arrives in Command1_Click, which takes the two chosen channels from the
 * lists and passes them to move, save or load. These run their checks first and stop at the first
 * refusal, before a row or file is written. Move and load change a row and then call postWrite,
 * which hands the channel on for sending; save only reads its row.
 */
#include "SubDisp_SaveLoad.h"

#include "ChannelNames.h"
#include "CoreUi.h"
#include "Prompt.h"
#include "SettingFile.h"
#include "SettingFilePrompts.h"
#include "SettingTransfer.h"
#include "SharedData.h"
#include "StringTable.h"
#include "ValueText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace zdk {

namespace {
constexpr int kCaptionText = 500;      // "Set value Save / Load (Channel)"
constexpr int kChannelNameText = 513;  // "Channel name"
constexpr int kTransmissionText = 514; // "Data transmission"
constexpr int kFileText = 515;         // "Reading from and saving to the file"
constexpr int kMoveText = 780;         // "Move-->"
constexpr int kNotConnectedText = 501; // source (or either channel) not connected
constexpr int kTargetNotConnectedText = 502;
constexpr int kATTransmitText = 503; // target is auto-tuning
constexpr int kOvertypeText = 509;   // "The data in the designated channel will be overtyped. Is this OK?"
constexpr int kNotChannelFileText = 510;
} // namespace

SubDisp_SaveLoad::SubDisp_SaveLoad(SharedTables &tables, ChannelNames &names_, CoreUi &ui_, QWidget *parent)
    : QDialog(parent), t(tables), names(names_), ui(ui_) {
    setObjectName(QStringLiteral("SubDisp_SaveLoad"));
    setWindowTitle(LoadResString(kCaptionText));
    setModal(false);

    // Both channel lists carry the same title, so the first text appears twice.
    const std::array<int, 4> titleTexts = {kChannelNameText, kChannelNameText, kTransmissionText, kFileText};
    for (int i = 0; i < 4; ++i) {
        titles[i] = new QLabel(LoadResString(titleTexts[i]), this);
        titles[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    for (int i = 0; i < 2; ++i) {
        lists[i] = new QComboBox(this);
        lists[i]->setObjectName(QStringLiteral("SaveLoad_CHname_%1").arg(i));
        // The lists are still empty here, so their width is reserved for 12 characters rather than
        // taken from the names.
        lists[i]->setMinimumContentsLength(12);
    }
    // The captions must stand in the order of the Button enum (Move 0, Exit 1, Save 2, Load 3),
    // because the layout below and Command1_Click both use those values as indexes.
    const QVector<QPushButton *> made = SettingFilePrompts::commandButtons(
        this, {kMoveText, SettingFileText::Exit, SettingFileText::Save, SettingFileText::Load},
        [this](int index) { Command1_Click(index); });
    std::copy(made.cbegin(), made.cend(), buttons.begin());

    auto *grid = new QGridLayout(this);
    grid->addWidget(titles[0], 0, 0);
    grid->addWidget(titles[2], 0, 1, Qt::AlignHCenter);
    grid->addWidget(titles[1], 0, 2);
    grid->addWidget(lists[0], 1, 0);
    grid->addWidget(buttons[Move], 1, 1);
    grid->addWidget(lists[1], 1, 2);
    grid->addWidget(titles[3], 2, 0, 1, 3);
    grid->addWidget(buttons[Save], 3, 0);
    grid->addWidget(buttons[Load], 3, 1);
    grid->addWidget(buttons[Exit], 4, 2);
}

void SubDisp_SaveLoad::setChannelNames(const QStringList &channelNames) {
    for (QComboBox *list : lists) {
        list->clear();
        list->addItems(channelNames);
        // Adding items to an empty combo box selects the first one by itself. Setting -1 undoes
        // that, so no command acts on a channel the operator has not chosen.
        list->setCurrentIndex(-1);
    }
}

void SubDisp_SaveLoad::openFromMenu() {
    // The names are read before the selection is made, because refilling the lists through
    // setChannelNames clears it. With empty lists the index stays -1 and the commands do nothing.
    names.CHname_read();
    for (QComboBox *list : lists)
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    show();
    raise();
    activateWindow();
}

void SubDisp_SaveLoad::Command1_Click(int index) {
    // Exit is handled before the channels are looked at, so it also works when no channel is
    // chosen.
    if (index == Exit) {
        names.CHname_read();
        hide();
        return;
    }
    const int a = lists[0]->currentIndex();
    const int b = lists[1]->currentIndex();
    // A list without a chosen channel (after the names were re-read) does nothing.
    if (a < 0 || a >= kChannels || b < 0 || b >= kChannels)
        return;
    switch (index) {
    case Move:
        move(a, b);
        break;
    case Save:
        save(a, b);
        break;
    case Load:
        load(a, b);
        break;
    default:
        break;
    }
}

// Overwrites channel b with the values of channel a without asking for confirmation. The checks
// run in the order source connected, target connected, target not auto-tuning, no series running,
// and nothing is stored until the last has passed.
void SubDisp_SaveLoad::move(int a, int b) {
    if (t.NotConnect_flag[a] == 1) {
        Prompt::refusal(this, LoadResString(kNotConnectedText));
        return;
    }
    if (t.NotConnect_flag[b] == 1) {
        Prompt::refusal(this, LoadResString(kTargetNotConnectedText));
        return;
    }
    if (t.Para_data[b][ItemAT] == 1) {
        Prompt::refusal(this, LoadResString(kATTransmitText));
        return;
    }
    if (SettingFilePrompts::refuseWhileBusy(this, t.Req_busy != 0))
        return;
    // Both ends of the item range are included. Items of row b outside it keep their values.
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
        t.Para_data[b][item] = t.Para_data[a][item];
    postWrite(b);
}

void SubDisp_SaveLoad::save(int a, int b) {
    // Both chosen channels must be connected, although only list 0's is saved.
    if (t.NotConnect_flag[a] != 0 || t.NotConnect_flag[b] != 0) {
        Prompt::refusal(this, LoadResString(kNotConnectedText));
        return;
    }
    if (t.Para_data[a][ItemAT] == 1) {
        Prompt::refusal(this, LoadResString(SettingFileText::ATSave));
        return;
    }
    // An empty path ends the command without writing a file.
    const QString path = SettingFilePrompts::askSavePath(this);
    if (path.isEmpty())
        return;
    // The block is built after the file dialog has closed, so the file gets the values the row
    // holds at that moment, not those from when Save was pressed.
    SettingFilePrompts::write(this, path, {SettingBlock::fromRow(t.Para_data[a])});
}

// Channel a receives the values; b is only checked for being connected.
void SubDisp_SaveLoad::load(int a, int b) {
    if (t.NotConnect_flag[a] != 0 || t.NotConnect_flag[b] != 0) {
        Prompt::refusal(this, LoadResString(kNotConnectedText));
        return;
    }
    if (!SettingFilePrompts::confirmLoad(this, t.Req_busy != 0, kOvertypeText))
        return;
    const QString path = SettingFilePrompts::askOpenPath(this);
    if (path.isEmpty())
        return;
    // Read and checked whole before anything is stored. The values go to the controller as
    // they are: its replies are the check.
    const SettingFileContents file = SettingFile::read(path, 1);
    // The order of the three checks decides the message: an unreadable file reports its own
    // problem, a file whose size fails the test gets the fixed text, and other faults get that
    // text together with the details.
    if (file.unreadable()) {
        Prompt::refusal(this, file.problem);
        return;
    }
    if (AllChFile_chk(file.size)) {
        Prompt::refusal(this, LoadResString(kNotChannelFileText));
        return;
    }
    if (!file.ok()) {
        SettingFilePrompts::refuse(this, kNotChannelFileText, file.problem);
        return;
    }
    // Taking the first block needs a list that is not empty, so this must stay behind the ok()
    // check.
    const SettingBlock &block = file.blocks.constFirst();
    // Another window may have started a series while the file dialog was open.
    if (SettingFilePrompts::refuseWhileBusy(this, t.Req_busy != 0))
        return;
    block.toRow(t.Para_data[a]);
    postWrite(a);
}

// Only the channel number is passed on, so the new values must already be in its Para_data row.
// The poster is tested first because calling an empty std::function throws.
void SubDisp_SaveLoad::postWrite(int ch) {
    if (writePoster)
        writePoster(ch);
    else
        postRowWrite(t, ch);
    ui.setStatusPanel(4, LoadResString(SettingFileText::Changing));
}

} // namespace zdk
