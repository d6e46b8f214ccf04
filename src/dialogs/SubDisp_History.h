// The alarm-history view (modeless): the in-memory alarm history in a four-column grid
// (date, time, channel name, message) with an Erase command.
//
// The grid MSFlexGrid1 stands for a grid with a fixed header row and data rows 1..101: the
// header is the table's horizontal header, grid row r is table row r - 1. Entries use rows
// 1..100 (row r shows Hist_data row r); row 101 only ever receives the blank row written
// after an entry in row 100. The columns come from the format string of string-table texts
// 521 and 522 plus 88 blanks ("<Date         |<Time           |<Channel ..."): "|" separates
// columns, "<" / "^" / ">" align left / centre / right, the rest is the caption, and each
// column is as wide as its caption with its blanks.
//
// One instance lives with the main window: the alarm history writes every entry into it
// (CoreUi::historyGridSetRow -> setRow) whether it is shown or not; the menu command refills
// rows 1..100 from Hist_data and shows it (openFromMenu). Exit and the close box hide it.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QVector>

class QPushButton;
class QTableWidget;

namespace zdk {

struct SharedTables;

class SubDisp_History : public QDialog {
    Q_OBJECT
public:
    static constexpr int kGridRows = 101; // data rows 1..101
    static constexpr int kColumns = 4;

    explicit SubDisp_History(SharedTables &tables, QWidget *parent = nullptr);

    // Writes grid row 1..101 (columns date, time, channel, message); other rows are ignored.
    void setRow(int row, const QStringList &cells);
    // The text of grid cell (row 1..101, column 0..3).
    QString cell(int row, int column) const;
    // Rows 1..100 from Hist_data.
    void fillFromHistory();
    // The menu command: fillFromHistory, then shows the view without making it modal.
    void openFromMenu();

    // 1 Erase: Hist_row := 1, rows 1..100 of the grid and of Hist_data emptied (the
    // alarm-history file is not touched); 2 Exit.
    void Command1_Click(int index);

    QTableWidget *MSFlexGrid1() const { return grid; }
    QPushButton *Command1(int index) const { return index == 1 ? eraseKey : exitKey; }

    // One column of a format string.
    struct Column {
        QString caption; // as written, blanks included
        Qt::Alignment alignment;
    };
    static QVector<Column> parseFormat(const QString &format);
    // Texts 521 + 522 + 88 blanks in the current language.
    static QString formatString();

private:
    SharedTables &t;
    QTableWidget *grid = nullptr;
    QPushButton *eraseKey = nullptr;
    QPushButton *exitKey = nullptr;
};

} // namespace zdk
