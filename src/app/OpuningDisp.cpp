#include "OpuningDisp.h"

#include "CaptionTargets.h"
#include "Captions.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>

namespace zdk {

namespace {
// The splash picture: a gauge-like emblem drawn once.
QPixmap emblem() {
    QPixmap p(96, 96);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 70, 140), 6));
    g.setBrush(QColor(230, 240, 250));
    g.drawEllipse(8, 8, 80, 80);
    g.setPen(QPen(QColor(200, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(48, 48, 72, 28);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 70, 140));
    g.drawEllipse(42, 42, 12, 12);
    return p;
}
} // namespace

// Not kept above other windows: the communication-conditions dialog of a failed address
// search opens during the start-up and must come up over the splash, not behind it.
OpuningDisp::OpuningDisp(QWidget *parent) : QWidget(parent, Qt::SplashScreen) {
    setObjectName(kSplashWindow.toString());
    auto *Label1 = new QLabel(this);
    auto *Label2 = new QLabel(this);
    auto *Label3 = new QLabel(this);
    auto *Label4 = new QLabel(this);
    auto *Image1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4->setObjectName(QStringLiteral("Label4"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(emblem());
    QFont big = Label2->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    Label2->setFont(big);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, kProgressMaximum);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(20);
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Label4, 1, 1);
    grid->addWidget(Label1, 2, 1);
    grid->addWidget(Label3, 3, 0, 1, 2);
    // Room for two lines from the start: the window is not laid out again while the
    // start-up runs without the event loop.
    statusLine = new QLabel(this);
    statusLine->setObjectName(QStringLiteral("Label_status"));
    statusLine->setWordWrap(true);
    statusLine->setMinimumHeight(2 * statusLine->fontMetrics().lineSpacing());
    statusLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statusLine->setTextFormat(Qt::PlainText);
    grid->addWidget(statusLine, 4, 0, 1, 2);
    grid->addWidget(ProgressBar1, 5, 0, 1, 2);
    setMinimumWidth(480);

    CaptionTargets targets;
    targets.add(objectName(), this);
    targets.add(QStringLiteral("Label1"), Label1);
    targets.add(QStringLiteral("Label2"), Label2);
    targets.add(QStringLiteral("Label3"), Label3);
    targets.add(QStringLiteral("Label4"), Label4);
    targets.apply(kSplashWindow);
}

void OpuningDisp::showNow() {
    adjustSize();
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    repaint();
}

void OpuningDisp::setStatus(const QString &text) {
    if (statusLine->text() == text)
        return;
    statusLine->setText(text);
    // A line longer than the room kept for it (a refused port, a line lost during the
    // start-up read, a long port name): the window grows to show it whole.
    if (const int needed = statusLine->heightForWidth(statusLine->width()); needed > statusLine->height()) {
        statusLine->setMinimumHeight(needed);
        layout()->activate();
        resize(width(), std::max(height(), sizeHint().height()));
    }
    if (isVisible())
        statusLine->repaint();
}

QString OpuningDisp::status() const {
    return statusLine->text();
}

void OpuningDisp::setProgress(int value, int maximum) {
    if (maximum > 0 && ProgressBar1->maximum() != maximum)
        ProgressBar1->setMaximum(maximum);
    if (ProgressBar1->value() == value)
        return;
    ProgressBar1->setValue(value);
    if (isVisible())
        ProgressBar1->repaint();
}

} // namespace zdk
