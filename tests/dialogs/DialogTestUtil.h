// Helpers shared by the dialog tests.
#pragma once

#include "CoreUi.h"
#include "SharedData.h"
#include "TenKeyDialog.h"

#include <QList>
#include <QPair>

namespace zdk::test {

// The windows' side of the range routine: the two numeric-entry labels of both dialogs.
class EntryLabelsUi : public CoreUi {
public:
    QList<TenKeyDialog *> dialogs;
    void entrySetCurrentValue(const QString &text) override {
        for (TenKeyDialog *d : dialogs)
            d->setCurrentValueText(text);
    }
    void entrySetRange(const QString &text) override {
        for (TenKeyDialog *d : dialogs)
            d->setRangeText(text);
    }
};

// Records the single-item writes a dialog posts.
struct PostLog {
    QList<QPair<int, int>> posts; // (item, channel)
    auto poster() {
        return [this](int item, int ch) { posts.append({item, ch}); };
    }
};

// A channel with the given model and input type.
inline void setChannel(SharedTables &t, int ch, int inputType, bool restricted) {
    t.Para_data[ch][ItemInput] = static_cast<int16_t>(inputType);
    t.Model_data[ch] = restricted ? ModelRestricted : 0;
}

} // namespace zdk::test
