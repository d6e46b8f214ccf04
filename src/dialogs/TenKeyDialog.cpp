/*
 * Builds a modal keypad and turns button clicks and key presses into edits of one register. The
 * read-only field is a view of that register: digits and sign changes alter the register first,
 * then refresh() rewrites the text. An event filter on the field brings physical keys to the same
 * digit() and ok() that the buttons use. OK checks the value against bounds supplied by the
 * derived class, then lets that class take the value and decide whether the dialog closes.
 */
#include "TenKeyDialog.h"

#include "Prompt.h"
#include "StringTable.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zdk {

namespace {
constexpr int kCaptionText = 230;    // "Setting value change display"
constexpr int kCurrentText = 231;    // "Current setting value"
constexpr int kRangeText = 232;      // "Setting range"
constexpr int kCancelText = 46;      // "Cancel"
constexpr int kCheckInputText = 559; // "Check the input value."
constexpr int kOutOfRangeText = 229; // "Out of the setting range."

// Character codes, so that keyPressed() can handle them in one switch with '-' and '.'. Qt's own
// key constants have other values, so eventFilter() maps them to these.
constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;

QPushButton *keypadButton(const QString &caption, QWidget *parent) {
    auto *button = new QPushButton(caption, parent);
    // The focus stays on the shown entry, whose keyboard rules then keep working.
    button->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a QDialog are auto-default unless told otherwise; turned off, a keypad key
    // never becomes the button that Enter presses.
    button->setAutoDefault(false);
    button->setMinimumSize(48, 40);
    return button;
}
} // namespace

TenKeyDialog::TenKeyDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(LoadResString(kCaptionText));
    setModal(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(LoadResString(kCurrentText), this), 0, 0, 1, 2);
    nowLabel = new QLabel(this);
    nowLabel->setObjectName(QStringLiteral("Now_data"));
    grid->addWidget(nowLabel, 0, 2, 1, 2);
    grid->addWidget(new QLabel(LoadResString(kRangeText), this), 1, 0, 1, 2);
    limitLabel = new QLabel(this);
    limitLabel->setObjectName(QStringLiteral("Limit_data"));
    grid->addWidget(limitLabel, 1, 2, 1, 2);

    shownField = new QLineEdit(this);
    shownField->setObjectName(QStringLiteral("Disp_setdata"));
    shownField->setReadOnly(true);
    shownField->setAlignment(Qt::AlignRight);
    // The filter sees key presses before the field does, so typing works although the field is
    // read-only.
    shownField->installEventFilter(this);
    grid->addWidget(shownField, 2, 0, 1, 4);

    // 7 8 9 / 4 5 6 / 1 2 3 / 0 +/- CE
    for (int d = 0; d <= 9; ++d) {
        digits[d] = keypadButton(QString::number(d), this);
        digits[d]->setObjectName(QStringLiteral("Ten_key_%1").arg(d));
        // d is captured by value, so each key keeps its own digit after the loop has moved on.
        connect(digits[d], &QPushButton::clicked, this, [this, d] { digit(d); });
        // 0 needs its own cell because the formula would give it column -1. For the others, 7
        // gives row 5 - 6 / 3 = 3, column 0, and 3 gives row 5 - 2 / 3 = 5, column 2.
        if (d == 0)
            grid->addWidget(digits[d], 6, 0);
        else
            grid->addWidget(digits[d], 5 - (d - 1) / 3, (d - 1) % 3);
    }
    signKey = keypadButton(QStringLiteral("+/-"), this);
    signKey->setObjectName(QStringLiteral("Command1"));
    grid->addWidget(signKey, 6, 1);
    clearKey = keypadButton(QStringLiteral("CE"), this);
    clearKey->setObjectName(QStringLiteral("Command2"));
    grid->addWidget(clearKey, 6, 2);

    okKey = new QPushButton(QStringLiteral("OK"), this);
    okKey->setObjectName(QStringLiteral("Command3"));
    okKey->setAutoDefault(false);
    grid->addWidget(okKey, 3, 3, 2, 1);
    cancelKey = new QPushButton(LoadResString(kCancelText), this);
    cancelKey->setObjectName(QStringLiteral("Command4"));
    cancelKey->setAutoDefault(false);
    grid->addWidget(cancelKey, 5, 3, 2, 1);

    connect(signKey, &QPushButton::clicked, this, &TenKeyDialog::sign);
    connect(clearKey, &QPushButton::clicked, this, &TenKeyDialog::clearEntry);
    connect(okKey, &QPushButton::clicked, this, &TenKeyDialog::ok);
    connect(cancelKey, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(shownField, okKey);
    setTabOrder(okKey, cancelKey);
    shownField->setFocus();
}

void TenKeyDialog::setCurrentValueText(const QString &text) {
    nowLabel->setText(text);
}

void TenKeyDialog::setRangeText(const QString &text) {
    limitLabel->setText(text);
}

QString TenKeyDialog::currentValueText() const {
    return nowLabel->text();
}

QString TenKeyDialog::rangeText() const {
    return limitLabel->text();
}

QString TenKeyDialog::shownEntry() const {
    return shownField->text();
}

// Register and text are emptied together; if only the text were, the next digit would be appended
// to the old number.
void TenKeyDialog::clearEntry() {
    reg.clear();
    shownField->clear();
    shownField->setFocus();
}

void TenKeyDialog::refuseAndClear(int textId) {
    Prompt::refusal(this, LoadResString(textId));
    clearEntry();
}

void TenKeyDialog::refresh() {
    shownField->setText(reg.shownText(inTenths()));
}

void TenKeyDialog::digit(int d) {
    reg.appendDigit(d);
    refresh();
}

// Negates first and checks the result: with bounds 0 to 100, an entry of 25 becomes -25, is
// refused and the whole entry is emptied, not put back to 25.
void TenKeyDialog::sign() {
    reg.negate();
    const Bounds bounds = signBounds();
    const int value = reg.value();
    if (value > bounds.high || value < bounds.low) {
        refuseAndClear(kOutOfRangeText);
        return;
    }
    refresh();
}

void TenKeyDialog::ok() {
    // Emptiness is judged by the shown text, before the register's value is looked at.
    if (shownField->text().isEmpty()) {
        Prompt::refusal(this, LoadResString(kCheckInputText));
        if (beepAfterEmptyRefusal())
            Prompt::beep();
        shownField->setFocus();
        return;
    }
    const Bounds bounds = okBounds();
    const int value = reg.value();
    // Both ends are accepted: with bounds 0 to 500, 500 passes and 501 is refused.
    if (value > bounds.high || value < bounds.low) {
        refuseAndClear(kOutOfRangeText);
        return;
    }
    if (acceptValue(value))
        accept();
}

void TenKeyDialog::keyPressed(int code) {
    if (code >= '0' && code <= '9') {
        // Character code to digit: '7' is 55, less 48 for '0', gives 7.
        digit(code - '0');
        return;
    }
    switch (code) {
    case '-':
        reg.negate(); // no range check from the keyboard: OK checks the value
        refresh();
        break;
    case kKeyEnter:
        ok();
        break;
    case kKeyBackspace:
    case '.':
        // Unlike clearEntry(), this leaves the focus alone, since the key came through the shown
        // entry.
        reg.clear();
        shownField->clear();
        break;
    default:
        refresh();
        break;
    }
}

bool TenKeyDialog::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses of the shown entry are handled here; returning true below consumes the key,
    // false lets the field have it.
    if (watched != shownField || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts (copy), focus moves and Escape (Cancel) keep their usual meaning.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keyPressed(kKeyEnter);
        return true;
    case Qt::Key_Backspace:
        keyPressed(kKeyBackspace);
        return true;
    default:
        break;
    }
    if (key->text().isEmpty())
        return false; // a key without a character (arrows, Shift): no key press of the entry
    // The typed character is used, not the key, so digits from the main row and the numeric pad
    // arrive alike.
    keyPressed(key->text().at(0).unicode());
    return true;
}

} // namespace zdk
