// Helpers shared by the main window's test rigs.
#pragma once

#include "SharedData.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace zdk::test {

// Recognisable channel names: "Name01".."Name95" (another prefix where a test needs one).
inline QStringList testNames(const QString &prefix = QStringLiteral("Name")) {
    QStringList l;
    for (int ch = 0; ch < kChannels; ++ch)
        l.append(prefix + QStringLiteral("%1").arg(ch + 1, 2, 10, QLatin1Char('0')));
    return l;
}

// The control's own shown/hidden state (its parents aside).
inline bool shown(const QWidget *w) { return w && !w->isHidden(); }

} // namespace zdk::test
