// A modeless dialog that chooses the value of one selection item among named options: one
// frame of option buttons per item, of which one is shown at a time. The option's index is
// the item's raw value.
//
// openFor() binds the dialog to the item (and channel) it is opened for: OK acts on that item
// and channel, whatever the current setting operation holds by the time OK is pressed.
// The dialog deletes itself when it closes (OK, Cancel or the close box): the opener keeps a
// QPointer and creates it again for the next opening.
#pragma once

#include <QDialog>
#include <QList>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zdk {

struct SharedTables;

class SelectDialog : public QDialog {
    Q_OBJECT
public:
    // The item's frame, or nullptr when the dialog has none for it.
    QGroupBox *frame(int item) const;
    QRadioButton *option(int item, int index) const;
    // The index of the selected option of the item's frame among the options shown, or -1.
    int selectedOption(int item) const;
    QPushButton *okButton() const { return okKey; }
    QPushButton *cancelButton() const { return cancelKey; }

    int boundItem() const { return item; }
    int boundChannel() const { return ch; }

protected:
    SelectDialog(SharedTables &tables, const std::vector<int> &items, QWidget *parent);

    // Opening steps: bind, hide every frame, show the item's frame (none for another item),
    // select the option of the value (none when no shown option has that index), show the
    // dialog modeless and bring it forward.
    void openFor(int item, int ch, int value);
    virtual void okClicked() = 0;

    SharedTables &t;
    int item = -1;
    int ch = 0;

private:
    struct Frame {
        int item;
        QGroupBox *box;
        QButtonGroup *group;
        QList<QRadioButton *> options;
    };
    const Frame *frameOf(int item) const;
    // Captions and number of the input-type options follow the model of the channel.
    void setInputTypes(int ch);
    int shownOptions(const Frame &frame) const;

    std::vector<Frame> frames;
    QPushButton *okKey = nullptr;
    QPushButton *cancelKey = nullptr;
};

} // namespace zdk
