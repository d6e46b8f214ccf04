#include "DialogKeys.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace zdk::DialogKeys {

void enterPressesFocusedKeyElseOk(QDialog &dialog, QPushButton &okKey) {
    // A focused auto-default key stands in for the default key until the focus leaves it;
    // the dialog then hands Enter to OK again.
    for (QPushButton *key : dialog.findChildren<QPushButton *>()) {
        if (key->window() == &dialog)
            key->setAutoDefault(true);
    }
    okKey.setDefault(true);
    // An editable box completes a name inline from its list: with its text selected (as
    // after Tab) Enter would put the completion in, the first name of the list, and be
    // spent there, the dialog staying open.
    for (QComboBox *box : dialog.findChildren<QComboBox *>()) {
        if (box->isEditable() && box->window() == &dialog)
            box->setCompleter(nullptr);
    }
}

} // namespace zdk::DialogKeys
