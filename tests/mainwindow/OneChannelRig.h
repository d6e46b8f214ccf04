// A one-channel view on tables, texts and a settings file of the test's own, in English,
// with every channel connected and the beeps and numeric-entry labels recorded.
#pragma once

#include "CoreUi.h"
#include "Lamp.h"
#include "OneChannelTab.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"
#include "TenKeyDialog.h"
#include "TextCache.h"
#include "ViewTestUtil.h"

#include <QComboBox>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace zdk::test {

// The windows' side of the view: counts beeps and writes the range routine's labels into
// the numeric-entry dialog the test hands out.
class RecordingUi : public CoreUi {
public:
    int beeps = 0;
    TenKeyDialog *dialog = nullptr;
    QStringList currentValues, ranges;

    void beep() override { ++beeps; }
    void entrySetCurrentValue(const QString &text) override {
        currentValues << text;
        if (dialog)
            dialog->setCurrentValueText(text);
    }
    void entrySetRange(const QString &text) override {
        ranges << text;
        if (dialog)
            dialog->setRangeText(text);
    }
};

struct Rig {
    QTemporaryDir dir;
    SharedTables t;
    TextCache texts{t};
    std::unique_ptr<SettingsStore> store;
    RecordingUi ui;
    std::unique_ptr<OneChannelTab> view;

    Rig() {
        setLanguage(Language::English);
        store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
        view = std::make_unique<OneChannelTab>(t, texts, *store, ui);
        view->setChannelNames(testNames());
    }

    // Shows channel index ch (the list's choice, as the operator makes it).
    void show(int ch) { view->tb3_CHName->setCurrentIndex(ch); }
    void refresh() { view->refresh(); }
};

inline int32_t fill(const Lamp *l) {
    return l->fill();
}

} // namespace zdk::test
