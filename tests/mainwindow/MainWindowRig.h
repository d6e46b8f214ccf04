// A main window on tables of the test's own, English texts, every channel connected and
// answering, and recognisable channel names ("Name01".."Name95").
#pragma once

#include "MainDisp.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"
#include "ViewTestUtil.h"

#include <QTemporaryDir>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace zdk::test {

struct Rig {
    QTemporaryDir dir; // the window's settings store: never the user's own
    SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    SharedTables t;
    std::unique_ptr<MainDisp> w;

    explicit Rig(velmor::Velmorcomm *comm = nullptr) {
        setLanguage(Language::English);
        w = std::make_unique<MainDisp>(t, store, comm);
        w->channelNamesChanged(testNames());
    }
};

} // namespace zdk::test
