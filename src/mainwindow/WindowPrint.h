// Printing a picture of a window on one page: the page is turned to the picture's shape and
// the picture is scaled to fill the printable area as far as its proportions allow, standing
// at the top-left corner of that area (the empty strip, if any, lies to the right or at the
// bottom; no centring, no margin of its own).
#pragma once

#include <QPageLayout>
#include <QSizeF>
#include <QString>

class QImage;
class QPrinter;

namespace zdk {

class PrintQueue;

class WindowPrint {
public:
    // Portrait when the picture is at least as high as it is wide, landscape otherwise.
    static QPageLayout::Orientation orientationFor(const QSizeF &picture);
    // The size the picture takes in a printable area of the given size (same unit): the full
    // width when the picture is at least as wide, in proportion, as the area; else the full
    // height. An empty picture or area gives an empty size.
    static QSizeF fitSize(const QSizeF &picture, const QSizeF &printable);

    enum class Outcome {
        Printed,
        NoPrinter,   // the printer is not there (not installed, or no longer)
        NoPicture,   // the picture is empty
        NotAccepted, // the printer refused to start the document, or its queue refused the job
        NotSent,     // the document could not be finished and sent
        NoLogin,     // the print system refused the printer or the job for want of a login
    };
    struct Result {
        Result(Outcome outcome, QString systemReason = {})
            : outcome(outcome), systemReason(std::move(systemReason)) {}
        Outcome outcome;
        QString systemReason; // NotAccepted by the queue: the print system's reason, if it gave one
    };

    // Asks the printer's queue whether it takes jobs, turns the printer's page to the picture,
    // draws it fitted into the printable area and ends the document, which sends the page; then
    // asks the queue whether it took the job. Anything but Printed: the page was not printed.
    // All of it talks to the print system: it may run on a thread of its own (PrintSystem).
    static Result printFit(QPrinter &printer, const QImage &picture, PrintQueue &queue);
};

} // namespace zdk
