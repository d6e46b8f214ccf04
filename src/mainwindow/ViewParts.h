// Building blocks of the views that sit at fixed places: a changed text or colour repaints
// only that control and never lays the page out again.
#pragma once

#include "Lamp.h"
#include "WidgetWrites.h"

#include <QLabel>
#include <QRect>
#include <QString>

namespace zdk {

// A control at a fixed place, explicitly shown (the refresh's setShown relies on it).
template <typename W> W *placed(QWidget *parent, const QString &name, const QRect &place) {
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(place);
    w->setVisible(true);
    return w;
}

inline QLabel *placedLabel(QWidget *parent, const QString &name, const QRect &place,
                           Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto *l = placed<QLabel>(parent, name, place);
    l->setAlignment(align);
    return l;
}

// A value text: a sunken box with the given text colour on white.
inline QLabel *valueBox(QWidget *parent, const QString &name, const QRect &place, int32_t textBgr,
                        Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    QLabel *l = placedLabel(parent, name, place, align);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    paintValueLabel(l, textBgr);
    return l;
}

// A lamp at a fixed place, white and explicitly shown.
inline Lamp *placedLamp(QWidget *parent, const QString &name, const QRect &place) {
    auto *l = new Lamp({}, parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setVisible(true);
    return l;
}

// Object name of element i of a family of like controls ("Label_CF_3").
inline QString elementName(const char *family, int i) {
    return QString::fromLatin1(family) + QLatin1Char('_') + QString::number(i);
}

} // namespace zdk
