// Display texts of the channels' values, formed once and kept until the value they come from
// changes. The refresh asks for the same few texts after every poll step; most of them have
// not changed since the last step, so a lookup costs three compares and no allocation.
//
// A text of item i of channel ch depends on the raw value, the channel's input type (item 34)
// and its model word; a change of any of them forms the text again with DispData_text.
#pragma once

#include "SharedData.h"

#include <QString>
#include <array>
#include <cstdint>

namespace zdk {

class TextCache {
public:
    explicit TextCache(const SharedTables &tables);

    // DispData_text(item, ch) for the items the windows show (0 PV, 1 MV, 10..37); the empty
    // text for any other item or channel.
    const QString &text(int item, int ch);
    // Counts the forming of the text of (item, ch); it changes whenever the text may have.
    uint32_t generation(int item, int ch) const;

    // Forgets every text (the next lookup forms it again).
    void clear();

private:
    struct Entry {
        int16_t value = 0, type = 0, model = 0;
        bool valid = false;
        uint32_t generation = 0; // grows with every forming; never goes back
        QString text;
    };
    static int slot(int item);
    int16_t rawValue(int item, int ch) const;

    static constexpr int kSlots = 2 + (kLastSetItem - kFirstSetItem + 1);
    const SharedTables &t;
    std::array<std::array<Entry, kSlots>, kChannels> entries;
    QString empty;
};

} // namespace zdk
