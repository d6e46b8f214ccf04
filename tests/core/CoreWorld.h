// One fresh core for a test: a temporary folder (with History/ for the alarm-history file),
// a settings store in it, the shared tables, the recording stand-in for the windows, and
// the channel names, the alarm history and the preferences wired to them. The clock of the
// history is `clock`.
#pragma once

#include "AlarmHistory.h"
#include "ChannelNames.h"
#include "Preferences.h"
#include "RecordingUi.h"
#include "SettingsStore.h"
#include "SharedData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

struct CoreWorld {
    QTemporaryDir dir;
    std::unique_ptr<zdk::SettingsStore> store;
    zdk::SharedTables t;
    RecordingUi ui;
    std::unique_ptr<zdk::ChannelNames> names;
    std::unique_ptr<zdk::AlarmHistory> hist;
    std::unique_ptr<zdk::Preferences> prefs;
    QDateTime clock{QDate(2024, 3, 5), QTime(9, 7, 0)};

    CoreWorld() {
        t.Comm_state = 1; // past the start-up state, as at an operator's exit
        QDir(dir.path()).mkdir(QStringLiteral("History"));
        open();
    }
    QString iniPath() const { return dir.filePath(QStringLiteral("settings.ini")); }

    // (Re)opens the store as a new start would, optionally from a copy of another store.
    void open(const QString &copyFrom = {}) {
        prefs.reset();
        hist.reset();
        names.reset();
        store.reset();
        if (!copyFrom.isEmpty()) {
            QFile::remove(iniPath());
            QFile::copy(copyFrom, iniPath());
        }
        store = std::make_unique<zdk::SettingsStore>(iniPath());
        names = std::make_unique<zdk::ChannelNames>(*store, ui);
        hist = std::make_unique<zdk::AlarmHistory>(t, ui, *names);
        hist->setClock([this] { return clock; });
        prefs = std::make_unique<zdk::Preferences>(*store, t, ui, *names);
    }

    // The store's file as written so far.
    QByteArray ini() {
        store->sync();
        return readAll(iniPath());
    }
    // This run's alarm-history file.
    QByteArray historyFile() const { return readAll(hist->Hist_file()); }

    static QByteArray readAll(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
