/*
 * Lays a word-wrapping label over a push button, which cannot wrap its own text, and takes the
 * button's size from the label's layout.
 */
#include "ChartWrapButton.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zdk {

ChartWrapButton::ChartWrapButton(QWidget *parent) : QPushButton(parent) {
    label = new QLabel(this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Mouse events have to pass through the label to reach the button beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(6, 3, 6, 3);
    box->addWidget(label);
}

void ChartWrapButton::setCaption(const QString &text) {
    label->setText(text);
    setToolTip(text);
    updateGeometry();
}

QString ChartWrapButton::caption() const {
    return label->text();
}

QSize ChartWrapButton::sizeHint() const {
    return layout()->sizeHint();
}

QSize ChartWrapButton::minimumSizeHint() const {
    return layout()->minimumSize();
}

} // namespace zdk
