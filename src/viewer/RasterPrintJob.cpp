/*
 * Prints pages of a PDF as pictures on a worker thread. The constructor flattens the page ranges
 * into a list, start() launches the thread, and run() loads the document there and paints page
 * after page. Progress and outcome are queued back, so their signals are emitted in the job's own
 * thread.
 */
#include "viewer/RasterPrintJob.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QThread>

#include <algorithm>

namespace {

// The page on white: the engine leaves blank parts transparent.
QImage renderOnWhite(QPdfDocument &document, int page, QSize size)
{
    QImage sheet(size, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, document.render(page, size));
    return sheet;
}

// Where a page goes: its real size, shrunk to the printable area when it is
// larger, centred.
QRect placeOnPaper(QSizeF pagePoints, int printerDpi, QRect printable)
{
    // Points are 1/72 inch. A page of 612 x 792 at 600 dpi is 5100 x 6600 dots; on a printable
    // area of 4900 x 6400 it shrinks to 4900 x 6341 and sits 29 dots below the top.
    QSize size = (pagePoints * printerDpi / 72.0).toSize();
    if (size.width() > printable.width() || size.height() > printable.height())
        size.scale(printable.size(), Qt::KeepAspectRatio);
    const QPoint corner(printable.x() + (printable.width() - size.width()) / 2,
                        printable.y() + (printable.height() - size.height()) / 2);
    return QRect(corner, size);
}

} // namespace

int RasterPrintJob::renderDpi(const QPrinter &printer)
{
    return qMin(printer.resolution(), MaximumDpi);
}

RasterPrintJob::RasterPrintJob(const QString &path, std::unique_ptr<QPrinter> printer, const QPageRanges &pages,
                               QObject *parent)
    : QObject(parent), m_path(path), m_printer(std::move(printer))
{
    // The ranges count from 1 and include both ends, the document counts from 0: 2-4 becomes 1, 2,
    // 3.
    for (const QPageRanges::Range &range : pages.toRangeList())
        for (int page = range.from; page <= range.to; ++page)
            m_pages.append(page - 1);
    if (m_printer->pageOrder() == QPrinter::LastPageFirst)
        std::reverse(m_pages.begin(), m_pages.end());
}

RasterPrintJob::~RasterPrintJob()
{
    // Set before waiting, so that the loop stops at the next page. The wait must end before the
    // members go, as run() uses them; it can last as long as one page takes.
    m_cancelled = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void RasterPrintJob::start()
{
    // The thread pointer is not reset after a run, so a job prints once.
    if (m_thread)
        return;
    m_thread = QThread::create([this] {
        const Outcome outcome = run();
        QMetaObject::invokeMethod(this, [this, outcome] { emit finished(outcome); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

RasterPrintJob::Outcome RasterPrintJob::run()
{
    QPdfDocument document;
    if (document.load(m_path) != QPdfDocument::Error::None)
        return Outcome::Failed;
    QPainter painter;
    if (!painter.begin(m_printer.get()))
        return Outcome::Failed;
    const int dpi = renderDpi(*m_printer);
    for (qsizetype done = 0; done < m_pages.size(); ++done) {
        if (m_cancelled) {
            m_printer->abort();
            return Outcome::Cancelled;
        }
        // Beginning the painter has already opened the first sheet; a new page here would put out
        // a blank one.
        if (done > 0)
            m_printer->newPage();
        const int page = m_pages.at(done);
        const QSizeF points = document.pagePointSize(page);
        // Rendered at the capped resolution but placed at the printer's own: at 1200 dpi a width
        // of 595 points is 2479 pixels stretched over 9917 dots.
        const QImage sheet = renderOnWhite(document, page, (points * dpi / 72.0).toSize());
        painter.drawImage(placeOnPaper(points, m_printer->resolution(), painter.viewport()), sheet);
        QMetaObject::invokeMethod(this, [this, done] { emit progressed(int(done + 1)); }, Qt::QueuedConnection);
    }
    return painter.end() ? Outcome::Printed : Outcome::Failed;
}
