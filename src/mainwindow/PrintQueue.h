// What the print system says of a printer's queue around one print. A queue can refuse jobs
// (an administrator stopped it taking any) while the printer itself stands idle, and the
// printer's document then ends as if it had been sent: the print system's word is the only way
// to know the page went nowhere.
#pragma once

#include <QString>

#include <memory>
#include <optional>

class QPrinter;

namespace zdk {

class PrintQueue {
public:
    virtual ~PrintQueue() = default;

    // Before a print: nullopt when the printer's queue takes jobs, or when the print system has
    // no word on the printer; else the reason the print system gives (may be empty).
    virtual std::optional<QString> refusesJobs(const QPrinter &printer) = 0;
    // After the document to that printer was ended: nullopt when the print system took the job,
    // or has no word on it; else the reason it gave for refusing the job.
    virtual std::optional<QString> refusedJob(const QPrinter &printer) = 0;
    // After the document to that printer was ended: the print system refused the job for want
    // of a login (it asked for one and was given none, or refused the one given).
    virtual bool refusedForWantOfLogin(const QPrinter &) { return false; }

    // The system's print queues (CUPS), for a printer of the system (not a printer that writes
    // a file).
    static std::unique_ptr<PrintQueue> system();
};

} // namespace zdk
