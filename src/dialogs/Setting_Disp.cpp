#include "Setting_Disp.h"

#include "Prompt.h"
#include "SharedData.h"

namespace zdk {

Setting_Disp::Setting_Disp(SharedTables &tables, WriteRequest post_, QWidget *parent)
    : SetOpEntryDialog(tables, parent), post(post_ ? std::move(post_) : mailboxWriteRequest(tables)) {
    setObjectName(QStringLiteral("Setting_Disp"));
}

bool Setting_Disp::acceptValue(int value) {
    Prompt::beep();
    // A value equal to the current one is still stored and written.
    t.Para_data[ch][item] = static_cast<int16_t>(value);
    post(item, ch);
    return true;
}

} // namespace zdk
