/*
 * Writes caption texts to controls that were registered by name and index. apply walks the
 * window's two lists, applyOne finds the target and chooses a writer by the entry's kind, and the
 * writer chooses the call by the target's run-time type. Fixed texts come second, so one that
 * names the same control as a caption replaces it.
 */
#include "CaptionTargets.h"

#include "Captions.h"
#include "StringTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace zdk {

namespace {

// The plain QWidget test must stay last, since group boxes, buttons, labels and line edits are
// widgets too. Only a top-level window gets a title.
void setCaption(QObject *target, const QString &text) {
    if (auto *a = qobject_cast<QAction *>(target))
        a->setText(text);
    else if (auto *m = qobject_cast<QMenu *>(target))
        m->setTitle(text);
    else if (auto *g = qobject_cast<QGroupBox *>(target))
        g->setTitle(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(target))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(target))
        l->setText(text);
    else if (auto *e = qobject_cast<QLineEdit *>(target))
        e->setText(text);
    else if (auto *w = qobject_cast<QWidget *>(target); w && w->isWindow())
        w->setWindowTitle(text);
}

void setTab(QObject *target, int index, const QString &text) {
    if (auto *tw = qobject_cast<QTabWidget *>(target); tw && index < tw->count())
        tw->setTabText(index, text);
    else if (auto *tb = qobject_cast<QTabBar *>(target); tb && index < tb->count())
        tb->setTabText(index, text);
}

void setListEntry(QObject *target, int index, const QString &text) {
    auto *c = qobject_cast<QComboBox *>(target);
    if (!c || index < 0)
        return;
    // An entry can extend the list by one at most: with two items, index 2 is appended and index 3
    // is ignored. An empty list therefore fills only when its entries arrive in rising order from
    // 0.
    if (index < c->count())
        c->setItemText(index, text);
    else if (index == c->count())
        c->addItem(text);
}

void applyOne(const CaptionTargets &targets, const QString &control, int index, CaptionKind kind,
              const QString &text) {
    // For these kinds the index is a position inside the control, so the lookup uses -1, under
    // which the control itself is registered.
    const bool wholeControl = kind == CaptionKind::Tab || kind == CaptionKind::ListEntry;
    QObject *target = targets.find(control, wholeControl ? -1 : index);
    if (!target)
        return;
    switch (kind) {
    case CaptionKind::Tab: setTab(target, index, text); break;
    case CaptionKind::ListEntry: setListEntry(target, index, text); break;
    case CaptionKind::Caption:
    case CaptionKind::Panel:
    case CaptionKind::Text: setCaption(target, text); break;
    }
}

} // namespace

QString CaptionTargets::key(const QString &control, int index) {
    // A single control is stored as name#-1, which cannot clash with element 0 of a family,
    // name#0.
    return control + QLatin1Char('#') + QString::number(index);
}

void CaptionTargets::add(const QString &control, int index, QObject *target) {
    // A second registration under the same key replaces the first. The pointer is not owned, so
    // the target must outlive later calls of apply.
    targets.insert(key(control, index), target);
}

QObject *CaptionTargets::find(const QString &control, int index) const {
    return targets.value(key(control, index), nullptr);
}

void CaptionTargets::apply(QStringView window) const {
    for (const CaptionEntry &e : windowCaptions(window))
        applyOne(*this, e.control, e.index, e.kind, LoadResString(e.textId));
    for (const FixedCaption &f : windowFixedTexts(window))
        applyOne(*this, f.control, f.index, f.kind, f.text);
}

} // namespace zdk
