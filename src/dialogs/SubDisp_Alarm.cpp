/*
 * Lets the operator pick two alarm colours, holding the choice in pending until OK copies it to
 * the shared tables and the settings store. Form_Load fills pending and the shared colours from
 * the store, and the loaded flag tells whether pending is current. The ways of closing clear that
 * flag, so the next access through ensureLoaded discards whatever was left unapplied. The samples
 * on screen are repainted whenever pending changes.
 */
#include "SubDisp_Alarm.h"

#include "BgrColor.h"
#include "DialogKeys.h"

#include "Preferences.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QCloseEvent>
#include <QColor>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <limits>

namespace zdk {

namespace {
constexpr int kCaptionText = 40;  // "Alarm color setting"
constexpr int kAlarm1Text = 41;   // "Alarm 1 color setting"
constexpr int kCombinedText = 43; // "Combined alarms color setting"
constexpr int kDefaultText = 44;  // "Return to default"
constexpr int kRevertText = 45;   // "Alarm color will revert to default. Is this OK? "
constexpr int kCancelText = 46;   // "Cancel"
constexpr qint32 kRed = pref::DefaultAlarmColor;
} // namespace

SubDisp_Alarm::SubDisp_Alarm(SharedTables &tables, SettingsStore &store_, QWidget *parent)
    : QDialog(parent), t(tables), store(store_) {
    setObjectName(QStringLiteral("SubDisp_Alarm"));
    setWindowTitle(LoadResString(kCaptionText));
    setModal(false);

    auto *grid = new QGridLayout(this);
    const std::array<int, 2> chooseTexts = {kAlarm1Text, kCombinedText};
    // Index 0 is alarm 1 and index 1 the combined alarms, in samples, chooseKeys and pending
    // alike; the lambda captures i by value to keep its row.
    for (int i = 0; i < 2; ++i) {
        samples[i] = new QLabel(this);
        samples[i]->setObjectName(QStringLiteral("Lbl_alm_%1").arg(i));
        // Without this the label would not paint the palette's Window colour that paintSample
        // sets.
        samples[i]->setAutoFillBackground(true);
        samples[i]->setFrameShape(QFrame::Box);
        samples[i]->setMinimumSize(48, 24);
        chooseKeys[i] = new QPushButton(LoadResString(chooseTexts[i]), this);
        chooseKeys[i]->setObjectName(QStringLiteral("Cmd_Alm_%1").arg(i));
        connect(chooseKeys[i], &QPushButton::clicked, this, [this, i] { Cmd_Alm_Click(i); });
        grid->addWidget(samples[i], i, 0);
        grid->addWidget(chooseKeys[i], i, 1);
    }
    defaultKey = new QPushButton(LoadResString(kDefaultText), this);
    defaultKey->setObjectName(QStringLiteral("Cmd_Def"));
    okKey = new QPushButton(QStringLiteral("OK"), this);
    okKey->setObjectName(QStringLiteral("Cmd_OK"));
    endKey = new QPushButton(LoadResString(kCancelText), this);
    endKey->setObjectName(QStringLiteral("Cmd_End"));
    DialogKeys::enterPressesFocusedKeyElseOk(*this, *okKey);
    connect(defaultKey, &QPushButton::clicked, this, &SubDisp_Alarm::Cmd_Def_Click);
    connect(okKey, &QPushButton::clicked, this, &SubDisp_Alarm::Cmd_OK_Click);
    connect(endKey, &QPushButton::clicked, this, &SubDisp_Alarm::Cmd_End_Click);
    grid->addWidget(defaultKey, 2, 0, 1, 2);
    grid->addWidget(okKey, 3, 0);
    grid->addWidget(endKey, 3, 1);

    // Comes last because it paints the samples, which must exist by then.
    Form_Load();
}

void SubDisp_Alarm::Form_Load() {
    const std::array<const char *, 2> valueNames = {pref::Alm1color, pref::Alm2color};
    for (int i = 0; i < 2; ++i) {
        // A missing value takes the default as text and goes through the same parsing as a stored
        // one: "65280" gives green (&H00FF00), while text that is no 32-bit number gives red.
        const QString text = store.get(QLatin1String(valueNames[i]), QString::number(kRed));
        // The store is written only by this system; anything unreadable falls back to red.
        pending[i] =
            pref::parseNumber(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())
                .value_or(kRed);
        paintSample(i);
    }
    // Loading also resets the shared colours to the stored ones, so reopening the window after a
    // Cancel changes nothing that OK had applied.
    t.Alm1_color = pending[0];
    t.Alm2_color = pending[1];
    loaded = true;
}

void SubDisp_Alarm::ensureLoaded() {
    if (!loaded)
        Form_Load();
}

qint32 SubDisp_Alarm::sample(int index) {
    ensureLoaded();
    return pending.at(index);
}

void SubDisp_Alarm::setSample(int index, qint32 color) {
    // Loading has to come first: a Form_Load run later would overwrite the new colour with the
    // stored one.
    ensureLoaded();
    pending.at(index) = color;
    paintSample(index);
}

void SubDisp_Alarm::paintSample(int index) {
    // Works on a copy of the palette, so the label changes only once setPalette hands it back.
    QPalette palette = samples[index]->palette();
    palette.setColor(QPalette::Window, colorFromBgr(pending[index]));
    samples[index]->setPalette(palette);
}

void SubDisp_Alarm::openFromMenu() {
    // If the window is already open, its pending choices are kept; after a close they are read
    // afresh from the store.
    ensureLoaded();
    show();
    raise();
    activateWindow();
}

void SubDisp_Alarm::Cmd_Alm_Click(int index) {
    // The dialog opens on the applied colour of that kind, not on the pending sample.
    const qint32 applied = index == 0 ? t.Alm1_color : t.Alm2_color;
    // No colour returned means the pending sample stays as it was.
    if (const std::optional<QColor> chosen = Prompt::color(this, colorFromBgr(applied)))
        setSample(index, bgrFromColor(*chosen));
}

// Resets just the two samples; the shared colours and the store keep their values until OK, so
// Cancel still undoes this.
void SubDisp_Alarm::Cmd_Def_Click() {
    const MsgResult answer = Prompt::message(this, LoadResString(kRevertText), LoadResString(kCaptionText),
                                             MsgButtons::OkCancel, MsgIcon::Question);
    if (answer != MsgResult::Ok)
        return;
    setSample(0, kRed);
    setSample(1, kRed);
}

void SubDisp_Alarm::Cmd_OK_Click() {
    // Guards against applying pending values left over from a closed window.
    ensureLoaded();
    t.Alm1_color = pending[0];
    t.Alm2_color = pending[1];
    // Stored as signed decimal, the form Form_Load parses, so the next load gives back the same
    // two colours.
    store.set(QLatin1String(pref::Alm1color), QString::number(pending[0]));
    store.set(QLatin1String(pref::Alm2color), QString::number(pending[1]));
    unload();
}

void SubDisp_Alarm::Cmd_End_Click() {
    unload();
}

// Escape arrives here; the base version would hide the window but leave loaded set, and the
// abandoned choice would survive.
void SubDisp_Alarm::reject() {
    unload();
}

// pending is not cleared: with loaded false, the next ensureLoaded replaces it before use.
void SubDisp_Alarm::unload() {
    loaded = false;
    hide();
}

// Closing by the window's own close box also has to drop the pending choice, so the flag is
// cleared before the base class handles the event.
void SubDisp_Alarm::closeEvent(QCloseEvent *event) {
    loaded = false;
    QDialog::closeEvent(event);
}

} // namespace zdk
