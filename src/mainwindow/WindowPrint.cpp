#include "WindowPrint.h"

#include "PrintQueue.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace zdk {

QPageLayout::Orientation WindowPrint::orientationFor(const QSizeF &picture) {
    return picture.height() >= picture.width() ? QPageLayout::Portrait : QPageLayout::Landscape;
}

QSizeF WindowPrint::fitSize(const QSizeF &picture, const QSizeF &printable) {
    if (picture.width() <= 0 || picture.height() <= 0 || printable.width() <= 0 || printable.height() <= 0)
        return {};
    const double pictureRatio = picture.width() / picture.height();
    const double pageRatio = printable.width() / printable.height();
    if (pictureRatio >= pageRatio)
        return {printable.width(), printable.width() / pictureRatio};
    return {printable.height() * pictureRatio, printable.height()};
}

WindowPrint::Result WindowPrint::printFit(QPrinter &printer, const QImage &picture, PrintQueue &queue) {
    if (!printer.isValid())
        return Outcome::NoPrinter;
    if (picture.isNull())
        return Outcome::NoPicture;
    // A queue that takes no jobs would drop the page without a word: nothing is sent.
    if (std::optional<QString> refusal = queue.refusesJobs(printer))
        return {Outcome::NotAccepted, *refusal};
    // The orientation is set before the printable area is measured.
    printer.setPageOrientation(orientationFor(picture.size()));
    QPainter painter;
    if (!painter.begin(&printer))
        return Outcome::NotAccepted;
    // The painter's origin is the top-left corner of the printable area.
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF size = fitSize(picture.size(), area.size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), picture, QRectF(picture.rect()));
    if (!painter.end())
        return Outcome::NotSent;
    if (queue.refusedForWantOfLogin(printer))
        return Outcome::NoLogin;
    if (std::optional<QString> refusal = queue.refusedJob(printer))
        return {Outcome::NotAccepted, *refusal};
    return Outcome::Printed;
}

} // namespace zdk
