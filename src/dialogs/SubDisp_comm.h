// The communication-conditions dialog (modal). Shown after an address search that found no
// instrument, over the splash window: the operator chooses port, speed and reply time-out,
// may start in demonstration mode, or shuts the program down.
//
// Ways out:
//  - OK: the next retry searches again with the chosen conditions, which are stored
//    (Port, Speed, Time_Count) and put into the shared state (Timeout_no, Demo_flag).
//  - Shut down: tells the operator the program ends; the caller then ends it at once,
//    saving nothing.
//  - The close box or Escape: the edits are dropped and the next retry searches again with
//    the conditions in force. The start-up never waits over the splash for good.
//  Enter presses the focused key; anywhere else in the dialog it is OK.
//
// The opener may put one line at the top saying why the dialog opened (setNotice).
//
// Creating the dialog sets Timeout_no from the stored Time_Count (2 when missing or outside
// 1..14) and leaves the demonstration box unticked; the port and speed boxes are filled by
// the opener (setPort, setSpeed).
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zdk {

struct SharedTables;
class SettingsStore;

class SubDisp_comm : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Confirmed, Closed, ShutDown };

    SubDisp_comm(SharedTables &tables, SettingsStore &store, QWidget *parent = nullptr);

    void setPort(const QString &port);
    void setSpeed(const QString &speed);
    // The line at the top saying why the dialog opened; hidden while empty.
    void setNotice(const QString &text);
    QString notice() const;
    QString port() const;
    QString speed() const;

    // Shows the dialog modally and tells how it was left. It opens centred on `over` (the
    // splash window) when that is on show, else on the screen, and whole on the screen: its
    // owner, the main window, is still hidden then.
    Outcome run(const QWidget *over = nullptr);
    // How the last showing was left (Closed until a button was pressed).
    Outcome outcome() const { return result; }

    QComboBox *portBox() const { return portCombo; }
    QComboBox *speedBox() const { return rateCombo; }
    QComboBox *timeoutBox() const { return timeoutCombo; }
    QCheckBox *demoBox() const { return demoCheck; }
    QPushButton *okButton() const { return okKey; }
    QPushButton *shutDownButton() const { return shutDownKey; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();
    void shutDown();

    SharedTables &t;
    SettingsStore &store;
    Outcome result = Outcome::Closed;
    QPointer<const QWidget> centreOn;
    QLabel *noticeLabel = nullptr;
    QComboBox *portCombo = nullptr;
    QComboBox *rateCombo = nullptr;
    QComboBox *timeoutCombo = nullptr;
    QCheckBox *demoCheck = nullptr;
    QPushButton *okKey = nullptr;
    QPushButton *shutDownKey = nullptr;
};

} // namespace zdk
