#include "SubDisp_comm.h"

#include "DialogKeys.h"
#include "Preferences.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSerialPortInfo>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zdk {

namespace {
constexpr int kCaptionText = 252;    // "Communication condition setting display"
constexpr int kPortText = 253;       // "Communication port selection"
constexpr int kSpeedText = 254;      // "Communication speed selection"
constexpr int kTimeoutText = 49;     // "Time out period selection"
constexpr int kDemoText = 99;        // "It starts up with the demonstration screen."
constexpr int kShutDownText = 255;   // "Shut down"
constexpr int kShutDownMessage = 22; // "The software will be shut down."
constexpr int kTitleText = 1;
constexpr int kTimeoutChoices = 14;
constexpr int kPortNames = 8; // COM1 .. COM8
} // namespace

SubDisp_comm::SubDisp_comm(SharedTables &tables, SettingsStore &store_, QWidget *parent)
    : QDialog(parent), t(tables), store(store_) {
    setObjectName(QStringLiteral("SubDisp_comm"));
    setWindowTitle(LoadResString(kCaptionText));
    setModal(true);
    // Shown over the splash window, which stays on top itself.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto *outer = new QVBoxLayout(this);
    noticeLabel = new QLabel(this);
    noticeLabel->setObjectName(QStringLiteral("Label_notice"));
    noticeLabel->setWordWrap(true);
    noticeLabel->setTextFormat(Qt::PlainText);
    noticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noticeLabel->hide();
    outer->addWidget(noticeLabel);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    grid->addWidget(new QLabel(LoadResString(kPortText), this), 0, 0);
    portCombo = new QComboBox(this);
    portCombo->setObjectName(QStringLiteral("Combo_Port"));
    portCombo->setEditable(true); // a device of this machine may be typed in
    for (int n = 1; n <= kPortNames; ++n)
        portCombo->addItem(QStringLiteral("COM%1").arg(n));
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (portCombo->findText(info.portName()) < 0)
            portCombo->addItem(info.portName());
    }
    grid->addWidget(portCombo, 0, 1);

    grid->addWidget(new QLabel(LoadResString(kSpeedText), this), 1, 0);
    rateCombo = new QComboBox(this);
    rateCombo->setObjectName(QStringLiteral("Combo_Rate"));
    rateCombo->addItems({QStringLiteral("9600"), QStringLiteral("19200")});
    grid->addWidget(rateCombo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("bps"), this), 1, 2);

    grid->addWidget(new QLabel(LoadResString(kTimeoutText), this), 2, 0);
    timeoutCombo = new QComboBox(this);
    timeoutCombo->setObjectName(QStringLiteral("Combo1"));
    for (int no = 1; no <= kTimeoutChoices; ++no)
        timeoutCombo->addItem(QString::number(timeoutMs(no)));
    grid->addWidget(timeoutCombo, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("msec"), this), 2, 2);

    // The table's text ends with a line break, which has no place in a check box.
    demoCheck = new QCheckBox(LoadResString(kDemoText).trimmed(), this);
    demoCheck->setObjectName(QStringLiteral("Chk_demo"));
    grid->addWidget(demoCheck, 3, 0, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    okKey = new QPushButton(QStringLiteral("OK"), this);
    okKey->setObjectName(QStringLiteral("Command1"));
    shutDownKey = new QPushButton(LoadResString(kShutDownText), this);
    shutDownKey->setObjectName(QStringLiteral("Command3"));
    DialogKeys::enterPressesFocusedKeyElseOk(*this, *okKey);
    buttons->addWidget(okKey);
    buttons->addWidget(shutDownKey);
    grid->addLayout(buttons, 4, 0, 1, 3);

    connect(okKey, &QPushButton::clicked, this, &SubDisp_comm::confirm);
    connect(shutDownKey, &QPushButton::clicked, this, &SubDisp_comm::shutDown);

    // The time-out choice in force: the stored one, kept within the 14 choices.
    const int timeoutNo =
        pref::parseNumber(store.get(QString::fromLatin1(pref::TimeCount)), 1, kTimeoutChoices)
            .value_or(pref::DefaultTimeCount);
    t.Timeout_no = static_cast<int16_t>(timeoutNo);
    timeoutCombo->setCurrentIndex(timeoutNo - 1);
}

void SubDisp_comm::setPort(const QString &port) {
    const int index = portCombo->findText(port);
    if (index >= 0)
        portCombo->setCurrentIndex(index);
    else
        portCombo->setEditText(port);
    // A device path of this machine (/dev/pts/5, /dev/serial/by-id/...) shows whole: the box
    // is at least as wide as a box around the name (the edit's margins of 2 pixels a side).
    QStyleOptionComboBox option;
    option.initFrom(portCombo);
    option.editable = true;
    const QFontMetrics metrics(portCombo->font());
    const QSize text(metrics.horizontalAdvance(port) + 2 * 2 + 1, metrics.height());
    const int width =
        portCombo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, portCombo).width();
    if (width > portCombo->minimumWidth())
        portCombo->setMinimumWidth(width);
}

void SubDisp_comm::setSpeed(const QString &speed) {
    // Only the two speeds of the line exist; any other text means 9600, as the port set-up uses it.
    rateCombo->setCurrentIndex(std::max(0, rateCombo->findText(speed)));
}

void SubDisp_comm::setNotice(const QString &text) {
    noticeLabel->setText(text);
    noticeLabel->setVisible(!text.isEmpty());
}

QString SubDisp_comm::notice() const {
    return noticeLabel->text();
}

QString SubDisp_comm::port() const {
    return portCombo->currentText();
}

QString SubDisp_comm::speed() const {
    return rateCombo->currentText();
}

SubDisp_comm::Outcome SubDisp_comm::run(const QWidget *over) {
    result = Outcome::Closed;
    centreOn = over;
    exec();
    return result;
}

void SubDisp_comm::showEvent(QShowEvent *event) {
    // Sent before the window appears, with its size final: placed here, it appears in place.
    const bool onSplash = centreOn && centreOn->isVisible();
    if (const QScreen *screen = onSplash ? centreOn->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        QRect placed(QPoint(), frameGeometry().size());
        placed.moveCenter(onSplash ? centreOn->frameGeometry().center() : area.center());
        placed.moveRight(qMin(placed.right(), area.right()));
        placed.moveBottom(qMin(placed.bottom(), area.bottom()));
        placed.moveLeft(qMax(placed.left(), area.left()));
        placed.moveTop(qMax(placed.top(), area.top()));
        move(placed.topLeft());
    }
    QDialog::showEvent(event);
}

void SubDisp_comm::confirm() {
    t.SearchFail_flag = 0;
    store.set(QString::fromLatin1(pref::Port), port());
    store.set(QString::fromLatin1(pref::Speed), speed());
    t.Demo_flag = demoCheck->isChecked() ? -1 : 0;
    t.Timeout_no = static_cast<int16_t>(timeoutCombo->currentIndex() + 1);
    store.set(QString::fromLatin1(pref::TimeCount), QString::number(t.Timeout_no));
    store.sync();
    result = Outcome::Confirmed;
    accept();
}

void SubDisp_comm::shutDown() {
    Prompt::message(this, LoadResString(kShutDownMessage), LoadResString(kTitleText));
    result = Outcome::ShutDown;
    done(QDialog::Rejected);
}

void SubDisp_comm::reject() {
    // Closed without a button: keep the conditions in force and let the next retry search
    // again, so the start-up goes on (and shows the dialog again if the search fails).
    if (result == Outcome::Closed)
        t.SearchFail_flag = 0;
    QDialog::reject();
}

} // namespace zdk
