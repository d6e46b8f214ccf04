#include "SubDisp_Chname.h"

#include "ChannelNames.h"
#include "PageScroll.h"
#include "Prompt.h"
#include "ScreenFit.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zdk {

namespace {
constexpr int kCaptionText = 248;  // "Channel Name"
constexpr int kHintText = 249;     // "Enter the channel name within 12 characters."
constexpr int kColumnText = 250;   // "Instrument number"
constexpr int kRegisterText = 251; // "The channel name will be registered."
constexpr int kCancelText = 46;    // "Cancel"
constexpr int kRowsPerColumn = 25; // columns: index 0..24, 25..49, 50..74, 75..94
} // namespace

SubDisp_Chname::SubDisp_Chname(SettingsStore &store_, ChannelNames &names_, QWidget *parent)
    : QDialog(parent), store(store_), names(names_) {
    setObjectName(QStringLiteral("SubDisp_Chname"));
    setWindowTitle(LoadResString(kCaptionText));
    setModal(true);

    // The hint above, OK and Cancel below, always in sight; between them the page of the four
    // columns of boxes, which scrolls where the screen is too small for all 25 rows.
    auto *outer = new QVBoxLayout(this);
    headers[0] = new QLabel(LoadResString(kHintText), this);
    outer->addWidget(headers[0]);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ChName_page"));
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int k = 1; k <= 4; ++k) {
        headers[k] = new QLabel(LoadResString(kColumnText), page);
        grid->addWidget(headers[k], 0, (k - 1) * 2, 1, 2);
    }
    for (int i = 0; i < 5; ++i)
        headers[i]->setObjectName(QStringLiteral("Label_channel_%1").arg(i));

    for (int i = 0; i < kChannels; ++i) {
        // The instrument number on the link is the channel index.
        numbers[i] = new QLabel(QStringLiteral("No.%1").arg(i, 2, 10, QLatin1Char('0')), page);
        numbers[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        boxes[i] = new QLineEdit(page);
        boxes[i]->setObjectName(QStringLiteral("ChName_%1").arg(i));
        // No limit of the box itself (it would count UTF-16 units, not the bytes of a name):
        // the byte rule below governs every change.
        connect(boxes[i], &QLineEdit::textChanged, this, [this, i] { ChName_Change(i); });
        const int column = (i / kRowsPerColumn) * 2;
        const int row = 1 + i % kRowsPerColumn;
        grid->addWidget(numbers[i], row, column);
        grid->addWidget(boxes[i], row, column + 1);
    }
    outer->addWidget(new PageScroll(page, this), 1);

    // Enter in a box is OK; on Cancel (focused) it is Cancel.
    okKey = new QPushButton(QStringLiteral("OK"), this);
    okKey->setObjectName(QStringLiteral("Command1"));
    okKey->setDefault(true);
    cancelKey = new QPushButton(LoadResString(kCancelText), this);
    cancelKey->setObjectName(QStringLiteral("Command2"));
    connect(okKey, &QPushButton::clicked, this, &SubDisp_Chname::Command1_Click);
    connect(cancelKey, &QPushButton::clicked, this, &SubDisp_Chname::Command2_Click);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(okKey);
    keys->addWidget(cancelKey);
    outer->addLayout(keys);
}

void SubDisp_Chname::showEvent(QShowEvent *event) {
    // Sized before the placement over the main window: at most the room of its screen.
    if (!event->spontaneous())
        ScreenFit::fit(this, ScreenFit::screenFor(this));
    QDialog::showEvent(event);
}

QString SubDisp_Chname::storedName(int index) const {
    return ChannelNames::cutToBytes(
        store.get(ChannelNames::valueName(index), ChannelNames::defaultName(index)),
        ChannelNames::kNameBytes);
}

void SubDisp_Chname::fillFromStore() {
    for (int i = 0; i < kChannels; ++i) {
        numbers[i]->setVisible(true);
        boxes[i]->setVisible(true);
        boxes[i]->setText(storedName(i));
    }
    for (QLabel *header : headers)
        header->setVisible(true);
}

int SubDisp_Chname::openFromMenu() {
    fillFromStore();
    return exec();
}

void SubDisp_Chname::ChName_Change(int index) {
    QLineEdit *box = boxes.at(index);
    if (ChannelNames::nameBytes(box->text()) > ChannelNames::kNameBytes)
        box->setText(storedName(index)); // at most 12 bytes itself: the rule comes to rest
}

void SubDisp_Chname::Command1_Click() {
    Prompt::message(this, LoadResString(kRegisterText), {}, MsgButtons::Ok, MsgIcon::Question);
    for (int i = 0; i < kChannels; ++i)
        store.set(ChannelNames::valueName(i), boxes[i]->text());
    store.sync();
    names.CHname_read();
    QDialog::accept();
}

void SubDisp_Chname::Command2_Click() {
    names.CHname_read();
    QDialog::reject();
}

void SubDisp_Chname::reject() {
    Command2_Click();
}

} // namespace zdk
