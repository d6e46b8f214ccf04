// How a value dialog posts the single-item write of the value it has stored.
#pragma once

#include <functional>

namespace zdk {

struct SharedTables;

// Posts a single-item write of setting item `item` (10..37) for channel `ch` (0..94): on its
// next tick the engine sends Para_data(ch, item) and reads the item back into that cell.
// The dialog has stored the value (and, where it wants one, set ReRead_flag) before it calls.
using WriteRequest = std::function<void(int item, int ch)>;

// The request through the core's one-slot mailbox (a pending request is replaced).
WriteRequest mailboxWriteRequest(SharedTables &t);

} // namespace zdk
