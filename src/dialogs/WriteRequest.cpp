#include "WriteRequest.h"

#include "SettingTransfer.h"
#include "SharedData.h"

namespace zdk {

WriteRequest mailboxWriteRequest(SharedTables &t) {
    // The dialog's own item and channel, not the current setting operation: a modeless
    // dialog's operation may have moved on since it was opened.
    return [&t](int item, int ch) { postItemWrite(t, ch, item); };
}

} // namespace zdk
