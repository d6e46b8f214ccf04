#include "SubDisp_AllSaveLoad.h"

#include "ChannelNames.h"
#include "CoreUi.h"
#include "Engine.h"
#include "Prompt.h"
#include "SettingFilePrompts.h"
#include "SettingTransfer.h"
#include "SharedData.h"
#include "StringTable.h"
#include "ValueText.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace zdk {

namespace {
constexpr int kCaptionText = 530;    // "Set value Save / Load (All channels)"
constexpr int kDataText = 531;       // "95-channel data"
constexpr int kNotAllFileText = 532; // "Selected data file is not the all channels data file. Select again."
constexpr int kATLoadText = 533;     // a channel is auto-tuning: no load
constexpr int kOvertypeText = 534;   // "All channels data will be overtyped. Is this OK?"
} // namespace

SubDisp_AllSaveLoad::SubDisp_AllSaveLoad(SharedTables &tables, ChannelNames &names_, CoreUi &ui_,
                                         SeriesWait wait_, QWidget *parent)
    : QDialog(parent), t(tables), names(names_), ui(ui_), wait(std::move(wait_)) {
    setObjectName(QStringLiteral("SubDisp_AllSaveLoad"));
    setWindowTitle(LoadResString(kCaptionText));
    setModal(false);

    title = new QLabel(LoadResString(kDataText), this);
    title->setObjectName(QStringLiteral("Label1_0"));
    loadingLabel = new QLabel(QStringLiteral("Loading..."), this);
    loadingLabel->setObjectName(QStringLiteral("Label1_1"));
    loadingLabel->hide();
    nextName = new QLabel(this);
    nextName->setTextFormat(Qt::PlainText); // a channel name
    nextName->setObjectName(QStringLiteral("Label2"));

    const QVector<QPushButton *> made = SettingFilePrompts::commandButtons(
        this, {SettingFileText::Save, SettingFileText::Load, SettingFileText::Exit},
        [this](int index) { Command1_Click(index); });
    std::copy(made.cbegin(), made.cend(), buttons.begin());

    auto *grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(buttons[Save], 1, 0);
    grid->addWidget(buttons[Load], 1, 1);
    grid->addWidget(loadingLabel, 2, 0);
    grid->addWidget(nextName, 2, 1);
    grid->addWidget(buttons[Exit], 3, 1);
}

void SubDisp_AllSaveLoad::openFromMenu() {
    show();
    raise();
    activateWindow();
}

void SubDisp_AllSaveLoad::Command1_Click(int index) {
    if (busy)
        return;
    switch (index) {
    case Save:
        save();
        break;
    case Load:
        load();
        break;
    case Exit:
        names.CHname_read();
        hide();
        break;
    default:
        break;
    }
}

void SubDisp_AllSaveLoad::reject() {
    if (!busy)
        QDialog::reject();
}

void SubDisp_AllSaveLoad::closeEvent(QCloseEvent *event) {
    // The load's hand-over runs inside this window's handler: it stays until the series ends.
    if (busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

bool SubDisp_AllSaveLoad::anyAutoTuning() const {
    for (int ch = 0; ch < kChannels; ++ch)
        if (t.Para_data[ch][ItemAT] == 1)
            return true;
    return false;
}

bool SubDisp_AllSaveLoad::seriesBusy() const {
    return t.Req_busy != 0 || (seriesRunning && seriesRunning());
}

void SubDisp_AllSaveLoad::setButtonsEnabled(bool enabled) {
    for (QPushButton *b : buttons)
        b->setEnabled(enabled);
}

void SubDisp_AllSaveLoad::save() {
    if (anyAutoTuning()) {
        Prompt::refusal(this, LoadResString(SettingFileText::ATSave));
        return;
    }
    const QString path = SettingFilePrompts::askSavePath(this);
    if (path.isEmpty())
        return;
    // Channels that are not connected are saved too, with the values their rows hold.
    QVector<SettingBlock> blocks;
    blocks.reserve(kChannels);
    for (int ch = 0; ch < kChannels; ++ch)
        blocks.append(SettingBlock::fromRow(t.Para_data[ch]));
    SettingFilePrompts::write(this, path, blocks);
}

void SubDisp_AllSaveLoad::load() {
    if (anyAutoTuning()) {
        Prompt::refusal(this, LoadResString(kATLoadText));
        return;
    }
    if (!SettingFilePrompts::confirmLoad(this, seriesBusy(), kOvertypeText))
        return;

    setButtonsEnabled(false);
    QVector<SettingBlock> blocks;
    const QString path = SettingFilePrompts::askOpenPath(this);
    if (!path.isEmpty() && readFile(path, blocks) && !SettingFilePrompts::refuseWhileBusy(this, seriesBusy()))
        handOver(blocks);
    nextName->clear();
    loadingLabel->hide();
    setButtonsEnabled(true);
}

bool SubDisp_AllSaveLoad::readFile(const QString &path, QVector<SettingBlock> &blocks) {
    // Read and checked whole before anything is stored. The values go to the controllers as
    // they are (a block saved while its channel was off-line holds zeros): their replies are
    // the check.
    SettingFileContents file = SettingFile::read(path, SettingFile::kAllChannelBlocks);
    if (file.unreadable()) {
        Prompt::refusal(this, file.problem);
        return false;
    }
    if (!AllChFile_chk(file.size)) {
        Prompt::refusal(this, LoadResString(kNotAllFileText));
        return false;
    }
    if (!file.ok()) {
        SettingFilePrompts::refuse(this, kNotAllFileText, file.problem);
        return false;
    }
    blocks = std::move(file.blocks);
    return true;
}

void SubDisp_AllSaveLoad::handOver(const QVector<SettingBlock> &blocks) {
    Q_ASSERT(wait);
    if (!wait)
        return; // nothing could pace the series
    busy = true;
    loadingLabel->show();
    for (int ch = 0; ch < kChannels; ++ch) {
        nextName->setText(names.name(ch));
        // Once the mailbox is free, the row and the request's fields are written together,
        // with no events in between.
        const auto post = [&] {
            blocks.at(ch).toRow(t.Para_data[ch]);
            postSeriesWrite(t, kStateWriteAll, ch);
            ui.setStatusPanel(4, LoadResString(SettingFileText::Changing));
        };
        if (wait(ch, post) != ReqWait::Done)
            break; // the engine has told the operator which channel was not sent
    }
    busy = false;
}

} // namespace zdk
