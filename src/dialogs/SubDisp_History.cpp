/*
 * Shows the alarm history as a table whose columns are described by a text format. The constructor
 * parses that format, sets headers and widths, and puts an item in each cell, which setRow and
 * cell then use without a null check. Entries come from the shared Hist_data, either one row at a
 * time through setRow or as a whole through fillFromHistory. Callers count rows from 1, the table
 * from 0, and setRow and cell do the conversion.
 */
#include "SubDisp_History.h"

#include "SharedData.h"
#include "StringTable.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zdk {

namespace {
constexpr int kCaptionText = 520;  // "Alarm history"
constexpr int kFormatFirst = 521;  // "<Date         |<Time           |"
constexpr int kFormatSecond = 522; // "<Channel          |<Contents"
constexpr int kFormatBlanks = 88;  // widen the message column
constexpr int kEraseText = 779;    // "Erase"
constexpr int kExitText = 767;     // "Exit"
constexpr int kCellPadding = 12;   // pixels around a column's caption
} // namespace

// The blanks follow the last "|" of the joined texts, so they belong to the last caption and widen
// that column alone.
QString SubDisp_History::formatString() {
    return LoadResString(kFormatFirst) + LoadResString(kFormatSecond) +
           QString(kFormatBlanks, QLatin1Char(' '));
}

// Splits at "|" and keeps blanks in the captions, since they set the column widths. For example
// "<Date |>Time|" splits into "<Date ", ">Time" and an empty part; the last is dropped, leaving
// "Date " aligned left and "Time" aligned right. An empty format gives no columns.
QVector<SubDisp_History::Column> SubDisp_History::parseFormat(const QString &format) {
    QVector<Column> columns;
    const QStringList parts = format.split(QLatin1Char('|'));
    for (const QString &part : parts) {
        // A part without a mark keeps its whole text and is aligned left. An empty part between
        // two bars still makes a column, so later columns keep their places.
        Column c{part, Qt::AlignLeft | Qt::AlignVCenter};
        if (!part.isEmpty()) {
            const QChar mark = part.at(0);
            if (mark == QLatin1Char('<') || mark == QLatin1Char('^') || mark == QLatin1Char('>')) {
                c.caption = part.mid(1);
                if (mark == QLatin1Char('^'))
                    c.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
                else if (mark == QLatin1Char('>'))
                    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
            }
        }
        columns.append(c);
    }
    // A format that ends with "|" leaves an empty last part, which is no column.
    if (!columns.isEmpty() && parts.constLast().isEmpty())
        columns.removeLast();
    return columns;
}

SubDisp_History::SubDisp_History(SharedTables &tables, QWidget *parent) : QDialog(parent), t(tables) {
    setObjectName(QStringLiteral("SubDisp_History"));
    setWindowTitle(LoadResString(kCaptionText));
    setModal(false);

    grid = new QTableWidget(kGridRows, kColumns, this);
    grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);

    const QVector<Column> columns = parseFormat(formatString());
    const QFontMetrics metrics(grid->font());
    // The table has kColumns columns whatever the format says: missing ones get an empty
    // left-aligned header, surplus ones are ignored.
    for (int c = 0; c < kColumns; ++c) {
        const Column col =
            c < columns.size() ? columns.at(c) : Column{QString(), Qt::AlignLeft | Qt::AlignVCenter};
        // The header shows the caption without its blanks, while the width below is measured with
        // them.
        auto *header = new QTableWidgetItem(col.caption.trimmed());
        header->setTextAlignment(col.alignment);
        grid->setHorizontalHeaderItem(c, header);
        grid->setColumnWidth(c, metrics.horizontalAdvance(col.caption) + kCellPadding);
    }
    for (int r = 0; r < kGridRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // QTableWidget creates no items itself, and item() returns null for a cell that was
            // never set. Filling each cell here is what lets setRow and cell dereference the
            // result.
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(c < columns.size() ? columns.at(c).alignment
                                                      : Qt::AlignLeft | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }

    eraseKey = new QPushButton(LoadResString(kEraseText), this);
    eraseKey->setObjectName(QStringLiteral("Command1_1"));
    exitKey = new QPushButton(LoadResString(kExitText), this);
    exitKey->setObjectName(QStringLiteral("Command1_2"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter could press Erase by
    // accident.
    for (QPushButton *key : {eraseKey, exitKey})
        key->setAutoDefault(false);
    connect(eraseKey, &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(exitKey, &QPushButton::clicked, this, [this] { Command1_Click(2); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(eraseKey);
    keys->addWidget(exitKey);
    layout->addLayout(keys);

    int width = 0;
    for (int c = 0; c < kColumns; ++c)
        width += grid->columnWidth(c);
    // The 40 extra pixels leave room beyond the columns, and the width stops at 1000: columns of
    // 900 give 940, columns of 1200 give 1000 and the table scrolls.
    resize(qMin(width + 40, 1000), 420);
}

// Row 1 goes to table row 0. A list shorter than four cells blanks the remaining columns, so an
// empty list clears the row.
void SubDisp_History::setRow(int row, const QStringList &cells) {
    if (row < 1 || row > kGridRows)
        return;
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < kColumns; ++c) {
        const QString text = cells.value(c);
        grid->item(row - 1, c)->setText(text);
        // A column as wide as its caption, and wider where an entry needs it (a date, a long
        // channel name): nothing it shows is cut off.
        const int needed = metrics.horizontalAdvance(text) + kCellPadding;
        // Columns only grow here; blanking a row later does not narrow them again.
        if (needed > grid->columnWidth(c))
            grid->setColumnWidth(c, needed);
    }
}

QString SubDisp_History::cell(int row, int column) const {
    if (row < 1 || row > kGridRows || column < 0 || column >= kColumns)
        return {};
    return grid->item(row - 1, column)->text();
}

void SubDisp_History::fillFromHistory() {
    for (int r = 1; r <= kHistRows; ++r) {
        const HistLine &line = t.Hist_data[r];
        setRow(r, {line.Date, line.Time, line.Channel, line.Contents});
    }
}

// Showing a window that is already open does not bring it forward, hence the raise and activate.
void SubDisp_History::openFromMenu() {
    fillFromHistory();
    show();
    raise();
    activateWindow();
}

void SubDisp_History::Command1_Click(int index) {
    if (index == 2) {
        hide();
        return;
    }
    if (index != 1)
        return;
    t.Hist_row = 1;
    for (int r = 1; r <= kHistRows; ++r) {
        // The shared entry is cleared along with the grid row; otherwise the next openFromMenu
        // would fill the old entries in again.
        t.Hist_data[r] = HistLine{};
        setRow(r, {});
    }
}

} // namespace zdk
