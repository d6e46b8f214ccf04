/*
 * Builds the login question and runs it modally for one answer. ask() creates the dialog on the
 * stack, waits in exec() and copies the two texts out before the destructor runs. PrintSystem::ask
 * passes the result to the thread whose print request is waiting for it.
 */
#include "PrintLogin.h"

#include "MessageIds.h"
#include "Prompt.h"
#include "StringTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zdk {

namespace {
constexpr int kCancelText = 46; // "Cancel"
} // namespace

PrintLogin::PrintLogin(const PrintLoginQuery &query, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintLogin"));
    setModal(true);
    setWindowTitle(Prompt::applicationTitle());

    textLabel = new QLabel(LoadResString(MsgId::PrintLoginText).arg(query.host), this);
    textLabel->setTextFormat(Qt::PlainText); // the host as the print system names it
    textLabel->setWordWrap(true);
    userBox = new QLineEdit(query.user, this);
    userBox->setObjectName(QStringLiteral("user"));
    passwordBox = new QLineEdit(this);
    passwordBox->setObjectName(QStringLiteral("password"));
    passwordBox->setEchoMode(QLineEdit::Password);

    // The dialog's own keys: Enter presses the focused key, and is OK anywhere else.
    auto *keys = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok = keys->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("OK"));
    cancel = keys->button(QDialogButtonBox::Cancel);
    // Set from the string table so that the key follows the program's language, not Qt's own
    // translation.
    cancel->setText(LoadResString(kCancelText));
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(keys, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(keys, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *fields = new QFormLayout;
    fields->addRow(LoadResString(MsgId::PrintLoginUser), userBox);
    fields->addRow(LoadResString(MsgId::PrintLoginPassword), passwordBox);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textLabel);
    layout->addLayout(fields);
    layout->addWidget(keys);

    // The user name is proposed: the password is what the operator types first.
    (query.user.isEmpty() ? userBox : passwordBox)->setFocus();
}

PrintLogin::~PrintLogin() {
    passwordBox->clear();
}

std::optional<PrintLoginAnswer> PrintLogin::ask(const PrintLoginQuery &query, QWidget *parent) {
    // Once the program is ending, no dialog is even built.
    if (Prompt::questionsEnded())
        return std::nullopt;
    PrintLogin dialog(query, parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Tested again because exec() runs its own event loop, in which the program's end may begin;
    // an OK then counts as no answer.
    if (!accepted || Prompt::questionsEnded())
        return std::nullopt;
    // Empty boxes still make an answer, unlike nullopt, after which PrintSystem gives no login for
    // the rest of the command. The QStrings stay intact when the destructor clears the box.
    return PrintLoginAnswer{dialog.user()->text(), dialog.password()->text()};
}

} // namespace zdk
