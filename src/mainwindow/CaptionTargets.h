// Applies the window's string-table captions and its fixed design texts to its controls.
// The controls are registered under their names (and element index for a family); the
// caption lists of the core name them. An entry whose control this window does not have is
// left out.
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

class QObject;

namespace zdk {

class CaptionTargets {
public:
    // A single control (index -1) or element `index` of a family. For tab controls, tab strips
    // and lists register the control itself with index -1: the caption entries give the tab or
    // list position. Status-bar panels are registered one by one under their panel number.
    // The target is a QWidget (window, label, button, frame, tab control, tab bar, combo box)
    // or a QAction / QMenu.
    void add(const QString &control, int index, QObject *target);
    void add(const QString &control, QObject *target) { add(control, -1, target); }
    QObject *find(const QString &control, int index = -1) const;

    // Walks the window's caption list, then its fixed texts.
    void apply(QStringView window) const;

private:
    static QString key(const QString &control, int index);
    QHash<QString, QObject *> targets;
};

} // namespace zdk
