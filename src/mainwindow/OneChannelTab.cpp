/*
 * Shows one channel chosen from a list, with its measured value, set point, output and the setting
 * pages of OneChannelInfo, and handles the three buttons that change it. Construction creates the
 * controls before applyCaptions runs. refresh first checks the channel's state flags and shows a
 * message in place of the frames if it is not connected or has a communication error; otherwise it
 * writes units, values, lamps and the open setting page. The buttons put the item they act on into
 * the shared tables, and each checks the auto-tuning or output setting before it starts a change.
 */
#include "OneChannelTab.h"

#include "CaptionTargets.h"
#include "Captions.h"
#include "CoreUi.h"
#include "InputRanges.h"
#include "MV_BerGraph.h"
#include "OneChannelInfo.h"
#include "Setting_Disp.h"
#include "SettingsStore.h"
#include "StringTable.h"
#include "SwitchToggle.h"
#include "TextCache.h"
#include "ValueText.h"
#include "ViewParts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zdk {

namespace {

constexpr int32_t kBlue = 0xFF0000;
constexpr int16_t kFullOutput = 1000; // 100.0 %
constexpr int kAreaWidth = 800;
constexpr int kAreaHeight = 566;
constexpr int kFrameTop = 42;
constexpr int kFrameWidth = 388;
constexpr int kFrameHeight = 190;

bool has(int16_t word, int bit) {
    return (word & bit) == bit;
}

// The size is added to the label's present one, so a second call would enlarge it again. The font
// must be sized in points, as pointSize returns -1 for one sized in pixels.
void enlarge(QLabel *l, int points) {
    QFont f = l->font();
    f.setPointSize(f.pointSize() + points);
    f.setBold(true);
    l->setFont(f);
}

} // namespace

const QString &OneChannelTab::outOfScaleText() {
    static const QString text = QStringLiteral("- - - - ");
    return text;
}

OneChannelTab::OneChannelTab(SharedTables &tables, TextCache &texts, SettingsStore &store, CoreUi &ui,
                             QWidget *parent)
    : QWidget(parent), t(tables), texts(texts), store(store), ui(ui),
      writePoster(mailboxWriteRequest(tables)) {
    setObjectName(QStringLiteral("OneChannelTab"));
    txCommError = LoadResString(451);
    units = UnitTexts::load();

    // Every control sits at a fixed place inside one area of fixed size.
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("OneChannelArea"));
    area->setFixedSize(kAreaWidth, kAreaHeight);
    buildChannelList(area);
    buildFrame1(area);
    buildFrame2(area);
    SSTab1 = new OneChannelInfo(tables, texts, area);
    SSTab1->setGeometry(8, kFrameTop + kFrameHeight + 8, 784,
                        kAreaHeight - (kFrameTop + kFrameHeight + 8) - 4);
    SSTab1->setVisible(true);
    // The unit labels on the setting pages are created by SSTab1; their pointers are kept here
    // too, so writeUnits can change them together with Label_CF[0]. SSTab1 therefore has to be
    // built first.
    for (int i = 1; i <= 9; ++i)
        Label_CF[i] = SSTab1->unitLabel(i);
    for (int i = 0; i < 2; ++i)
        Label_SVUP[i] = SSTab1->rateLabel(i);

    auto *column = new QVBoxLayout(this);
    column->addWidget(area, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch();

    // Has to come last, because it reads the pointers of controls made by the steps above.
    applyCaptions();
}

OneChannelTab::~OneChannelTab() = default;

void OneChannelTab::buildChannelList(QWidget *area) {
    Label15 = placedLabel(area, QStringLiteral("Label15"), {8, 10, 200, 22});
    tb3_CHName = placed<QComboBox>(area, QStringLiteral("tb3_CHName"), {212, 8, 220, 26});
    tb3_CHName->setEditable(false); // a list without free text
    tb3_CHName->setMaxVisibleItems(20);
    // currentIndexChanged also fires when code changes the index, so a restored channel runs
    // through tb3_CHName_Click and is stored again.
    connect(tb3_CHName, &QComboBox::currentIndexChanged, this, [this] { tb3_CHName_Click(); });

    // Both messages take the place of the frames, which are hidden while either shows.
    Label_notConnect = placedLabel(area, QStringLiteral("Label_notConnect"), {8, kFrameTop + 4, 560, 24});
    Label_notConnect->setVisible(false);
    Text_notConnect = valueBox(area, QStringLiteral("Text_notConnect"), {8, kFrameTop + 4, 220, 24}, kRed,
                               Qt::AlignLeft | Qt::AlignVCenter);
    Text_notConnect->setVisible(false);
}

void OneChannelTab::buildFrame1(QWidget *area) {
    Frame1 = placed<QGroupBox>(area, QStringLiteral("Frame1"), {8, kFrameTop, kFrameWidth, kFrameHeight});
    Label3[5] = placedLabel(Frame1, QStringLiteral("Label3_5"), {12, 30, 30, 36}, Qt::AlignCenter);
    Text_PV = valueBox(Frame1, QStringLiteral("Text_PV"), {46, 26, 170, 40}, kMagenta);
    enlarge(Text_PV, 8);
    Label3[6] = placedLabel(Frame1, QStringLiteral("Label3_6"), {12, 76, 30, 36}, Qt::AlignCenter);
    Text_SV = valueBox(Frame1, QStringLiteral("Text_SV"), {46, 72, 170, 40}, kDarkGreen);
    enlarge(Text_SV, 8);
    Label_CF[0] = placedLabel(Frame1, QStringLiteral("Label_CF_0"), {222, 34, 90, 24});
    Label_CF[0]->setText(QStringLiteral("*******"));
    Command_1channe_sv = placed<QPushButton>(Frame1, QStringLiteral("Command_1channe_sv"), {222, 74, 44, 38});
    Command_1channe_sv->setIcon(Command_1channe_sv->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(Command_1channe_sv, &QPushButton::clicked, this, [this] { Command_1channe_sv_Click(); });
    Label11 = placedLabel(Frame1, QStringLiteral("Label11"), {12, 120, 364, 22});
    Label12 = placedLabel(Frame1, QStringLiteral("Label12"), {12, 152, 124, 24});
    Lamp_up = placedLamp(Frame1, QStringLiteral("Lamp_up"), {138, 152, 36, 24});
    Label13 = placedLabel(Frame1, QStringLiteral("Label13"), {192, 152, 130, 24});
    Lamp_down = placedLamp(Frame1, QStringLiteral("Lamp_down"), {324, 152, 36, 24});
}

void OneChannelTab::buildFrame2(QWidget *area) {
    Frame2 = placed<QGroupBox>(area, QStringLiteral("Frame2"),
                               {8 + kFrameWidth + 8, kFrameTop, kFrameWidth, kFrameHeight});
    Label_mv = placedLabel(Frame2, QStringLiteral("Label_mv"), {12, 22, 364, 22});
    Text_MV0 = valueBox(Frame2, QStringLiteral("Text_MV_0"), {12, 52, 104, 34}, kBlue);
    enlarge(Text_MV0, 4);
    Label18 = placedLabel(Frame2, QStringLiteral("Label18"), {120, 58, 24, 24});
    MV_BerGraph1 = new MV_BerGraph(Frame2);
    MV_BerGraph1->setObjectName(QStringLiteral("MV_BerGraph1"));
    MV_BerGraph1->move(150, 44);
    MV_BerGraph1->setVisible(true);
    Label23 = placedLabel(Frame2, QStringLiteral("Label23"), {12, 114, 80, 24});
    Lamp_CONT0 = placedLamp(Frame2, QStringLiteral("Lamp_CONT_0"), {96, 114, 36, 24});
    Cmd_AT = placed<QPushButton>(Frame2, QStringLiteral("Cmd_AT"), {12, 148, 116, 28});
    connect(Cmd_AT, &QPushButton::clicked, this, [this] { Cmd_AT_Click(); });
    Lamp_AT = placedLamp(Frame2, QStringLiteral("Lamp_AT"), {132, 150, 36, 24});
    tb3_OUTOFF = placed<QPushButton>(Frame2, QStringLiteral("tb3_OUTOFF"), {186, 148, 150, 28});
    connect(tb3_OUTOFF, &QPushButton::clicked, this, [this] { tb3_OUTOFF_Click(); });
    Lamp_OUT = placedLamp(Frame2, QStringLiteral("Lamp_OUT"), {340, 150, 36, 24});
}

// The registry lives just for this call: it collects the controls by name, then apply is run for
// kMainDispWindow. Labels that depend on the channel, such as Label11 and the temperature units,
// are left out because refresh writes them.
void OneChannelTab::applyCaptions() {
    CaptionTargets targets;
    const std::pair<const char *, QObject *> single[] = {
        {"Label15", Label15},       {"Frame1", Frame1},
        {"Label12", Label12},       {"Label13", Label13},
        {"Frame2", Frame2},         {"Label_mv", Label_mv},
        {"tb3_OUTOFF", tb3_OUTOFF}, {"Label_notConnect", Label_notConnect},
        {"Cmd_AT", Cmd_AT},         {"Label18", Label18},
        {"Label23", Label23},
    };
    for (const auto &[name, target] : single)
        targets.add(QString::fromLatin1(name), target);
    targets.add(QStringLiteral("Label3"), 5, Label3[5]);
    targets.add(QStringLiteral("Label3"), 6, Label3[6]);
    SSTab1->registerCaptions(targets);
    targets.apply(kMainDispWindow);
}

// --- Channel list and the views' preferences ---

int OneChannelTab::shownChannel() const {
    // currentIndex is -1 when nothing is selected, so the value passes through ZeroClip before it
    // serves as a table index; qMin caps the upper end at the last channel.
    int16_t index = static_cast<int16_t>(tb3_CHName->currentIndex());
    return qMin(int(ZeroClip(index)), kChannels - 1);
}

void OneChannelTab::setChannelNames(const QStringList &names) {
    const int before = tb3_CHName->currentIndex();
    const int count = qMin(int(names.size()), kChannels);
    {
        // clear and addItems move the index to -1 and then 0; unblocked, the handler would store
        // that 0 as the remembered channel.
        const QSignalBlocker quiet(tb3_CHName);
        if (tb3_CHName->count() == count) {
            for (int i = 0; i < count; ++i) {
                if (tb3_CHName->itemText(i) != names.at(i))
                    tb3_CHName->setItemText(i, names.at(i));
            }
        } else {
            tb3_CHName->clear();
            tb3_CHName->addItems(names.mid(0, count));
            // An old index of 7 with 5 names left becomes -1. On the first fill it was -1 and
            // stays so, which leaves the choice to restoreTab3Name.
            tb3_CHName->setCurrentIndex(before < count ? before : -1);
        }
    }
    // The handler was blocked above and is called by hand here if the selection was lost; it then
    // finds -1 and keeps the stored value.
    if (tb3_CHName->currentIndex() != before)
        tb3_CHName_Click();
}

// An index outside the filled list is ignored, so setChannelNames has to run before this.
void OneChannelTab::restoreTab3Name(int ch) {
    if (ch >= 0 && ch < tb3_CHName->count())
        tb3_CHName->setCurrentIndex(ch); // tb3_CHName_Click runs when the index changes
}

int OneChannelTab::tab3Name() const {
    return tb3_CHName->currentIndex();
}

void OneChannelTab::restoreOneChannelTab(int page) {
    if (page >= 0 && page < SSTab1->count())
        SSTab1->setCurrentIndex(page);
}

int OneChannelTab::oneChannelTab() const {
    return SSTab1->currentIndex();
}

void OneChannelTab::tb3_CHName_Click() {
    const int index = tb3_CHName->currentIndex();
    if (index < 0)
        return; // an emptied list has nothing to remember
    store.set(QStringLiteral("tab3name"), QString::number(index));
}

// --- The refresh ---

void OneChannelTab::refresh() {
    const int ch = shownChannel();
    // This test comes first, so a channel that is also marked with a communication error shows as
    // not connected.
    if (t.NotConnect_flag[ch] == 1) {
        setShown(Frame1, false);
        setShown(Frame2, false);
        setShown(SSTab1, false);
        setShown(Label_notConnect, true);
        setShown(Text_notConnect, false);
        return;
    }
    if (t.CommErr_flag[ch] == 1) {
        setShown(Frame1, false);
        setShown(Frame2, false);
        setShown(SSTab1, false);
        setShown(Label_notConnect, false);
        setLabelText(Text_notConnect, txCommError);
        setShown(Text_notConnect, true);
        return;
    }
    setShown(Frame1, true);
    setShown(Frame2, true);
    setShown(SSTab1, true);
    setShown(Label_notConnect, false);
    setShown(Text_notConnect, false);

    writeUnits(ch);
    setLabelText(Label11, texts.text(ItemInput, ch)); // the range text of the input type

    const int16_t stat = t.Stat_data[ch];
    const bool over = has(stat, StatOverscale), under = has(stat, StatUnderscale);
    setLabelText(Text_PV, over || under ? outOfScaleText() : texts.text(ItemPV, ch));
    setLabelText(Text_SV, texts.text(ItemSV, ch));
    Lamp_up->setFill(over ? kRed : kWhite);
    Lamp_down->setFill(under ? kRed : kWhite);

    writeOutput(ch);

    Lamp_CONT0->setFill(has(stat, StatOutputOn) ? kGreen : kWhite);
    Lamp_AT->setFill(t.Para_data[ch][ItemAT] == 1 ? kYellow : kWhite);
    // The setting has the reverse sense of ItemAT: 1 means the output is switched off, so the lamp
    // goes white at 1 and is green otherwise.
    Lamp_OUT->setFill(t.Para_data[ch][ItemComOut] == 1 ? kWhite : kGreen);

    Disp_SStab1(SSTab1->currentIndex(), ch);
}

void OneChannelTab::writeUnits(int ch) {
    const TemperatureUnit unit = temperatureUnit(t, ch);
    if (unit == TemperatureUnit::Unknown)
        return; // a type the monitor does not know leaves the units as they were
    const bool celsius = unit == TemperatureUnit::Celsius;
    for (QLabel *l : Label_CF)
        setLabelText(l, celsius ? units.degC : units.degF);
    for (QLabel *l : Label_SVUP)
        setLabelText(l, celsius ? units.rateC : units.rateF);
}

void OneChannelTab::writeOutput(int ch) {
    // The simulated output goes into the shared table before the text and the bar graph are
    // updated below. With a set point of 300, a PV of 250 gives 1000, which is 100.0 %, and a PV
    // of 300 gives 0.
    if (t.Demo_flag != 0) {
        // Demonstration: full output while the PV is below the SV, none at or above it or
        // with the output switched off.
        const bool off = t.Para_data[ch][ItemComOut] == 1;
        const bool reached = t.PV_data[ch] >= t.Para_data[ch][ItemSV];
        t.MV_data[ch] = off || reached ? 0 : kFullOutput;
    }
    setLabelText(Text_MV0, texts.text(ItemMV, ch));
    if (MV_BerGraph1->barColor() != kBlue)
        MV_BerGraph1->setMvColor(QVariant(qint32(kBlue)));
    if (MV_BerGraph1->MvValue() != t.MV_data[ch])
        MV_BerGraph1->setMvValue(t.MV_data[ch]);
}

void OneChannelTab::Disp_SStab1(int tab, int ch) {
    SSTab1->fill(tab, ch);
}

// --- Handlers ---

void OneChannelTab::Command_1channe_sv_Click() {
    ui.beep();
    const int ch = shownChannel();
    t.Set_ch = static_cast<int16_t>(ch);
    if (t.Para_data[ch][ItemAT] == 1)
        return; // no setting change while the channel auto-tunes
    // Limit_set takes no channel or item argument, so both are put into the shared tables before
    // the call.
    t.Set_item = ItemSV;
    // The current value the dialog shows is the SV of the channel being changed, also when
    // the channel was chosen after the last refresh.
    Limit_set(t, ui, texts.text(ItemSV, ch));
    // Without a dialog source, or if it returns null, the click ends here; Set_ch and Set_item
    // keep their new values.
    Setting_Disp *dialog = entryDialog ? entryDialog() : nullptr;
    if (!dialog)
        return;
    dialog->clearEntry();
    dialog->exec();
}

// Together with tb3_OUTOFF_Click this keeps two states apart: tuning cannot be switched on here
// while the output is off, and the output cannot be switched there while tuning runs. Tuning that
// is already running can be stopped with the same button, as long as the output is on.
void OneChannelTab::Cmd_AT_Click() {
    const int ch = shownChannel();
    if (t.Para_data[ch][ItemComOut] == 1)
        return; // no auto-tuning with the control output switched off
    toggle(ch, ItemAT);
}

void OneChannelTab::tb3_OUTOFF_Click() {
    const int ch = shownChannel();
    if (t.Para_data[ch][ItemAT] == 1)
        return; // the output stays as it is while the channel auto-tunes
    toggle(ch, ItemComOut);
}

// Set_item is recorded in the shared tables, while the channel goes to toggleSwitch as an argument
// and Set_ch is not written here.
void OneChannelTab::toggle(int ch, int item) {
    t.Set_item = static_cast<int16_t>(item);
    toggleSwitch(t, ch, item, writePoster);
}

// An empty poster restores the mailbox default that the constructor installs, so toggle does not
// depend on a poster having been set.
void OneChannelTab::setWritePoster(WriteRequest poster) {
    writePoster = poster ? std::move(poster) : mailboxWriteRequest(t);
}

} // namespace zdk
