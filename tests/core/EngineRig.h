// One engine on a scripted line, with its own tables, settings store and window side.
#pragma once

#include "Engine.h"
#include "EngineFakes.h"
#include "SettingsStore.h"

#include <QTemporaryDir>
#include <initializer_list>
#include <memory>

namespace zdk::test {

struct EngineRig {
    QTemporaryDir dir;
    SharedTables t;
    FakeLine line;
    FakeUi ui;
    RecordingHistory history;
    SettingsStore store{dir.path() + QStringLiteral("/settings.ini")};
    Engine engine{t, line, ui, store, history};

    EngineRig() { engine.setAccessCode(AccessCode::fromText(QStringLiteral("1A2B"))); }

    // Only these channels are connected (as after a start-up read); the engine polls.
    void connectOnly(std::initializer_list<int> channels) {
        t.NotConnect_flag.fill(1);
        for (int ch : channels) {
            t.NotConnect_flag[ch] = 0;
            line.connected.insert(ch);
        }
        t.Poll_ch = channels.size() ? int16_t(*channels.begin()) : 0;
        t.Comm_state = 1;
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Timer4_Timer();
    }
    // Exchanges made since the mark.
    QVector<FakeLine::Call> since(int mark) const { return line.calls.mid(mark); }
};

} // namespace zdk::test
