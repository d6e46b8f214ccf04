// Helpers shared by the dialog tests: the windows' side of the core (status-bar panels,
// channel names, numeric-entry labels), channel setting files' bytes and one test's rig.
#pragma once

#include "ChannelNames.h"
#include "CoreUi.h"
#include "SettingTransfer.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "TenKeyDialog.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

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

// The main window's side: status-bar panels and the channel names handed to the windows.
class RecordingUi : public CoreUi {
public:
    QString panel[5];
    QStringList panelCalls; // "panel4:<text>"
    QStringList names;
    int nameReads = 0;
    std::function<void(const QStringList &)> onNames; // e.g. refill a window's lists

    void setStatusPanel(int p, const QString &text) override {
        if (p >= 1 && p <= 4)
            panel[p] = text;
        panelCalls << QStringLiteral("panel%1:%2").arg(p).arg(text);
    }
    void channelNamesChanged(const QStringList &n) override {
        names = n;
        ++nameReads;
        if (onNames)
            onNames(n);
    }
    void historyGridSetRow(int row, const QStringList &cells) override {
        if (onGridRow)
            onGridRow(row, cells);
    }
    std::function<void(int, const QStringList &)> onGridRow;
};

// A channel setting file's bytes for the given values of items 10..37 (all others 0).
inline QByteArray channelFileBytes(const QList<int> &values, const QByteArray &header = "ZDK-480") {
    QByteArray out = "\"" + header + "\"\r\n";
    for (int i = 0; i < 28; ++i)
        out += QByteArray::number(i < values.size() ? values.at(i) : 0) + "\r\n";
    return out;
}


// One test's tables, settings store (a fresh file), window side and channel names. Every
// channel holds the demonstration values (valid for the entry dialogs, SV = 100 + channel);
// the engine is polling.
struct DialogRig {
    explicit DialogRig(const QString &storeFile) : store((QFile::remove(storeFile), storeFile)) {
        SettingTransfer::fillDemoValues(t);
        t.Comm_state = 1;
    }
    SettingsStore store;
    SharedTables t;
    RecordingUi ui;
    ChannelNames names{store, ui};
};

} // namespace zdk::test
