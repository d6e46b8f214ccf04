#include "PrintQueue.h"

#include <QByteArray>
#include <QPrinter>

#include "PrintSystem.h"

#include <cups/cups.h>

namespace zdk {

namespace {

// CUPS, the library Qt's print support on this platform sends its jobs through.
class CupsQueue final : public PrintQueue {
public:
    std::optional<QString> refusesJobs(const QPrinter &printer) override {
        known = false;
        if (!isSystemPrinter(printer))
            return std::nullopt;
        // "name/instance": an instance is a set of options on the queue "name".
        const QString name = printer.printerName();
        const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();
        const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();
        cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                             instance.isEmpty() ? nullptr : instance.constData());
        if (!dest)
            return std::nullopt; // not a printer of this print system
        known = true;
        const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        std::optional<QString> refusal;
        if (accepting && qstrcmp(accepting, "false") == 0)
            refusal = stateMessage(cupsGetOption("printer-uri-supported", dest->num_options, dest->options));
        cupsFreeDests(1, dest);
        return refusal;
    }

    // Qt's print engine hands the finished document to CUPS on this thread when its document
    // ends, and does not report what CUPS answered; CUPS keeps the answer to the last request of
    // each thread, the submission's here.
    std::optional<QString> refusedJob(const QPrinter &printer) override {
        if (!known || !isSystemPrinter(printer) || cupsLastError() <= IPP_STATUS_OK_CONFLICTING)
            return std::nullopt;
        return QString::fromUtf8(cupsLastErrorString());
    }

    // The submission is the last request of this thread (see refusedJob).
    bool refusedForWantOfLogin(const QPrinter &printer) override {
        return isSystemPrinter(printer) && PrintSystem::refusedForWantOfLogin();
    }

private:
    // A printer of the system: not one that writes a PDF file or into a file of its own.
    static bool isSystemPrinter(const QPrinter &printer) {
        return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty() &&
               !printer.printerName().isEmpty();
    }

    // The queue's state message: the reason its administrator gave for refusing jobs
    // (cupsreject -r), "Rejecting Jobs" when none was given. Empty when it cannot be had.
    static QString stateMessage(const char *printerUri) {
        if (!printerUri)
            return {};
        ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "printer-state-message");
        ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        QString message;
        if (ipp_attribute_t *attr =
                response ? ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT) : nullptr)
            message = QString::fromUtf8(ippGetString(attr, 0, nullptr)).trimmed();
        ippDelete(response);
        return message;
    }

    bool known = false; // the print system knew the printer of this print
};

} // namespace

std::unique_ptr<PrintQueue> PrintQueue::system() {
    return std::make_unique<CupsQueue>();
}

} // namespace zdk
