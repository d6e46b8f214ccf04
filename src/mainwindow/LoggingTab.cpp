/*
 * Runs the data logging tab, from the channel boxes and the file choice to the timed records.
 * Start checks the channels, the point limit and the file, writes the header block and a first
 * record, and only then starts Timer1. That timer's active state is what isLogging reports, so it
 * alone decides whether a run is on. Each tick that finds a record due appends it through
 * writeRecord, and a failed write is reported without ending the run. The LogStart preference
 * follows the run: "1" once it has started, "0" after a stop, a cancelled choice or a failed
 * start.
 */
#include "LoggingTab.h"

#include "CaptionTargets.h"
#include "Captions.h"
#include "ChannelNames.h"
#include "LiteralText.h"
#include "LogFile.h"
#include "Preferences.h"
#include "ProgramFolder.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "StringTable.h"
#include "ValueText.h"
#include "WidgetWrites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zdk {

namespace {
constexpr int kStandbyText = 18;
constexpr int kLoggingText = 19;
constexpr int kNewFileText = 508;
constexpr int kOverwriteQuestion = 516;
constexpr int kCannotWriteText = 555;
constexpr int kNoChannelText = 621;
constexpr int kPointLimitBase = 589; // 590 .. 598: more than 10 x k channels at k seconds
constexpr int kPointLimitSteps = 9;
// This is only how often the clock is asked; whether a record is due is decided by clock.tick(),
// so a due time is noticed shortly after it passes.
constexpr int kClockMs = 200;
constexpr int kCountdownMs = 1000;
constexpr int kBoxColumns = 5;
// Rounds up so that a partly filled last column still has room: 12 channels in 5 columns would
// need (12 + 4) / 5 = 3 rows.
constexpr int kBoxRows = (kChannels + kBoxColumns - 1) / kBoxColumns;

// The bytes run blue, green, red: C0 blue with full green and red gives a pale yellow.
constexpr int32_t kBrowseYellow = 0xC0FFFF;

// The auto-fill flag is needed as well as the palette: without it a plain child label leaves its
// background to the parent and the colour would not show.
void paintBackground(QWidget *w, QPalette::ColorRole role, int32_t bgr) {
    QPalette p = w->palette();
    p.setColor(role, colorFromBgr(bgr));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The parent owns the new widget, so the pointers kept as members are never deleted here.
template <typename W> W *named(QWidget *parent, const QString &name) {
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}
template <typename W> W *named(QWidget *parent, const char *name) {
    return named<W>(parent, QString::fromLatin1(name));
}
} // namespace

LoggingTab::LoggingTab(const SharedTables &tables, SettingsStore &settings, QWidget *parent)
    : QWidget(parent), t(tables), store(settings), panelText(LoadResString(kStandbyText)) {
    // The controls must exist before the captions are applied, because registerCaptions hands out
    // their pointers.
    build();
    CaptionTargets own;
    registerCaptions(own);
    own.apply(kMainDispWindow);

    Timer1.setInterval(kClockMs);
    Timer2.setInterval(kCountdownMs);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(&Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    for (int i = 0; i < 3; ++i)
        connect(buttons[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    // Connected after build() has ticked the box, so that first tick does not write to the
    // settings store.
    connect(continueBox, &QCheckBox::toggled, this, [this] { Check1_Click(); });
}

LoggingTab::~LoggingTab() = default;

void LoggingTab::build() {
    auto *column = new QVBoxLayout(this);
    Label10 = named<QLabel>(this, "Label10");
    Label57 = named<QLabel>(this, "Label57");
    column->addWidget(Label10);
    column->addWidget(Label57);

    frame = named<QGroupBox>(this, "Frame_logging");
    auto *inside = new QVBoxLayout(frame);
    auto *intervalRow = new QHBoxLayout;
    Label61 = named<QLabel>(frame, "Label61_1");
    intervalBox = named<QComboBox>(frame, "Logging_time");
    intervalBox->setEditable(true);
    // Typed text is allowed but never becomes a list entry; loggingInterval tells the two apart.
    intervalBox->setInsertPolicy(QComboBox::NoInsert);
    intervalBox->setMinimumContentsLength(8);
    intervalRow->addWidget(Label61);
    intervalRow->addWidget(intervalBox);
    intervalRow->addStretch(1);
    inside->addLayout(intervalRow);

    auto *grid = new QGridLayout;
    for (int ch = 0; ch < kChannels; ++ch) {
        logBoxes[ch] = named<QCheckBox>(frame, QStringLiteral("log_Check1_%1").arg(ch));
        logBoxes[ch]->setText(ChannelNames::defaultName(ch));
        // Channels run down a column before they move to the next: with 4 rows, channel 9 would
        // stand in row 1 of column 2, both counted from 0.
        grid->addWidget(logBoxes[ch], ch % kBoxRows, ch / kBoxRows);
    }
    inside->addLayout(grid);

    continueBox = named<QCheckBox>(frame, "Check1");
    continueBox->setChecked(true);
    inside->addWidget(continueBox);

    Label1_80 = named<QLabel>(frame, "Label1_80");
    inside->addWidget(Label1_80);
    auto *fileRow = new QHBoxLayout;
    fileLabel = named<QLabel>(frame, "Savename_text");
    fileLabel->setFrameShape(QFrame::Panel);
    fileLabel->setFrameShadow(QFrame::Sunken);
    // A path is shown character for character, even when it contains something that looks like
    // markup.
    fileLabel->setTextFormat(Qt::PlainText);
    fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileLabel->setMinimumWidth(360);
    paintBackground(fileLabel, QPalette::Window, kWhite);
    buttons[Browse] = named<QPushButton>(frame, "Command1_2");
    paintBackground(buttons[Browse], QPalette::Button, kBrowseYellow);
    fileRow->addWidget(fileLabel, 1);
    fileRow->addWidget(buttons[Browse]);
    inside->addLayout(fileRow);

    Line30 = named<QFrame>(frame, "Line30");
    Line30->setFrameShape(QFrame::HLine);
    Line30->setFrameShadow(QFrame::Sunken);
    inside->addWidget(Line30);
    column->addWidget(frame);

    auto *runRow = new QHBoxLayout;
    // Start and Stop belong to the tab and not to the frame, so disabling the frame during a run
    // leaves Stop usable while Browse is locked with the other settings.
    buttons[Start] = named<QPushButton>(this, "Command1_0");
    buttons[Stop] = named<QPushButton>(this, "Command1_1");
    runRow->addWidget(buttons[Start]);
    runRow->addWidget(buttons[Stop]);
    runRow->addStretch(1);
    column->addLayout(runRow);
    column->addStretch(1);
}

void LoggingTab::registerCaptions(CaptionTargets &targets) {
    targets.add(QStringLiteral("Label10"), Label10);
    targets.add(QStringLiteral("Label57"), Label57);
    targets.add(QStringLiteral("Label61"), 1, Label61);
    targets.add(QStringLiteral("Label1"), 80, Label1_80);
    targets.add(QStringLiteral("Check1"), continueBox);
    targets.add(QStringLiteral("Logging_time"), intervalBox);
    for (int i = 0; i < 3; ++i)
        targets.add(QStringLiteral("Command1"), i, buttons[i]);
}

void LoggingTab::setProgramFolder(const QString &path) {
    folder = path;
}

// The zdk:: prefix reaches the free function; without it the name would mean this method, and the
// call would never end.
QString LoggingTab::programFolder() const {
    return folder.isEmpty() ? zdk::programFolder() : folder;
}

// A list shorter than the number of channels leaves the remaining boxes with their default names.
// The headings of a file do not come from these captions; startLogging reads them from the store.
void LoggingTab::setChannelNames(const QStringList &names) {
    for (int ch = 0; ch < kChannels; ++ch)
        logBoxes[ch]->setText(
            literalCaption(ch < names.size() ? names.at(ch) : ChannelNames::defaultName(ch)));
}

// --- The core's members and the preferences ---

void LoggingTab::setLogCheck(int ch, bool enabled, bool ticked) {
    if (QCheckBox *box = log_Check1(ch)) {
        box->setEnabled(enabled);
        box->setChecked(ticked);
    }
}

void LoggingTab::setSavenameText(const QString &path) {
    fileLabel->setText(path);
}

QString LoggingTab::savenameText() const {
    return fileLabel->text();
}

// The name is built from the clock at each call, so calls in different seconds give different
// names.
QString LoggingTab::LogFile_name() const {
    return LogFile::defaultPath(programFolder(), clock.now());
}

void LoggingTab::restoreLoggingInterval(int index) {
    intervalBox->setCurrentIndex(index);
}

int LoggingTab::loggingInterval() const {
    // Qt also gives -1 when no entry is selected, so callers see one value for both cases.
    const int index = intervalBox->currentIndex();
    // Text typed into the box that is not the entry's own text: no entry is selected.
    if (index >= 0 && intervalBox->currentText() != intervalBox->itemText(index))
        return -1;
    return index;
}

void LoggingTab::restoreContinueSave(bool ticked) {
    continueBox->setChecked(ticked);
}

bool LoggingTab::continueSave() const {
    return continueBox->isChecked();
}

void LoggingTab::restoreLogCheck(int ch, bool ticked) {
    if (QCheckBox *box = log_Check1(ch))
        box->setChecked(ticked);
}

bool LoggingTab::logCheck(int ch) const {
    const QCheckBox *box = log_Check1(ch);
    return box && box->isChecked();
}

// --- Handlers ---

void LoggingTab::Command1_Click(int index) {
    // The folders are made before any of the three commands, so the file dialog can open in the
    // month folder and a default path has its folder.
    folderStep();
    switch (index) {
    case Start:
        startLogging();
        break;
    case Stop:
        stopLogging();
        break;
    case Browse:
        browse();
        break;
    default:
        break;
    }
}

void LoggingTab::Check1_Click() {
    const bool ticked = continueSave();
    store.set(QLatin1String(pref::Check1), ticked ? QStringLiteral("1") : QStringLiteral("0"));
    // Unticking leaves the stored file name as it was; only a tick replaces it with the name now
    // shown.
    if (ticked)
        store.set(QLatin1String(pref::LogFilename), fileLabel->text());
}

void LoggingTab::Timer1_Timer() {
    // A tick that arrives while another is still being handled is dropped, and so is a direct call
    // when no run is on.
    if (inTick || !Timer1.isActive())
        return;
    inTick = true;
    if (const std::optional<QDateTime> due = clock.tick()) {
        // Starting a running timer restarts it, so the countdown's first step comes a full second
        // after this record fell due.
        Timer2.start();
        // The record carries the time the clock returned for it, not a second reading taken while
        // writing.
        const FileWriteResult written = writeRecord(*due);
        if (written.ok)
            failureReported = false;
        else
            reportWriteFailure(written);
    }
    inTick = false;
}

void LoggingTab::Timer2_Timer() {
    if (!clock.countdown())
        Timer2.stop();
}

QDateTime LoggingTab::LogTime_set() {
    const int index = loggingInterval();
    if (LogClock::intervalSeconds(index) == 0) {
        intervalBox->setCurrentIndex(0);
        // The edit text is set too, so the box shows the first entry whatever was typed before.
        intervalBox->setEditText(intervalBox->itemText(0));
    }
    return clock.LogTime_set(index);
}

// --- Start, Stop, Browse ---

// Makes Logging/<yyyy>/<mm> under the program folder. A folder that cannot be made does not
// stop the command: a file that then cannot be written says so when it is written.
void LoggingTab::folderStep() {
    LogFile::makeFolders(programFolder(), clock.now().date());
}

void LoggingTab::startLogging() {
    // A run keeps its file, columns and interval to its end: a second Start changes nothing.
    if (isLogging())
        return;
    // A ticked channel without a connection gets no column, and if no channel remains the start is
    // refused.
    QList<int> logged;
    for (int ch = 0; ch < kChannels; ++ch)
        if (logBoxes[ch]->isChecked() && t.NotConnect_flag[ch] == 0)
            logged.append(ch);
    if (logged.isEmpty()) {
        message(kNoChannelText);
        return;
    }
    if (!withinPointLimit(int(logged.size())))
        return;
    if (!chooseFile()) {
        // The program ended while the question or the file dialog waited: the operator chose
        // nothing, and the run stays to be resumed (or asked about) at the next start.
        if (!Prompt::questionsEnded())
            cancelled();
        return;
    }

    // The column list is fixed here for the whole run, so each record keeps the order of the
    // header even if the boxes or connections change later.
    runColumns = logged;
    const QDateTime started = LogTime_set();
    QStringList names;
    for (int ch : runColumns)
        names << store.get(ChannelNames::valueName(ch), ChannelNames::defaultName(ch));
    const LogFile::Mode mode = continueSave() ? LogFile::Mode::Append : LogFile::Mode::Replace;
    // Replace applies to the header block alone. writeRecord always appends, otherwise each record
    // would wipe out what stands before it.
    FileWriteResult written = LogFile::write(logPath(), LogFile::headerBlock(names), mode);
    if (written.ok)
        written = writeRecord(started);
    if (!written.ok) {
        failedStart(written);
        return;
    }
    store.set(QLatin1String(pref::LogStart), QStringLiteral("1"));
    setStatus(kLoggingText);
    buttons[Start]->setEnabled(false);
    frame->setEnabled(false);
    // A new run reports its first failed record even if the run before ended with failures.
    failureReported = false;
    Timer1.start();
}

// The first k that can apply is index + 1. With index 1 and 25 channels, k = 1 is passed over and
// k = 2 refuses, since 25 > 20, with text 591. An index of -1 meets the limit of the first entry,
// and from index 9 on there is none.
bool LoggingTab::withinPointLimit(int count) {
    const int index = loggingInterval();
    for (int k = 1; k <= kPointLimitSteps; ++k) {
        if (index <= k - 1 && count > 10 * k) {
            message(kPointLimitBase + k);
            return false;
        }
    }
    return true;
}

// With continue ticked, a named file is kept without a question and an empty name takes the
// default path. Without it, a named file needs a Yes to the overwrite question; a No or an empty
// name leads to the file dialog.
bool LoggingTab::chooseFile() {
    const bool continued = continueSave();
    if (fileLabel->text().isEmpty()) {
        if (continued) {
            setSavenameText(LogFile_name());
            return true;
        }
    } else if (continued || Prompt::message(this, LoadResString(kOverwriteQuestion), {}, MsgButtons::YesNo,
                                            MsgIcon::Question) == MsgResult::Yes) {
        return true;
    }
    message(kNewFileText);
    return fileDialog();
}

bool LoggingTab::fileDialog() {
    FileQuery query;
    query.directory = LogFile::monthFolder(programFolder(), clock.now().date()) + QLatin1Char('/');
    query.fileName = LogFile_name();
    query.filter = QStringLiteral("*.csv");
    query.defaultSuffix = QStringLiteral("csv");
    // A new name must be possible, so the dialog is the one that accepts any name.
    const QString chosen = Prompt::saveFile(this, query);
    if (chosen.isEmpty())
        return false;
    setSavenameText(chosen);
    return true;
}

void LoggingTab::stopLogging() {
    // Stop in standby does nothing, so the stored LogStart keeps its value.
    if (!isLogging())
        return;
    toStandby();
    store.set(QLatin1String(pref::LogStart), QStringLiteral("0"));
}

void LoggingTab::browse() {
    // The file of a run stays the same for the whole run.
    if (isLogging())
        return;
    if (!fileDialog())
        cancelled();
}

// Leaves the settings store alone; the callers write LogStart themselves.
void LoggingTab::toStandby() {
    Timer1.stop();
    Timer2.stop();
    setStatus(kStandbyText);
    buttons[Start]->setEnabled(true);
    frame->setEnabled(true);
}

void LoggingTab::cancelled() {
    toStandby();
    store.set(QLatin1String(pref::LogStart), QStringLiteral("0"));
}

void LoggingTab::failedStart(const FileWriteResult &written) {
    // The tab is back in standby before the message box opens, so the state behind the box is
    // already settled.
    cancelled();
    Prompt::message(this, written.describe(LoadResString(kCannotWriteText)));
}

// --- Records ---

QString LoggingTab::logPath() const {
    // An absolute path passes through unchanged; a bare or relative name is taken from the program
    // folder, not from the current directory.
    return QDir(programFolder()).absoluteFilePath(fileLabel->text());
}

// One value per entry of runColumns, in the same order as the headings. A channel in communication
// error still adds an empty field, so the later columns do not shift.
FileWriteResult LoggingTab::writeRecord(const QDateTime &when) {
    QStringList values;
    for (int ch : runColumns)
        values << (t.CommErr_flag[ch] != 0 ? QString() : DispData_text(t, ItemPV, ch));
    return LogFile::write(logPath(), LogFile::recordLine(when, values), LogFile::Mode::Append);
}

// One message for a file that stays unwritable; the next one only after a record has been
// written again. The box is shown after the tick, never inside it.
void LoggingTab::reportWriteFailure(const FileWriteResult &written) {
    // Two cases stay quiet: the failure was already told, or its box is still open although a
    // record succeeded in between and cleared failureReported.
    const bool quiet = failureReported || failureBoxPending;
    failureReported = true;
    if (quiet)
        return;
    failureBoxPending = true;
    // The text is made now and copied into the queued call, because the result belongs to the
    // caller and is gone by then.
    const QString text = written.describe(LoadResString(kCannotWriteText));
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            Prompt::message(this, text);
            failureBoxPending = false;
        },
        Qt::QueuedConnection);
}

void LoggingTab::setStatus(int textId) {
    // The member is set before the signal goes out, so a receiver that reads statusText() sees the
    // new text.
    panelText = LoadResString(textId);
    emit statusTextChanged(panelText);
}

void LoggingTab::message(int textId) {
    Prompt::message(this, LoadResString(textId));
}

} // namespace zdk
