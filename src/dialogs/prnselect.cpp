#include "prnselect.h"

#include "DialogKeys.h"
#include "MessageIds.h"
#include "PrintSystem.h"
#include "Prompt.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>

#include <memory>

namespace zdk {

namespace {
constexpr int kCaptionText = 32;   // "Printer Selection"
constexpr int kNameText = 35;      // "Printer name"
constexpr int kCancelText = 46;    // "Cancel"
constexpr int kNoPrinterText = 57; // "No printer is presently connected."
constexpr int16_t kCancelled = -2;
} // namespace

prnselect::prnselect(SharedTables &tables, PrinterSource source_, QWidget *parent)
    : QDialog(parent), t(tables), source(source_ ? std::move(source_) : systemPrinters()) {
    setObjectName(QStringLiteral("prnselect"));
    setModal(true);

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1"));
    nameBox = new QComboBox(this);
    nameBox->setObjectName(QStringLiteral("prnName"));
    nameBox->setEditable(true);
    nameBox->setInsertPolicy(QComboBox::NoInsert);
    nameBox->setMinimumContentsLength(24);
    okKey = new QPushButton(QStringLiteral("OK"), this);
    okKey->setObjectName(QStringLiteral("prnOK"));
    cancelKey = new QPushButton(this);
    cancelKey->setObjectName(QStringLiteral("prnCancel"));
    DialogKeys::enterPressesFocusedKeyElseOk(*this, *okKey);
    connect(okKey, &QPushButton::clicked, this, &prnselect::prnOK_Click);
    connect(cancelKey, &QPushButton::clicked, this, &prnselect::prnCancel_Click);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(nameBox, 0, 1);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(okKey);
    keys->addWidget(cancelKey);
    grid->addLayout(keys, 1, 0, 1, 2);

    Form_Load();
}

int prnselect::prnFindIndex(const QString &name, const QStringList &printers) {
    return static_cast<int>(printers.indexOf(name)); // exact, case counts; -1 when absent
}

PrinterSource prnselect::systemPrinters() {
    return boundedSource([] {
        PrinterList l;
        l.names = QPrinterInfo::availablePrinterNames();
        l.current = QPrinterInfo::defaultPrinterName();
        l.loginRefused = l.names.isEmpty() && PrintSystem::loginWithheld();
        return l;
    });
}

PrinterSource prnselect::boundedSource(PrinterSource question) {
    return [question] {
        auto answer = std::make_shared<PrinterList>();
        switch (PrintSystem::ask([answer, question] { *answer = question(); })) {
        case PrintSystem::Wait::Answered:
            return *answer;
        case PrintSystem::Wait::NotInTime:
        case PrintSystem::Wait::Ending:
            break;
        }
        return PrinterList{};
    };
}

void prnselect::Form_Load() {
    setWindowTitle(LoadResString(kCaptionText));
    label->setText(LoadResString(kNameText));
    cancelKey->setText(LoadResString(kCancelText));

    list = source();
    nameBox->clear();
    currentFound = false;
    if (list.names.isEmpty()) {
        // No printer information: Prn_index keeps its earlier value, the list stays empty.
        list.current.clear();
        QString text = LoadResString(kNoPrinterText);
        if (list.loginRefused)
            text += QLatin1Char('\n') + LoadResString(MsgId::PrintNoPassword);
        Prompt::message(this, text, QString(), MsgButtons::Ok, MsgIcon::None);
        return;
    }
    t.Prn_index = static_cast<int16_t>(prnFindIndex(list.current, list.names));
    currentFound = t.Prn_index >= 0;
    nameBox->addItems(list.names);
    nameBox->setEditText(list.current);
}

void prnselect::prnOK_Click() {
    Prompt::beep();
    t.Prn_index = static_cast<int16_t>(prnFindIndex(nameBox->currentText(), list.names));
    QDialog::accept();
}

void prnselect::prnCancel_Click() {
    Prompt::beep();
    t.Prn_index = kCancelled;
    QDialog::reject();
}

void prnselect::reject() {
    // Without a current printer the loaded value would have the menu show the choice again
    // and again: closing then ends the choice as Cancel does.
    if (!currentFound)
        t.Prn_index = kCancelled;
    QDialog::reject();
}

QString prnselect::choosePrinter(SharedTables &tables, PrinterSource source, QWidget *parent) {
    const PrintSystem::Command command;
    for (;;) {
        prnselect dialog(tables, source, parent);
        // The program may have begun to end while the printer list was asked (an ending
        // program asks the print system nothing): the choice is then not shown.
        if (Prompt::questionsEnded())
            return {};
        dialog.exec();
        if (Prompt::questionsEnded())
            return {}; // the program ended while the choice was open: nothing was chosen
        const int index = tables.Prn_index;
        if (index == kCancelled)
            return {};
        if (index >= 0)
            return index < dialog.printers().size() ? dialog.printers().at(index) : QString();
    }
}

} // namespace zdk
