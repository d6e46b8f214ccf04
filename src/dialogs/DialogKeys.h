// Enter in a dialog with an OK key, as on every desktop: on a focused key Enter (Return or
// the keypad's Enter) presses that key; anywhere else in the dialog (a name box, a check box,
// a list) it presses OK.
#pragma once

class QDialog;
class QPushButton;

namespace zdk::DialogKeys {

// OK becomes the dialog's default key, every key of the dialog takes Enter while it has the
// focus, and the dialog's editable boxes keep a typed name as it stands (no completion, which
// would take Enter for itself). Called once the dialog's keys and boxes exist.
void enterPressesFocusedKeyElseOk(QDialog &dialog, QPushButton &okKey);

} // namespace zdk::DialogKeys
