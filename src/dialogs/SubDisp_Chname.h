// The channel-name dialog (modal): the names of all 95 channels at once, each at most 12
// bytes as ChannelNames counts them (12 half-width or 6 full-width characters). A box whose
// text grows beyond 12 bytes (typed, pasted or set by program) is set back at once to the
// stored name of its channel; a stored name that is itself too long (written from outside) is
// shown cut to 12 bytes at a character boundary, so the rule comes to rest. OK stores every box
// as "Chname01".."Chname95" (an empty box stores an empty name) and re-reads the names into
// every window; Cancel, Escape and the close box store nothing and re-read the names.
// Enter in a box is OK. On a screen too small for the 25 rows of boxes the boxes scroll and
// the hint, OK and Cancel stay in sight.
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zdk {

class SettingsStore;
class ChannelNames;

class SubDisp_Chname : public QDialog {
    Q_OBJECT
public:
    SubDisp_Chname(SettingsStore &store, ChannelNames &names, QWidget *parent = nullptr);

    // The menu command's filling: every box gets its channel's stored name (default "Ch" +
    // the two-digit channel number).
    void fillFromStore();
    // fillFromStore, then shows the dialog modally; returns when it has closed.
    int openFromMenu();

    // The length rule for box index (0..94); runs on every change of its text.
    void ChName_Change(int index);
    void Command1_Click(); // OK
    void Command2_Click(); // Cancel

    QLineEdit *ChName(int index) const { return boxes.at(index); }
    QLabel *Label1(int index) const { return numbers.at(index); }
    QLabel *Label_channel(int index) const { return headers.at(index); }
    QPushButton *okButton() const { return okKey; }
    QPushButton *cancelButton() const { return cancelKey; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString storedName(int index) const;

    SettingsStore &store;
    ChannelNames &names;
    std::array<QLineEdit *, 95> boxes{};
    std::array<QLabel *, 95> numbers{};
    std::array<QLabel *, 5> headers{};
    QPushButton *okKey = nullptr;
    QPushButton *cancelKey = nullptr;
};

} // namespace zdk
