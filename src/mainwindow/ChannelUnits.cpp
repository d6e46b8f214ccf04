/*
 * Fills UnitTexts by position, so the four ids must follow its field order.
 */
#include "ChannelUnits.h"

#include "StringTable.h"

namespace zdk {

UnitTexts UnitTexts::load() {
    return {LoadResString(215), LoadResString(216), LoadResString(375), LoadResString(376)};
}

} // namespace zdk
