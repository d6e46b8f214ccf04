// Save, Load and Transmission of the All-channels tab (Command2 0, 1, 2).
#include "AllChannelsTab.h"

#include "ChannelNames.h"
#include "CoreUi.h"
#include "Engine.h"
#include "MessageIds.h"
#include "Prompt.h"
#include "SettingFile.h"
#include "SettingFilePrompts.h"
#include "SettingTransfer.h"
#include "SettingsStore.h"
#include "StringTable.h"
#include "WidgetWrites.h"

#include <QLabel>

namespace zdk {

namespace {
constexpr int kAutoTuningText = 227;     // "During auto-tuning"
constexpr int kChangingText = 453;       // "Data is being changed now."
constexpr int kATRefusalText = 503;      // transmission refused: a channel is auto-tuning
constexpr int kOvertypeAllText = 534;    // "All channels data will be overtyped. Is this OK?"
constexpr int kOvertypeDisplayText = 535; // "The data on this display will be overtyped. Is this OK?"
} // namespace

// --- Save ---

void AllChannelsTab::save() {
    Prompt::beep();
    const QString path = SettingFilePrompts::askSavePath(this);
    if (path.isEmpty())
        return;
    // All 28 values, ticked or not; the file is replaced only once it is complete.
    SettingFilePrompts::write(this, path, {SettingBlock::fromRow(t.Batch_data)});
}

// --- Load ---

void AllChannelsTab::load() {
    Prompt::beep();
    if (Prompt::message(this, LoadResString(kOvertypeDisplayText), {}, MsgButtons::YesNo, MsgIcon::Warning) !=
        MsgResult::Yes)
        return;
    const QString path = SettingFilePrompts::askOpenPath(this);
    if (path.isEmpty())
        return;
    // The first block of the file (an all-channel file gives its first channel). A file that
    // ends early or holds something else than whole 16-bit numbers changes nothing.
    const SettingFileContents file = SettingFile::read(path, 1, /*trailingAllowed=*/true);
    if (file.unreadable()) {
        Prompt::refusal(this, file.problem);
        return;
    }
    if (!file.ok()) {
        SettingFilePrompts::refuse(this, MsgId::FileNotComplete, path + QLatin1Char('\n') + file.problem);
        return;
    }
    // The values are shown at the next refresh; the ticks stay as they are.
    file.blocks.constFirst().toRow(t.Batch_data);
}

// --- Transmission ---

bool AllChannelsTab::isTarget(int ch) const { return t.NotConnect_flag[ch] == 0 && t.CommErr_flag[ch] == 0; }

bool AllChannelsTab::autoTuning(int ch) const { return t.Para_data[ch][ItemAT] == 1; }

void AllChannelsTab::copyBatch(int ch) {
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item) {
        if (item == ItemAT || item == ItemInput)
            continue;
        if (t.Option_Check_value[item - kFirstSetItem] == 1)
            t.Para_data[ch][item] = t.Batch_data[item];
    }
}

void AllChannelsTab::refuseAutoTuning(int ch) {
    const QString name = store.get(ChannelNames::valueName(ch), ChannelNames::defaultName(ch));
    setLabelText(messageLine, name + QLatin1Char(' ') + LoadResString(kAutoTuningText));
    const QPointer<QLabel> line(messageLine);
    Prompt::refusal(this, LoadResString(kATRefusalText));
    if (line)
        line->clear();
}

void AllChannelsTab::transmit() {
    // One series at a time: a second one would take the mailbox slot the first one waits on,
    // or start between two of its channels and hand its own over in turn with them.
    const auto busy = [this] {
        return SettingFilePrompts::refuseWhileBusy(this, sending || t.Req_busy != 0 ||
                                                             (seriesRunning && seriesRunning()));
    };
    if (busy())
        return;
    if (Prompt::message(this, LoadResString(kOvertypeAllText), {}, MsgButtons::YesNo, MsgIcon::Warning) !=
        MsgResult::Yes)
        return;
    if (busy()) // another window may have started a series while the question was open
        return;
    if (!seriesWait) {
        Prompt::refusal(this, LoadResString(MsgId::SeriesNotStarted));
        return;
    }

    // Refusal check: nothing is changed or sent while a channel that would take part is auto-tuning.
    for (int ch = 0; ch < kChannels; ++ch) {
        if (isTarget(ch) && autoTuning(ch)) {
            refuseAutoTuning(ch);
            return;
        }
    }

    // Series: one channel at a time. A channel's row takes the batch values right before it
    // is handed over, so a channel passed over keeps what its controller holds.
    const QPointer<AllChannelsTab> self(this);
    sending = true;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (!isTarget(ch))
            continue;
        if (autoTuning(ch)) { // auto-tuning started since the check: this channel only
            refuseAutoTuning(ch);
            if (!self)
                return;
            continue;
        }
        // Once the mailbox is free, the row and the request's fields are written together,
        // with no events in between.
        const ReqWait result = seriesWait(ch, [&] {
            copyBatch(ch);
            postSeriesWrite(t, kStateWriteTicked, ch);
            ui.setStatusPanel(4, LoadResString(kChangingText));
        });
        if (!self)
            return;
        if (result != ReqWait::Done)
            break; // the wait has told the operator which channel was not sent
    }
    sending = false;
    messageLine->clear();
}

} // namespace zdk
