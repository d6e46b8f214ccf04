// The print system's question for a user name and password (a print server that takes jobs
// only from known users): a modal dialog on the window's thread with the print system's host,
// the user name (the login name proposed) and the password, never shown in the clear.
// OK hands both to the print system; Cancel, Escape or the close box give it none.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zdk {

struct PrintLoginQuery {
    QString host; // the print system's host, as the print system names it
    QString user; // the user name proposed
};

struct PrintLoginAnswer {
    QString user;
    QString password;
};

class PrintLogin : public QDialog {
    Q_OBJECT
public:
    explicit PrintLogin(const PrintLoginQuery &query, QWidget *parent = nullptr);
    ~PrintLogin() override;

    // Asks the operator (modal, over parent); nullopt when the operator gave no answer, or the
    // program is ending.
    static std::optional<PrintLoginAnswer> ask(const PrintLoginQuery &query, QWidget *parent = nullptr);

    QLabel *text() const { return textLabel; }
    QLineEdit *user() const { return userBox; }
    QLineEdit *password() const { return passwordBox; }
    QPushButton *okKey() const { return ok; }
    QPushButton *cancelKey() const { return cancel; }

private:
    QLabel *textLabel = nullptr;
    QLineEdit *userBox = nullptr;
    QLineEdit *passwordBox = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

} // namespace zdk
