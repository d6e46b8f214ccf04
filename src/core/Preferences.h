// The preferences of the monitor in the per-user settings store: the restore at start
// (regRead) and the save block at exit. Every value is text; numbers are signed decimal.
// A value that is missing, not a number or out of its control's range is replaced by its
// default and the restore goes on with the next value, so one bad value can neither stop
// the restore nor let the save block at exit overwrite good values with initial states.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace zdk {

struct SharedTables;
class SettingsStore;
class CoreUi;
class ChannelNames;

namespace pref {
// Value names and their defaults.
inline constexpr const char *Port = "Port";                 // "COM1"
inline constexpr const char *Speed = "Speed";               // "9600"
inline constexpr const char *TimeCount = "Time_Count";      // "2"
inline constexpr const char *SSTab1 = "SSTab1";             // "0"
inline constexpr const char *SSTab2 = "SSTab2";             // "0"
inline constexpr const char *Logtim = "Logtim";             // "9"
inline constexpr const char *Check1 = "Check1";             // "1"
inline constexpr const char *LogFilename = "Log_Filename";  // ""
inline constexpr const char *LogStart = "log_start";        // "0"
inline constexpr const char *Alm1color = "Alm1color";       // "255"
inline constexpr const char *Alm2color = "Alm2color";       // "255"
inline constexpr const char *Tab3name = "tab3name";         // "0"

inline constexpr const char *DefaultPort = "COM1";
inline constexpr const char *DefaultSpeed = "9600";
inline constexpr int DefaultTimeCount = 2;
inline constexpr int DefaultLogtim = 9;
inline constexpr int32_t DefaultAlarmColor = 255;

inline constexpr int MainTabs = 6;            // SSTab2 0..5
inline constexpr int OneChannelTabs = 2;      // SSTab1 0..1
inline constexpr int LoggingIntervals = 17;   // Logging_time 0..16

// The All-channels boxes Option_Check(i): item i + 10, no box for items 11 and 34.
inline constexpr std::array<int, 26> LogSettingIndexes = {0,  2,  3,  4,  5,  6,  7,  8,  9,
                                                          10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                          19, 20, 21, 22, 23, 25, 26, 27};

// "LogName 0" .. "LogName 94".
QString logName(int ch);
// "LogSetting i" and "LogSetting_data i".
QString logSetting(int index);
QString logSettingData(int index);

// A stored number: signed decimal text (blanks around it allowed) within [low, high];
// nothing otherwise.
std::optional<int> parseNumber(const QString &text, int low, int high);
} // namespace pref

class Preferences {
public:
    Preferences(SettingsStore &store, SharedTables &tables, CoreUi &ui, ChannelNames &names);

    // Restore at start, in this order: Port and Speed into the communication-conditions
    // dialog, SSTab1, SSTab2, Logtim, Check1, LogName 0..94, LogSetting / LogSetting_data,
    // Alm1color, Alm2color, Time_Count into Timeout_no, the channel names, tab3name. A store
    // whose file could not be read is told once (posted), and the defaults are restored.
    void regRead();

    // Save block at exit: Logtim, SSTab1, SSTab2, Log_Filename, Check1, LogName 0..94,
    // LogSetting / LogSetting_data, Alm1color, Alm2color, Time_Count; then the store is
    // written to disk. Empty, or the message that names the file and why it was not written.
    QString save();

    // Reads a number; the default when it is missing, not a number or outside [low, high].
    int readNumber(const QString &name, int defaultValue, int low, int high) const;

private:
    SettingsStore &store;
    SharedTables &t;
    CoreUi &ui;
    ChannelNames &names;
};

} // namespace zdk
