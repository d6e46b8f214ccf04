/*
 * Builds a small fixed box of labels with an OK button and shows it without blocking the rest of
 * the program. The texts are set once in the constructor; OK hides the box, and openFromMenu
 * brings the same object back.
 */
#include "SubDisp_About.h"

#include "StringTable.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zdk {

namespace {
constexpr int kCaptionText = 256; // "Version information"
constexpr int kProgramText = 1;   // "ZDK-480 Monitoring software"
constexpr int kPublisherText = 2; // the publisher's name
} // namespace

// Each number is written in plain decimal without padding, so 1, 12, 3 gives "1.12.3".
QString SubDisp_About::versionText(int major, int minor, int revision) {
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

SubDisp_About::SubDisp_About(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SubDisp_About"));
    setWindowTitle(LoadResString(kCaptionText));
    setModal(false);

    nameLabel = new QLabel(LoadResString(kProgramText), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    auto *code = new QLabel(QStringLiteral("QRA-ZDK07T"), this);
    code->setObjectName(QStringLiteral("Label6"));
    auto *version = new QLabel(QStringLiteral("Version"), this);
    version->setObjectName(QStringLiteral("Label3"));
    versionLabel = new QLabel(versionText(), this);
    versionLabel->setObjectName(QStringLiteral("Label4"));
    auto *publisher = new QLabel(LoadResString(kPublisherText), this);
    publisher->setObjectName(QStringLiteral("Publisher"));
    okKey = new QPushButton(QStringLiteral("OK"), this);
    okKey->setObjectName(QStringLiteral("Command1"));
    okKey->setDefault(true);
    // Hiding leaves the object alive, so the next menu command can show it again.
    connect(okKey, &QPushButton::clicked, this, &QDialog::hide);

    // font() gives a copy; the bold setting takes effect through setFont.
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);

    auto *grid = new QGridLayout(this);
    grid->addWidget(nameLabel, 0, 0, 1, 2);
    grid->addWidget(code, 1, 0, 1, 2);
    grid->addWidget(version, 2, 0);
    grid->addWidget(versionLabel, 2, 1);
    grid->addWidget(publisher, 3, 0, 1, 2);
    grid->addWidget(okKey, 4, 1, Qt::AlignRight);
}

// show() alone would leave an already open box behind other windows, hence raise and activate.
void SubDisp_About::openFromMenu() {
    show();
    raise();
    activateWindow();
}

} // namespace zdk
