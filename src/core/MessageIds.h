// Text IDs of the monitor's own messages in the string tables (resources/strings_en.txt and
// resources/strings_ja.txt). The IDs below 900 are the system's long-standing texts and never
// change; the monitor's own messages take IDs from 900 on, one ID per message. A new message
// takes the next free ID here and a row in both tables (the string-table tests list every ID).
//
// Texts keep their %1, %2 ... placeholders in both languages (filled with QString::arg()).
// No table text holds a line break: where a message shows a path or a reason on lines of its
// own, the code adds them after the text.
#pragma once

namespace zdk::MsgId {

// --- Access code (start-up read) ---
inline constexpr int AccessCodeInvalid = 900; // %1 the file
inline constexpr int AccessCodeMissing = 901; // %1 the places looked at

// --- Setting values sent channel by channel ---
inline constexpr int SeriesReplaced = 902;   // %1 channel number, two digits
inline constexpr int SeriesNotRunning = 903; // %1 channel number, two digits
inline constexpr int SeriesNotStarted = 904; // the series cannot start: no communication
inline constexpr int SeriesBusy = 905;       // another series is still running

// --- Setting files ---
// 907, 908, 910, 911 and 921..923 are no longer used (the controllers' replies check the
// values of a loaded file; FileCannotBeRead tells every file that cannot be read). Their rows
// stay in the tables so that no ID is given out twice.
inline constexpr int FileNotComplete = 906;    // All-channels tab: the file was refused
inline constexpr int FileNotWritten = 909;     // followed by the path and the reason
inline constexpr int QuoteNotClosed = 912;     // %1 line
inline constexpr int TextAfterQuote = 913;     // %1 line
inline constexpr int ValueMissing = 914;       // %1 line
inline constexpr int NotWholeNumber = 915;     // %1 line, %2 the field
inline constexpr int OutsideSixteenBits = 916; // %1 line, %2 the field
inline constexpr int FileEmpty = 917;
inline constexpr int FileEndsEarly = 918;    // %1 line, %2 values read, %3 values expected
inline constexpr int MoreThanOneBlock = 919; // %1 line, %2 block count (1)
inline constexpr int MoreThanBlocks = 920;   // %1 line, %2 block count (more than 1)

// --- Help ---
inline constexpr int HelpNotInstalled = 924; // %1 the help file's name
inline constexpr int HelpNotOpened = 925;    // %1 the help file's path

// --- Gauges and chart ---
inline constexpr int GridsAboveLimit = 926;
inline constexpr int DecimalsAboveLimit = 927;
inline constexpr int WarningTitle = 928;
inline constexpr int ChartNotSaved = 929;  // followed by the reason
inline constexpr int ChartFileShort = 930; // %1 the file, %2 its full size in bytes
inline constexpr int ChartSettingsOutOfRange = 931;

// --- Files read from outside, preferences ---
inline constexpr int FileCannotBeRead = 940;    // %1 the file, %2 the reason
inline constexpr int NotRegularFile = 941;      // a reason: a folder, FIFO or device
inline constexpr int FileLargerThan = 942;      // a reason: %1 the largest size in bytes
inline constexpr int PreferencesNotRead = 943;  // %1 the file, %2 the reason
inline constexpr int PreferencesNotSaved = 944; // %1 the file, %2 the reason

// --- Files the monitor writes ---
inline constexpr int NotRegularTarget = 950;   // reason: a folder, FIFO or device where a file is written
inline constexpr int NotCutBack = 951;         // %1 the system's reason
inline constexpr int NotPutBack = 952;         // %1 the system's reason
inline constexpr int EarlierContentKept = 953; // %1 the file that keeps it (after 952)

// --- Printing ---
inline constexpr int PrintFailed = 975;        // followed by the printer and the reason
inline constexpr int PrintNotAccepted = 976;   // reason: the printer or its queue refused the job
inline constexpr int PrintNotSent = 977;       // reason: the document could not be sent
inline constexpr int PrintNoPicture = 978;     // reason: the window gave no picture
inline constexpr int PrintNoAnswer = 979;      // reason: the print system did not answer in time
inline constexpr int PrintNoPassword = 980;    // reason: refused for want of a login the print system asked for
inline constexpr int PrintLoginText = 981;     // the password dialog: %1 the print system's host
inline constexpr int PrintLoginUser = 982;     // the password dialog: the user name's label
inline constexpr int PrintLoginPassword = 983; // the password dialog: the password's label

// --- Port set-up at start: the splash's line and the communication dialog's reason ---
inline constexpr int SearchingLine = 985;        // %1 the port
inline constexpr int NoInstrumentAnswered = 986; // %1 the port
inline constexpr int NoPositiveAnswer = 987;     // %1 the port
inline constexpr int PortNotOpened = 988;        // %1 the port, %2 the reason
inline constexpr int PortAccessRefused = 989;    // %1 the port, %2 the system's reason
inline constexpr int PortNoSuchDevice = 990;
inline constexpr int PortNotSerialDevice = 991;
inline constexpr int LineLostAtStart = 992; // %1 the port: lost during the start-up read

inline constexpr int First = 900;
inline constexpr int Last = 992;

} // namespace zdk::MsgId
