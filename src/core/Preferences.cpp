/*
 * Carries the operator's settings between the text store and the live program. regRead takes each
 * number through readNumber, which lets parseNumber check it, and hands the result to the user
 * interface or the shared tables. save collects the current state from the same two places and
 * ends by syncing the store. Both build the numbered names with the same helpers, so a value is
 * found again under the name it was written with. Port, Speed and tab3name are restored here but
 * not written by save.
 */
#include "Preferences.h"

#include "ChannelNames.h"
#include "CoreUi.h"
#include "MessageIds.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"

#include <limits>

namespace zdk {

namespace pref {

QString logName(int ch) { return QStringLiteral("LogName %1").arg(ch); }
QString logSetting(int index) { return QStringLiteral("LogSetting %1").arg(index); }
QString logSettingData(int index) { return QStringLiteral("LogSetting_data %1").arg(index); }

// The text is read into 64 bits, so a number beyond the int range is compared and refused instead
// of wrapping. With bounds 0 and 16, " 9 " gives 9, while "17", "4x" and an empty text give
// nothing.
std::optional<int> parseNumber(const QString &text, int low, int high) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return static_cast<int>(v);
}

} // namespace pref

namespace {
constexpr int kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int kInt16Max = std::numeric_limits<int16_t>::max();
constexpr int kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int kInt32Max = std::numeric_limits<int32_t>::max();

QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
QString number(qint64 v) { return QString::number(v); }
} // namespace

// The four references are kept, so the objects behind them must outlive this one.
Preferences::Preferences(SettingsStore &store, SharedTables &tables, CoreUi &ui, ChannelNames &names)
    : store(store), t(tables), ui(ui), names(names) {}

int Preferences::readNumber(const QString &name, int defaultValue, int low, int high) const {
    const QString text = store.get(name);
    // A null text takes the default at once; an empty one that is not null fails in parseNumber
    // and ends at the same default.
    if (text.isNull())
        return defaultValue;
    return pref::parseNumber(text, low, high).value_or(defaultValue);
}

void Preferences::regRead() {
    using namespace pref;
    const auto name = [](const char *n) { return QString::fromLatin1(n); };

    // A file that exists but cannot be read: said once; the defaults below take its place.
    if (!store.readProblem().isEmpty())
        ui.postMessage(LoadResString(MsgId::PreferencesNotRead).arg(store.fileName(), store.readProblem()));

    // Port and Speed are passed on as text, with no range check at this point.
    ui.commDialogSetPort(store.get(name(Port), name(DefaultPort)));
    ui.commDialogSetSpeed(store.get(name(Speed), name(DefaultSpeed)));
    // The upper bound is the count less one: with two tabs, 0 and 1 are accepted and a stored "2"
    // falls back to 0.
    ui.restoreOneChannelTab(readNumber(name(SSTab1), 0, 0, OneChannelTabs - 1));
    ui.restoreMainTab(readNumber(name(SSTab2), 0, 0, MainTabs - 1));
    ui.restoreLoggingInterval(readNumber(name(Logtim), DefaultLogtim, 0, LoggingIntervals - 1));
    ui.restoreContinueSave(readNumber(name(Check1), 1, 0, 1) == 1);

    for (int ch = 0; ch < kChannels; ++ch)
        ui.restoreLogCheck(ch, readNumber(logName(ch), 1, 0, 1) == 1);

    // The list leaves out 1 and 24, so this loop does not touch the table entries for those
    // indexes.
    for (int i : LogSettingIndexes) {
        const bool ticked = readNumber(logSetting(i), 0, 0, 1) == 1;
        t.Option_Check_value[i] = ticked ? 1 : 0;
        ui.restoreOptionCheck(i, ticked);
        // The 16-bit bounds keep the cast from changing a value: a stored "40000" gives 0, not
        // -25536.
        t.Batch_data[i + kFirstSetItem] =
            static_cast<int16_t>(readNumber(logSettingData(i), 0, kInt16Min, kInt16Max));
    }

    t.Alm1_color = readNumber(name(Alm1color), DefaultAlarmColor, kInt32Min, kInt32Max);
    ui.setAlarmColorSample(0, t.Alm1_color);
    t.Alm2_color = readNumber(name(Alm2color), DefaultAlarmColor, kInt32Min, kInt32Max);
    ui.setAlarmColorSample(1, t.Alm2_color);

    // Only the choices 1..14 have a time-out; anything else falls back to the default.
    t.Timeout_no = static_cast<int16_t>(readNumber(name(TimeCount), DefaultTimeCount, 1, 14));

    names.CHname_read();
    ui.restoreTab3Name(readNumber(name(Tab3name), 0, 0, kChannels - 1));
}

QString Preferences::save() {
    using namespace pref;
    const auto name = [](const char *n) { return QString::fromLatin1(n); };

    store.set(name(Logtim), number(ui.loggingInterval()));
    store.set(name(SSTab1), number(ui.oneChannelTab()));
    store.set(name(SSTab2), number(ui.mainTab()));
    // The logging file label is filled by the engine's start-up state (state 0, after the
    // port set-up, state 6): a session that ends before it keeps the stored name, which the
    // next start resumes logging into.
    if (t.Comm_state != 0 && t.Comm_state != 6)
        store.set(name(LogFilename), ui.savenameText());
    store.set(name(Check1), flagText(ui.continueSave()));
    for (int ch = 0; ch < kChannels; ++ch)
        store.set(logName(ch), flagText(ui.logCheck(ch)));
    for (int i : LogSettingIndexes) {
        // A table value other than 1 is stored as "0", so the flag read back is within 0..1.
        store.set(logSetting(i), flagText(t.Option_Check_value[i] == 1));
        store.set(logSettingData(i), number(t.Batch_data[i + kFirstSetItem]));
    }
    // Starts from the table's colour, which is what gets stored if the sample call leaves the
    // variable alone.
    qint32 color = t.Alm1_color;
    ui.alarmColorSample(0, color);
    store.set(name(Alm1color), number(color));
    // Loaded afresh, so that the first alarm's colour cannot carry over into the second.
    color = t.Alm2_color;
    ui.alarmColorSample(1, color);
    store.set(name(Alm2color), number(color));
    store.set(name(TimeCount), number(t.Timeout_no));
    // Comes after the last set, so that one sync covers the whole block.
    if (store.sync())
        return {};
    return LoadResString(MsgId::PreferencesNotSaved).arg(store.fileName(), store.writeProblem());
}

} // namespace zdk
