// Which control of the main window and of the splash window shows which string-table text.
// The windows walk these lists in order when they load and apply each entry to the named
// control; the lists hold names and text IDs only, so the core stays free of widgets.
#pragma once

#include <QString>
#include <QStringView>
#include <QVector>

namespace zdk {

inline constexpr QStringView kMainDispWindow = u"MainDisp";
inline constexpr QStringView kSplashWindow = u"OpuningDisp";

// How an entry is applied to its control.
enum class CaptionKind {
    Caption,   // caption of a window, menu item, label, frame, button, check box
    Tab,       // caption of tab `index` (0-based) of a tab control or tab strip
    ListEntry, // entry `index` (0-based) added to a list, in ascending order of index
    Panel,     // text of status-bar panel `index` (1-based, as the panels are numbered)
    Text,      // contents of a text box
};

// One control, or one element of a family of like controls, and the text ID it shows.
struct CaptionEntry {
    QString control; // control name; the window's own caption uses the window's name
    int index;       // element of a family, tab, list position or panel; -1 for a single control
    CaptionKind kind;
    int textId;
};

// A text that keeps its design wording in every language.
struct FixedCaption {
    QString control;
    int index; // as in CaptionEntry
    CaptionKind kind;
    QString text;
};

// The texts a window's load handler sets from the string table, in the order it sets them.
// Empty for a window that has no such list here. Window names: kMainDispWindow, kSplashWindow.
const QVector<CaptionEntry> &windowCaptions(QStringView window);

// The fixed texts of a window (never translated, never changed by code).
const QVector<FixedCaption> &windowFixedTexts(QStringView window);

} // namespace zdk
