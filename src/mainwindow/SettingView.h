// Tab 2 of the main window, the Setting display: one setting item (Select_Command) for one
// group of up to 20 channels (Option1), one row per channel with its name, its value of the
// item, a reason text when the item cannot be changed for the channel, and the control that
// changes it. The rows show one of three frame pairs by the item's kind (numeric, selection,
// switch); Frame_sub1 holds rows 0..9 and Frame_sub2 rows 10..19.
#pragma once

#include "SettingRow.h"
#include "SharedData.h"

#include <QStringList>
#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QRadioButton;

namespace zdk {

class CaptionTargets;
class TextCache;

class SettingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 20;
    static constexpr int kGroups = 5;
    enum Kind { Numeric = 0, Selection = 1, Switch = 2 };
    static Kind kindOf(int item);

    SettingView(SharedTables &tables, TextCache &texts, const QStringList &names, QWidget *parent = nullptr);

    void registerCaptions(CaptionTargets &targets);
    // After the item list is filled: selects entry 0, which runs Select_Command_Click.
    void selectFirstItem();

    // Index of the first selected group button; -1 when none is.
    int selectedGroup() const;

    void Option1_Click();
    void Select_Command_Click();
    // Tab-2 section of the refresh.
    void refresh();
    // Row names of the group shown.
    void namesChanged() { setRowNames(); }

    QComboBox *selectCommand() const { return Select_Command; }
    QRadioButton *option1(int g) const { return groups[g]; }
    QGroupBox *frameMain() const { return Frame_main; }
    QWidget *frameSub1(int kind) const { return sub1[kind]; }
    QWidget *frameSub2(int kind) const { return sub2[kind]; }
    const SettingRow &row(int r) const { return rows[r]; }

signals:
    // The row's buttons, for the change handlers (row 0..19).
    void changeClicked(int row);  // Command_change
    void change2Clicked(int row); // Command_change2
    void atClicked(int row);      // Command_AT
    void outClicked(int row);     // Command_OUT

private:
    void setRowNames();
    void refreshRow(int r, int ch, int item);

    SharedTables &t;
    TextCache &texts;
    const QStringList &names;
    QString txCommError, txAutoTuning, txNoAlarm, txNoLoopBreak, txUnsettable;
    QComboBox *Select_Command = nullptr;
    QGroupBox *Frame7 = nullptr;
    std::array<QRadioButton *, kGroups> groups{};
    QGroupBox *Frame_main = nullptr;
    std::array<QWidget *, 3> sub1{}, sub2{};
    std::array<SettingRow, kRows> rows;
    int group = 0; // the group of the last refresh
};

} // namespace zdk
