/*
 * Stores an accepted number in the batch buffer.
 */
#include "Setting2_Disp.h"

#include "Prompt.h"
#include "SharedData.h"

#include <QLineEdit>

namespace zdk {

Setting2_Disp::Setting2_Disp(SharedTables &tables, QWidget *parent) : SetOpEntryDialog(tables, parent) {
    setObjectName(QStringLiteral("Setting2_Disp"));
    entryField()->setObjectName(QStringLiteral("Disp_setdata2"));
}

bool Setting2_Disp::acceptValue(int value) {
    Prompt::beep();
    // The item was bound at showing, so a later Set_item does not redirect the store.
    t.Batch_data[item] = static_cast<int16_t>(value);
    return true;
}

} // namespace zdk
