// The rows of the All-channels tab: one per setting item that can be sent to every channel at
// once, i.e. items 10..37 without auto-tuning (11) and input type (34). A row's index is its
// item code - 10, the index of its tick box, item button and value label alike.
#pragma once

#include "SharedData.h"

#include <array>

namespace zdk::allch {

struct Row {
    int index;     // item - 10
    bool right;    // right column (else left)
    int line;      // position from the top of its column, 0-based
};

inline constexpr int kIndexes = kLastSetItem - kFirstSetItem + 1; // 0..27, 1 and 24 unused

inline constexpr std::array<Row, 26> kRows = {{
    {0, false, 0},  {2, false, 1},  {3, false, 2},  {4, false, 3},
    {5, false, 4},  {6, false, 5},  {7, false, 6},  {8, false, 7},
    {9, true, 6},    {10, false, 8}, {11, false, 9}, {12, false, 10},
    {13, false, 11}, {14, false, 12}, {15, false, 13}, {16, true, 0},
    {17, true, 7},   {18, true, 1},  {19, true, 2},  {20, true, 3},
    {21, true, 4},  {22, true, 8},   {23, true, 9},   {25, true, 10},
    {26, true, 11},  {27, true, 5},
}};

// True for the indexes that have a row (0..27 without 1 and 24).
constexpr bool hasRow(int index) {
    return index >= 0 && index < kIndexes && index != ItemAT - kFirstSetItem &&
           index != ItemInput - kFirstSetItem;
}

// The selection items open the selection dialog, every other row the numeric entry.
constexpr bool isSelection(int item) {
    return item == ItemLOCK || item == ItemA1ACT || item == ItemComOut || item == ItemA1Rev ||
           item == ItemDirRev || item == ItemEvent;
}

} // namespace zdk::allch
