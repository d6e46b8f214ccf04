// The ten-key entry dialog shared by the numeric-entry dialogs of the monitor: the current
// value and range labels, the shown entry, the digit keys, the sign key, CE, OK and Cancel,
// and the keyboard rules of the shown entry. A member of the family says which bounds apply,
// whether the entry is in tenths and what happens to an accepted value.
//
// Keyboard of the shown entry: digits type, "-" negates without a range check, Enter is OK,
// Backspace and "." empty the whole entry, Escape cancels, any other key only refreshes the
// shown entry.
#pragma once

#include "EntryRegister.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zdk {

class TenKeyDialog : public QDialog {
    Q_OBJECT
public:
    explicit TenKeyDialog(QWidget *parent = nullptr);

    // Now_data and Limit_data, written by the opener (or the range routine) before showing.
    void setCurrentValueText(const QString &text);
    void setRangeText(const QString &text);
    QString currentValueText() const;
    QString rangeText() const;

    // Empties the register and the shown entry (the opener does this before each opening).
    void clearEntry();
    const EntryRegister &entryRegister() const { return reg; }
    QString shownEntry() const;

    // The controls, for the opener and for tests.
    QLineEdit *entryField() const { return shownField; }
    QPushButton *digitButton(int digit) const { return digits.at(digit); }
    QPushButton *signButton() const { return signKey; }
    QPushButton *clearButton() const { return clearKey; }
    QPushButton *okButton() const { return okKey; }
    QPushButton *cancelButton() const { return cancelKey; }

protected:
    struct Bounds {
        int low, high;
    };
    // The range the sign key checks the negated value against.
    virtual Bounds signBounds() const = 0;
    // The range OK accepts (inclusive, raw units).
    virtual Bounds okBounds() const = 0;
    // The entry is shown with one decimal.
    virtual bool inTenths() const = 0;
    // Setting_Disp sounds a beep after the "Check the input value." refusal.
    virtual bool beepAfterEmptyRefusal() const { return false; }
    // Takes an entry that passed the bounds. Returns true to close the dialog; false keeps
    // it open (the member has refused the value and said why).
    virtual bool acceptValue(int value) = 0;

    // Empties the entry and puts the focus on the shown entry (after a refusal).
    void refuseAndClear(int textId);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void digit(int d);
    void sign();
    void ok();
    void refresh();
    // The shown entry's key handler; code is the character code of the key.
    void keyPressed(int code);

    EntryRegister reg;
    QLabel *nowLabel = nullptr;
    QLabel *limitLabel = nullptr;
    QLineEdit *shownField = nullptr;
    std::array<QPushButton *, 10> digits{};
    QPushButton *signKey = nullptr;
    QPushButton *clearKey = nullptr;
    QPushButton *okKey = nullptr;
    QPushButton *cancelKey = nullptr;
};

} // namespace zdk
