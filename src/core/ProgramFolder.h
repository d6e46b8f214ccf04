// The program folder: the per-user data folder of the monitor, which holds the folders
// History, Logging and Setdata and the chart settings files:
// <XDG_DATA_HOME or ~/.local/share>/zdk480-monitor. Always an absolute path; XDG_DATA_HOME
// moves it (tests, the run script).
#pragma once

#include <QString>

namespace zdk {

// Name of the folder inside the user's data home; main() also uses it as the
// application name.
inline constexpr const char *kAppFolderName = "zdk480-monitor";

// Absolute path of the program folder, made when it is missing.
QString programFolder();

} // namespace zdk
