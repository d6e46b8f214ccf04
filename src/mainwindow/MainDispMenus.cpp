// The menu commands of the main window: printer selection and printing, End, channel names,
// alarm colours, the reply time-out, the setting-file windows, the alarm history, help and
// the version box.
#include "MainDisp.h"

#include "ChannelNames.h"
#include "HelpFile.h"
#include "MessageIds.h"
#include "PrintSystem.h"
#include "Prompt.h"
#include "StringTable.h"
#include "SubDisp_About.h"
#include "SubDisp_Alarm.h"
#include "SubDisp_AllSaveLoad.h"
#include "SubDisp_Chname.h"
#include "SubDisp_History.h"
#include "SubDisp_SaveLoad.h"
#include "WindowPrint.h"

#include <QAction>
#include <QDesktopServices>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

#include <mutex>

namespace zdk {

namespace {
constexpr int kNoPrinterText = 57; // "No printer is presently connected."
} // namespace

void MainDisp::connectMenus() {
    const std::pair<QAction *, void (MainDisp::*)()> commands[] = {
        {menu.mnupsel, &MainDisp::mnupsel_Click},         {menu.mnuFilePrint, &MainDisp::mnuFilePrint_Click},
        {menu.mnuEnd, &MainDisp::mnuEnd_Click},           {menu.mnuCHname, &MainDisp::mnuCHname_Click},
        {menu.mnuColor, &MainDisp::mnuColor_Click},       {menu.mnuSave_CH, &MainDisp::mnuSave_CH_Click},
        {menu.mnuSave_ALL, &MainDisp::mnuSave_ALL_Click}, {menu.numhyst, &MainDisp::numhyst_Click},
        {menu.numhelp2, &MainDisp::numhelp2_Click},       {menu.numabout, &MainDisp::numabout_Click},
    };
    for (const auto &[action, handler] : commands)
        connect(action, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    for (int n = 1; n <= MainMenus::kTimeouts; ++n)
        connect(menu.mnuTime1[n], &QAction::triggered, this, [this, n] { mnuTime1_Click(n); });
}

void MainDisp::enableMenus() {
    for (QAction *a :
         {menu.mnupsel, menu.mnuFilePrint, menu.mnuColor, menu.numhyst, menu.numhelp2, menu.numabout})
        a->setEnabled(true);
    // These windows work with the channel-name reader (and the engine's series wait).
    menu.mnuCHname->setEnabled(namesReader != nullptr);
    menu.mnuSave_CH->setEnabled(saveLoad != nullptr);
    menu.mnuSave_ALL->setEnabled(allSaveLoad != nullptr);
}

// --- File ---

void MainDisp::mnupsel_Click() {
    if (PrintSystem::asking())
        return; // a print or a printer question waits for the print system
    const PrinterSource installed = printers ? printers : prnselect::systemPrinters();
    // The dialog preselects the printer the program prints on now.
    const PrinterSource source = [this, installed] {
        PrinterList list = installed();
        if (!printerName.isEmpty())
            list.current = printerName;
        return list;
    };
    const QString chosen = prnselect::choosePrinter(t, source, this);
    if (!chosen.isEmpty())
        printerName = chosen;
}

std::unique_ptr<QPrinter> MainDisp::makePrinter(const PrinterFactory &printerFactory,
                                                const QString &printerName) {
    if (printerFactory)
        return printerFactory(printerName);
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

void MainDisp::mnuFilePrint_Click() {
    if (PrintSystem::asking())
        return;                         // a print or a printer question waits for the print system
    const PrintSystem::Command command; // one login serves the whole print
    // The capture shows the window as it is on the screen at the moment of the click.
    const QImage capture = grab().toImage();
    // Every step of the print talks to the print system: it runs off the window's thread, on
    // its own copies, and may outlive this handler.
    struct Done {
        WindowPrint::Result result{WindowPrint::Outcome::NoPrinter};
        std::mutex named; // the printer's name may come before a step that gets no answer
        QString printer;
    };
    auto done = std::make_shared<Done>();
    const PrintSystem::Wait wait =
        PrintSystem::ask([done, capture, factory = printerFactory, name = printerName, queue = printQueue] {
            std::unique_ptr<QPrinter> printer = makePrinter(factory, name);
            if (!printer) {
                if (PrintSystem::loginWithheld())
                    done->result = WindowPrint::Outcome::NoLogin;
                return;
            }
            {
                const std::lock_guard<std::mutex> lock(done->named);
                done->printer = printer->printerName();
            }
            done->result = WindowPrint::printFit(*printer, capture, *queue);
        });
    if (wait == PrintSystem::Wait::Ending)
        return;
    QString printer;
    {
        const std::lock_guard<std::mutex> lock(done->named);
        // Not named yet: the printer chosen under Printer Selection (empty: the default printer).
        printer = done->printer.isEmpty() ? printerName : done->printer;
    }
    int reason = 0;
    QString systemReason;
    if (wait == PrintSystem::Wait::NotInTime) {
        // A step of the print got no answer: whether the page still goes out is the print
        // system's affair.
        reason = MsgId::PrintNoAnswer;
    } else {
        // What became of the page is what the print system did with it: a job it accepted is a
        // printed page, whatever question of the print was refused on the way.
        const WindowPrint::Result &result = done->result;
        systemReason = result.systemReason;
        switch (result.outcome) {
        case WindowPrint::Outcome::Printed:
            return;
        case WindowPrint::Outcome::NoPrinter:
            Prompt::refusal(this, LoadResString(kNoPrinterText));
            return;
        case WindowPrint::Outcome::NoPicture:
            reason = MsgId::PrintNoPicture;
            break;
        case WindowPrint::Outcome::NotAccepted:
            reason = MsgId::PrintNotAccepted;
            break;
        case WindowPrint::Outcome::NotSent:
            reason = MsgId::PrintNotSent;
            break;
        case WindowPrint::Outcome::NoLogin:
            reason = MsgId::PrintNoPassword;
            break;
        }
    }
    // A printer that is there but failed: which one, and what went wrong (with the print
    // system's own words when it gave any).
    QStringList lines{LoadResString(MsgId::PrintFailed)};
    if (!printer.isEmpty())
        lines << printer;
    lines << LoadResString(reason);
    if (!systemReason.isEmpty())
        lines << systemReason;
    Prompt::message(this, lines.join(QLatin1Char('\n')), {}, MsgButtons::Ok, MsgIcon::Warning);
}

// --- Setting ---

void MainDisp::mnuCHname_Click() {
    if (!namesReader)
        return;
    if (!chname)
        chname = new SubDisp_Chname(store, *namesReader, this);
    // Every box gets its channel's stored name; OK and Cancel read the names again into
    // every window.
    chname->openFromMenu();
}

void MainDisp::mnuColor_Click() {
    alarmColors->openFromMenu();
}

// --- User ---

void MainDisp::mnuSave_CH_Click() {
    // Reads the names again and chooses channel 1 in both lists before it shows.
    if (saveLoad)
        saveLoad->openFromMenu();
}

void MainDisp::mnuSave_ALL_Click() {
    if (allSaveLoad)
        allSaveLoad->openFromMenu();
}

void MainDisp::numhyst_Click() {
    history->openFromMenu();
}

// --- Help ---

void MainDisp::numhelp2_Click() {
    const QString name = HelpFile::baseName();
    const QString path =
        HelpFile::find(name, helpFolders.isEmpty() ? HelpFile::defaultFolders() : helpFolders);
    if (path.isEmpty()) {
        Prompt::message(this, HelpFile::notFoundText(name), {}, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    const bool shown = helpOpener ? helpOpener(url) : QDesktopServices::openUrl(url);
    if (!shown)
        Prompt::message(this, HelpFile::notOpenedText(path), {}, MsgButtons::Ok, MsgIcon::Warning);
}

void MainDisp::numabout_Click() {
    if (!about)
        about = new SubDisp_About(this);
    about->openFromMenu();
}

} // namespace zdk
