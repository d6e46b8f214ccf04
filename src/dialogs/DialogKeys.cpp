#include "DialogKeys.h"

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
}

} // namespace zdk::DialogKeys
