/*
 * Forms display texts on demand and keeps each with the raw value, input type and model word it
 * came from. A lookup maps the item to a slot, compares those three words and re-forms the text
 * only on a difference.
 */
#include "TextCache.h"

#include "ValueText.h"

namespace zdk {

TextCache::TextCache(const SharedTables &tables) : t(tables) {}

int TextCache::slot(int item) {
    if (item == ItemPV || item == ItemMV)
        return item;
    // Settings follow PV and MV: item 10 takes slot 2, item 37 slot 29.
    if (item >= kFirstSetItem && item <= kLastSetItem)
        return 2 + item - kFirstSetItem;
    return -1;
}

int16_t TextCache::rawValue(int item, int ch) const {
    if (item == ItemPV)
        return t.PV_data[ch];
    if (item == ItemMV)
        return t.MV_data[ch];
    return t.Para_data[ch][item];
}

const QString &TextCache::text(int item, int ch) {
    const int s = slot(item);
    if (s < 0 || ch < 0 || ch >= kChannels)
        return empty;
    Entry &e = entries[ch][s];
    const int16_t value = rawValue(item, ch);
    const int16_t type = t.Para_data[ch][ItemInput];
    const int16_t model = t.Model_data[ch];
    if (!e.valid || e.value != value || e.type != type || e.model != model) {
        e.valid = true;
        e.value = value;
        e.type = type;
        e.model = model;
        e.text = DispData_text(t, item, ch);
        // Grows only inside text(), so a changed cell shows in generation() only after a lookup.
        ++e.generation;
    }
    return e.text;
}

uint32_t TextCache::generation(int item, int ch) const {
    const int s = slot(item);
    if (s < 0 || ch < 0 || ch >= kChannels)
        return 0;
    return entries[ch][s].generation;
}

void TextCache::clear() {
    for (auto &row : entries)
        for (Entry &e : row)
            e.valid = false;
}

} // namespace zdk
