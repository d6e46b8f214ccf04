/*
 * Builds the lists that tie control names to texts: one kind by string-table ID, the other by
 * fixed wording. Small helpers append whole families of controls, and one builder per window puts
 * its list together. windowCaptions and windowFixedTexts build the lists for both windows at their
 * first call and then return references to the same lists, picked by window name. The windows
 * apply the entries in order, so list entries must be appended in ascending index.
 */
#include "Captions.h"

#include <initializer_list>

namespace zdk {

namespace {

using K = CaptionKind;

// Appends one entry per listed element, all showing the same text.
void addEach(QVector<CaptionEntry> &list, const QString &control, std::initializer_list<int> indexes, K kind,
             int textId) {
    for (int i : indexes)
        list.append({control, i, kind, textId});
}

// Appends elements first..first+ids.size()-1 of a family, showing the given texts in turn.
void addRun(QVector<CaptionEntry> &list, const QString &control, int first, K kind,
            std::initializer_list<int> textIds) {
    // Indexes are handed out without gaps, so a family with a missing element needs a second call
    // that starts behind the gap.
    int i = first;
    for (int id : textIds)
        list.append({control, i++, kind, id});
}

// A control name and index must match the window's control exactly; nothing here checks that the
// control exists.
QVector<CaptionEntry> buildMainDisp() {
    QVector<CaptionEntry> l;
    const QString self = kMainDispWindow.toString();
    l.append({self, -1, K::Caption, 1});

    // Menus.
    const std::pair<const char *, int> menus[] = {
        {"mnuFile", 3},  {"mnuEnd", 4},        {"mnuSetting", 5}, {"mnuCHname", 6},
        {"mnuUser", 7},  {"mnuSave", 8},       {"mnuSave_CH", 9}, {"mnuSave_ALL", 10},
        {"numhelp", 11}, {"numhelp2", 12},     {"numabout", 13},  {"numhyst", 15},
        {"mnupsel", 33}, {"mnuFilePrint", 34}, {"mnuColor", 47},  {"mnuTime", 48},
    };
    // The index -1 marks a single control, as opposed to element 0 of a family.
    for (const auto &[name, id] : menus)
        l.append({QString::fromLatin1(name), -1, K::Caption, id});

    // Setting-item list: the 28 setting items in item-code order (the window then selects entry 0).
    for (int i = 0; i < 28; ++i)
        l.append({QStringLiteral("Select_Command"), i, K::ListEntry, 101 + i});

    // The sixth tab, index 5, takes its text from 560, outside the run 300 to 304 of the others,
    // which is why the IDs are listed instead of counted.
    addRun(l, QStringLiteral("SSTab2"), 0, K::Tab, {300, 301, 302, 303, 304, 560});

    // Channel-group and display-choice buttons with their frames.
    l.append({QStringLiteral("Frame7"), -1, K::Caption, 51});
    addRun(l, QStringLiteral("Option1"), 0, K::Caption, {27, 28, 29, 30, 31});
    l.append({QStringLiteral("Frame6"), -1, K::Caption, 52});
    addRun(l, QStringLiteral("Option2"), 0, K::Caption, {23, 24, 25, 26});

    // One-channel view.
    const std::pair<const char *, int> oneChannel[] = {
        {"Label15", 305}, {"Frame1", 306},   {"Label12", 307},    {"Label13", 308},
        {"Frame2", 309},  {"Label_mv", 310}, {"tb3_OUTOFF", 313},
    };
    for (const auto &[name, id] : oneChannel)
        l.append({QString::fromLatin1(name), -1, K::Caption, id});
    // Text 322 serves twice: as the caption of the second tab here and as that of Frame_Other, so
    // a change of wording shows in both places.
    addRun(l, QStringLiteral("SSTab1"), 0, K::Tab, {321, 322});
    l.append({QStringLiteral("Label_notConnect"), -1, K::Caption, 329});

    // Alarm page.
    l.append({QStringLiteral("Frame_Alarm1"), -1, K::Caption, 323});
    // These labels reuse the setting-item names, where item n has text 101 + n: 107 is item 6, 119
    // is item 18 and 118 is item 17. The order is that of the labels, not of the item codes.
    addRun(l, QStringLiteral("Label_Alm1"), 0, K::Caption, {107, 119, 120, 124, 118});
    // The Label1 family is spread over several pages: element 0 is set here, 1 to 4 with the
    // other-information page and 80 with the logging tab.
    l.append({QStringLiteral("Label1"), 0, K::Caption, 374});
    l.append({QStringLiteral("Frame_LP"), -1, K::Caption, 326});
    addRun(l, QStringLiteral("Label_Alm_LP"), 0, K::Caption, {108, 109});
    l.append({QStringLiteral("Label_MIN"), -1, K::Caption, 371});

    // Other-information page (the Label_oth family has no element 5).
    l.append({QStringLiteral("Frame_Other"), -1, K::Caption, 322});
    addRun(l, QStringLiteral("Label_oth"), 0, K::Caption, {110, 103, 104, 105, 106});
    // Continues after the gap at 5: twelve texts fill elements 6 to 17, so element 6 shows 111 and
    // element 17 shows 128. Dropping an ID from the middle would shift every label after it.
    addRun(l, QStringLiteral("Label_oth"), 6, K::Caption,
           {111, 112, 113, 114, 115, 116, 117, 121, 122, 126, 127, 128});
    addEach(l, QStringLiteral("Label1"), {1, 2, 3, 4}, K::Caption, 374);
    // Both elements show the same text, hence addEach and not addRun.
    addEach(l, QStringLiteral("Label_SVUP"), {0, 1}, K::Caption, 375);

    // Setting display: the output switches of the 20 rows.
    for (int i = 0; i < 20; ++i)
        l.append({QStringLiteral("Command_OUT"), i, K::Caption, 313});

    // Logging interval list.
    for (int i = 0; i < 17; ++i)
        l.append({QStringLiteral("Logging_time"), i, K::ListEntry, 790 + i});

    // Logging tab.
    l.append({QStringLiteral("Label10"), -1, K::Caption, 550});
    l.append({QStringLiteral("Label57"), -1, K::Caption, 551});
    l.append({QStringLiteral("Label61"), 1, K::Caption, 552});
    l.append({QStringLiteral("Label1"), 80, K::Caption, 553});
    l.append({QStringLiteral("Check1"), -1, K::Caption, 554});

    // Panels are counted from 1, unlike tabs and list entries, so these are the second and third
    // panels.
    l.append({QStringLiteral("StatusBar1"), 2, K::Panel, 18});
    l.append({QStringLiteral("StatusBar1"), 3, K::Panel, 20});

    // The IDs skip from 331 to 334; the third button has index 2 all the same.
    addRun(l, QStringLiteral("Command1"), 0, K::Caption, {330, 331, 334});

    // All-channels tab: the item buttons carry the setting-item names (no elements 1 and 24:
    // auto-tuning and input type are not batch items).
    for (int i = 0; i <= 27; ++i) {
        // The index stays equal to the item code despite the two gaps: item 2 is element 2 with
        // text 103. The loop gives 26 entries, and texts 102 and 125 are not used for these
        // buttons.
        if (i != 1 && i != 24)
            l.append({QStringLiteral("Cmd_change2"), i, K::Caption, 101 + i});
    }
    addRun(l, QStringLiteral("Command2"), 0, K::Caption, {562, 563, 564});

    // Communication-error marks of the tiles and the two message boxes of the main display.
    for (int i = 0; i < 20; ++i)
        l.append({QStringLiteral("Label4"), i, K::Caption, 451});
    // Shows the same text 451 as the marks on the tiles, but as the contents of a text box, hence
    // the kind Text.
    l.append({QStringLiteral("Text_readmsg2"), -1, K::Text, 451});
    l.append({QStringLiteral("Text_readmsg3"), -1, K::Text, 452});
    return l;
}

// Control names are unique within one window only: Label1 here is not the Label1 family of the
// main window.
QVector<CaptionEntry> buildSplash() {
    return {
        {kSplashWindow.toString(), -1, K::Caption, 1},
        {QStringLiteral("Label1"), -1, K::Caption, 2},
        {QStringLiteral("Label3"), -1, K::Caption, 16},
    };
}

void addFixed(QVector<FixedCaption> &list, const QString &control, int first, int last, K kind,
              const QString &text) {
    // Both ends are included: 0 to 19 gives 20 entries, and 0 to 1 gives two. With first greater
    // than last nothing is added.
    for (int i = first; i <= last; ++i)
        list.append({control, i, kind, text});
}

QVector<FixedCaption> buildMainDispFixed() {
    QVector<FixedCaption> l;
    l.append({QStringLiteral("Cmd_AT"), -1, K::Caption, QStringLiteral("AT ON/OFF")});
    addFixed(l, QStringLiteral("Command_AT"), 0, 19, K::Caption, QStringLiteral("AT ON/OFF"));

    // Tile labels, 20 of each.
    const std::pair<const char *, const char *> tiles[] = {
        {"Label_PV", "PV"}, {"Label_SV", "SV"}, {"Label_at", "AT"},
        {"Label_A1", "A1"}, {"Label_LP", "LP"}, {"Label_SB", "SB"},
    };
    // Six names with 20 elements each give 120 entries, grouped by name and not by tile.
    for (const auto &[name, text] : tiles)
        addFixed(l, QString::fromLatin1(name), 0, 19, K::Caption, QString::fromLatin1(text));

    // Elements 5 and 6 are the ones of this family with a fixed text; the main window's other list
    // has no entry for Label3.
    l.append({QStringLiteral("Label3"), 5, K::Caption, QStringLiteral("PV")});
    l.append({QStringLiteral("Label3"), 6, K::Caption, QStringLiteral("SV")});
    l.append({QStringLiteral("Label18"), -1, K::Caption, QStringLiteral("%")});
    addFixed(l, QStringLiteral("Label21"), 0, 1, K::Caption, QStringLiteral("%"));
    l.append({QStringLiteral("Label23"), -1, K::Caption, QStringLiteral("Control")});

    l.append({QStringLiteral("Frame3"), -1, K::Caption, QStringLiteral("1 to 40")});
    l.append({QStringLiteral("Frame4"), -1, K::Caption, QStringLiteral("41 to 80")});
    l.append({QStringLiteral("Frame5"), -1, K::Caption, QStringLiteral("81 to 95")});

    // Pages 1..5 of the tile tab strip, as 0-based tabs.
    const char *const pages[] = {"1 to 20", "21 to 40", "41 to 60", "61 to 80", "81 to 95"};
    // The tab index is one less than the page number: index 4 is page 5, which holds the 15
    // channels 81 to 95 while the others hold 20.
    for (int i = 0; i < 5; ++i)
        l.append({QStringLiteral("TabStrip1"), i, K::Tab, QString::fromLatin1(pages[i])});

    // Reply time-out menu: element n is time-out choice n (Timeout_no).
    const char *const timeouts[] = {"100 msec(&Q)",  "200 msec(&W)",  "300 msec(&E)",  "400 msec(&R)",
                                    "500 msec(&T)",  "600 msec(&Y)",  "700 msec(&U)",  "800 msec(&I)",
                                    "900 msec(&O)",  "1000 msec(&P)", "1500 msec(&A)", "2000 msec(&S)",
                                    "3000 msec(&D)", "4000 msec(&F)"};
    // n starts at 1 and the array at 0, hence n - 1: element 11 shows "1500 msec(&A)". Element 0
    // gets no text here. The bound 14 must match the length of the array, or the loop reads past
    // its end. The letter after "&" is the menu shortcut.
    for (int n = 1; n <= 14; ++n)
        l.append({QStringLiteral("mnuTime1"), n, K::Caption, QString::fromLatin1(timeouts[n - 1])});

    for (const char *sep : {"numlin1", "numlin2", "numlin3"})
        l.append({QString::fromLatin1(sep), -1, K::Caption, QStringLiteral("-")});
    return l;
}

QVector<FixedCaption> buildSplashFixed() {
    return {
        {QStringLiteral("Label2"), -1, K::Caption, QStringLiteral("ZDK-480 Monitoring Software")},
        {QStringLiteral("Label4"), -1, K::Caption, QStringLiteral("QRA-ZDK07T")},
    };
}

// The list of the named window, or an empty one.
template <typename T>
const QVector<T> &forWindow(QStringView window, const QVector<T> &mainDisp, const QVector<T> &splash) {
    // Static because a reference to it is returned; a local list would be gone by the time the
    // caller reads it. An unknown window name thus gives an empty list, not an error.
    static const QVector<T> none;
    if (window == kMainDispWindow)
        return mainDisp;
    if (window == kSplashWindow)
        return splash;
    return none;
}

} // namespace

// The lists are built once, at the first call, and are not changed afterwards. They hold text IDs
// rather than texts, so they stay right when the language changes; the window has to look the
// texts up again.
const QVector<CaptionEntry> &windowCaptions(QStringView window) {
    static const QVector<CaptionEntry> mainDisp = buildMainDisp();
    static const QVector<CaptionEntry> splash = buildSplash();
    return forWindow(window, mainDisp, splash);
}

// Works like windowCaptions, but the entries carry the wording itself and need no string table.
const QVector<FixedCaption> &windowFixedTexts(QStringView window) {
    static const QVector<FixedCaption> mainDisp = buildMainDispFixed();
    static const QVector<FixedCaption> splash = buildSplashFixed();
    return forWindow(window, mainDisp, splash);
}

} // namespace zdk
