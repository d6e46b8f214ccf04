// A stand-in for the windows that records what the core asks of them, in order, and
// answers message boxes with a chosen result. It also keeps the control states that the
// save block reads back, so a save after a restore returns what was restored.
#pragma once

#include "CoreUi.h"
#include "SharedData.h"

#include <QMap>
#include <QStringList>
#include <array>

// Takes the place of the windows in core tests. Most requests add a line to calls, with the method
// or control name first and the arguments after bars, so a test can check the order across
// different kinds of request. The restore methods also store their value in a field, and the query
// methods near the end return those fields; that pair lets a restore be followed by a save. Tests
// may set the fields directly to play the operator's part.
class RecordingUi : public zdk::CoreUi {
public:
    QStringList calls;                       // one line per call, in order
    // Keyed by row number: writing a row again replaces it, and a row never written has no entry.
    // Grid writes do not appear in calls.
    QMap<int, QStringList> grid;             // history grid rows
    QStringList posted;                      // postMessage texts
    QStringList names;                       // last list handed to channelNamesChanged
    zdk::MsgResult answer = zdk::MsgResult::Yes;

    // Control states.
    int oneChannel = 0, mainTabNo = 0, logInterval = 9, tab3 = -1;
    bool continueBox = true;
    // No method here writes this; savenameText() returns what the test has put in.
    QString savename;
    std::array<bool, zdk::kChannels> logBoxes{};
    std::array<bool, 28> optionBoxes{};
    std::array<qint32, 2> samples{{255, 255}};
    bool hasColorWindow = true;

    // The array starts out all false, so the boxes are ticked here; the option boxes stay
    // unticked.
    RecordingUi() { logBoxes.fill(true); }

    zdk::MsgResult messageBox(const QString &text, const QString &title, zdk::MsgButtons buttons,
                              zdk::MsgIcon icon) override {
        // Buttons and icon are logged as their enum numbers, so a test's expected line must use
        // the same numbers.
        calls << QStringLiteral("messageBox|%1|%2|%3|%4")
                     .arg(text, title)
                     .arg(int(buttons))
                     .arg(int(icon));
        // A box with only an Ok button has one possible result; answer applies to the other button
        // sets.
        return buttons == zdk::MsgButtons::Ok ? zdk::MsgResult::Ok : answer;
    }
    void beep() override { calls << QStringLiteral("beep"); }
    void postMessage(const QString &text, const QString &title) override {
        posted << text;
        calls << QStringLiteral("postMessage|%1|%2").arg(text, title);
    }
    void setStatusPanel(int panel, const QString &text) override {
        calls << QStringLiteral("setStatusPanel|%1|%2").arg(panel).arg(text);
    }
    void splashShow() override { calls << QStringLiteral("splashShow"); }
    void chartLoadSettings() override { calls << QStringLiteral("chartLoadSettings"); }
    void commDialogSetPort(const QString &port) override { calls << QStringLiteral("port|") + port; }
    void commDialogSetSpeed(const QString &speed) override { calls << QStringLiteral("speed|") + speed; }
    void historyGridSetRow(int row, const QStringList &cells) override { grid[row] = cells; }
    // The log line carries no names; a test reads the latest list from the field.
    void channelNamesChanged(const QStringList &list) override {
        names = list;
        calls << QStringLiteral("channelNamesChanged");
    }

    void restoreOneChannelTab(int page) override { oneChannel = page; calls << QStringLiteral("SSTab1|%1").arg(page); }
    void restoreMainTab(int tab) override { mainTabNo = tab; calls << QStringLiteral("SSTab2|%1").arg(tab); }
    void restoreLoggingInterval(int index) override {
        logInterval = index;
        calls << QStringLiteral("Logtim|%1").arg(index);
    }
    void restoreContinueSave(bool ticked) override {
        continueBox = ticked;
        calls << QStringLiteral("Check1|%1").arg(ticked);
    }
    // Changes the box without a line in calls, as the option boxes do. The index goes into the
    // array unchecked, so ch must be from 0 to kChannels - 1.
    void restoreLogCheck(int ch, bool ticked) override { logBoxes[ch] = ticked; }
    void restoreOptionCheck(int index, bool ticked) override { optionBoxes[index] = ticked; }
    void restoreTab3Name(int ch) override { tab3 = ch; calls << QStringLiteral("tab3name|%1").arg(ch); }
    // Only indexes 0 and 1 exist.
    void setAlarmColorSample(int index, qint32 color) override {
        samples[index] = color;
        calls << QStringLiteral("alarmSample|%1|%2").arg(index).arg(color);
    }

    int loggingInterval() override { return logInterval; }
    int oneChannelTab() override { return oneChannel; }
    int mainTab() override { return mainTabNo; }
    QString savenameText() override { return savename; }
    bool continueSave() override { return continueBox; }
    bool logCheck(int ch) override { return logBoxes[ch]; }
    bool alarmColorSample(int index, qint32 &color) override {
        // Plays the case without a colour window: the result is false and color keeps the value
        // the caller gave it.
        if (!hasColorWindow)
            return false;
        color = samples[index];
        return true;
    }
};
