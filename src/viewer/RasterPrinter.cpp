/*
 * Prints pages of the open document as pictures in the calling thread, behind a progress dialog.
 * print() lists the pages, then for each one lets the dialog handle events, has the backend render
 * it and paints it on the printer. Event handling between pages is what keeps the cancel button
 * working.
 */
#include "viewer/RasterPrinter.h"

#include "viewer/ViewerBackend.h"

#include <QCoreApplication>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>

namespace RasterPrinter {
namespace {

// The page on white: the engine leaves blank parts transparent.
QImage renderOnWhite(ViewerBackend &backend, int page, QSize size)
{
    // A new image has undefined pixels, hence the fill before painting. If the backend returns a
    // null picture, nothing is drawn and the sheet stays white.
    QImage sheet(size, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, backend.renderPage(page, size));
    return sheet;
}

// Where a page goes: its real size, shrunk to the printable area when it is
// larger, centred.
QRect placeOnPaper(QSizeF pagePoints, int printerDpi, QRect printable)
{
    // A page of 420 x 595 points at 300 dpi is 1750 x 2479 dots; it fits a printable area of 2400
    // x 3400, so it keeps its size and starts 325 from the left and 460 from the top.
    QSize size = (pagePoints * printerDpi / 72.0).toSize();
    if (size.width() > printable.width() || size.height() > printable.height())
        size.scale(printable.size(), Qt::KeepAspectRatio);
    const QPoint corner(printable.x() + (printable.width() - size.width()) / 2,
                        printable.y() + (printable.height() - size.height()) / 2);
    return QRect(corner, size);
}

} // namespace

int renderDpi(const QPrinter &printer)
{
    return qMin(printer.resolution(), MaximumDpi);
}

bool print(ViewerBackend &backend, QPrinter &printer, const QPageRanges &pages, QWidget *owner)
{
    QList<int> numbers;
    for (const QPageRanges::Range &range : pages.toRangeList())
        for (int page = range.from; page <= range.to; ++page)
            numbers.append(page - 1);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QProgressDialog progress(QStringLiteral("Печать документа…"), QStringLiteral("Отмена"), 0, int(numbers.size()), owner);
    progress.setWindowTitle(QStringLiteral("Печать"));
    // Keeps input from the owner's window while events are processed inside the loop.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    const int dpi = renderDpi(printer);
    for (qsizetype done = 0; done < numbers.size(); ++done) {
        progress.setValue(int(done));
        QCoreApplication::processEvents();
        // A cancel is seen only between pages, and the caller gets the same false as for a printer
        // failure.
        if (progress.wasCanceled()) {
            printer.abort();
            return false;
        }
        if (done > 0)
            printer.newPage();
        const int page = numbers.at(done);
        const QSizeF points = backend.pagePointSize(page);
        const QImage sheet = renderOnWhite(backend, page, (points * dpi / 72.0).toSize());
        painter.drawImage(placeOnPaper(points, printer.resolution(), painter.viewport()), sheet);
    }
    progress.setValue(int(numbers.size()));
    return painter.end();
}

} // namespace RasterPrinter
