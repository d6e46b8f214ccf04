// The printer choice (modal): the installed printers in a name box (editable, with a drop-down
// list of their names), the current printer preselected. Its result is Prn_index: the index
// of the chosen printer in the list of installed printers, -1 when the name matches no
// printer (case counts), -2 when the operator cancelled. Closed any other way (close box,
// Escape) it leaves the value its loading set, the current printer's index, when that
// printer is in the list; without one (no printer installed, no default printer, a current
// name not in the list) closing counts as Cancel: -2. Enter is OK, on a focused key that key.
//
// With no printer installed it says "No printer is presently connected." at every showing
// (followed by the reason, where the print system refused the list for want of a login),
// leaves Prn_index as it was and offers an empty list; OK then gives -1.
//
// The printer list comes through a source (the system's by default) so tests can give one.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace zdk {

struct SharedTables;

// The installed printers (device names in the platform's order) and the current one.
struct PrinterList {
    QStringList names;
    QString current;
    bool loginRefused = false; // the print system refused the list for want of a login
};
using PrinterSource = std::function<PrinterList()>;

class prnselect : public QDialog {
    Q_OBJECT
public:
    // Runs the loading steps (captions, Prn_index of the current printer, the list).
    explicit prnselect(SharedTables &tables, PrinterSource source = {}, QWidget *parent = nullptr);

    // The index of the first printer whose name equals name exactly; -1 when none does.
    static int prnFindIndex(const QString &name, const QStringList &printers);
    // The system's printers (Qt Print Support) with its default printer as the current one,
    // asked as boundedSource() asks.
    static PrinterSource systemPrinters();
    // Asks question off the window's thread (PrintSystem); a print system that does not answer
    // within the wait gives no printer.
    static PrinterSource boundedSource(PrinterSource question);

    // The menu command's loop (one command to the print system, whose login serves every
    // showing): shows the dialog modally again and again until the operator
    // cancels (empty result) or chooses an installed printer (its name). A choice whose
    // index is not in the list (any more) ends quietly with an empty result.
    static QString choosePrinter(SharedTables &tables, PrinterSource source = {}, QWidget *parent = nullptr);

    void prnOK_Click();
    void prnCancel_Click();

    QComboBox *prnName() const { return nameBox; }
    QPushButton *prnOK() const { return okKey; }
    QPushButton *prnCancel() const { return cancelKey; }
    QLabel *Label1() const { return label; }
    const QStringList &printers() const { return list.names; }

public slots:
    void reject() override; // close box, Escape: Prn_index as loaded, or -2 without a current printer

private:
    void Form_Load();

    SharedTables &t;
    PrinterSource source;
    PrinterList list;
    bool currentFound = false; // loading found the current printer in the list
    QLabel *label = nullptr;
    QComboBox *nameBox = nullptr;
    QPushButton *okKey = nullptr;
    QPushButton *cancelKey = nullptr;
};

} // namespace zdk
