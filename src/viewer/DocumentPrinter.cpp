#include "viewer/DocumentPrinter.h"

#include "base/MessageBoxes.h"
#include "viewer/CupsPrintJob.h"
#include "viewer/DocumentCopy.h"
#include "viewer/PrintChoices.h"
#include "viewer/RasterPrinter.h"
#include "viewer/ViewerBackend.h"

#include <QDir>
#include <QPrinter>
#include <QWidget>

const QString DocumentPrinter::CopyFailedText = QStringLiteral("Не удалось напечатать документ в файл %1.");

DocumentPrinter::DocumentPrinter(QWidget *owner, QObject *parent) : QObject(parent), m_owner(owner) {}

void DocumentPrinter::print(const QString &path, ViewerBackend &backend, QPrinter &printer,
                            const QPageRanges &chosen)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printToFile(path, backend, printer, chosen);
        return;
    }
    // Qt's print dialog lists the CUPS queues of this machine; CUPS takes
    // PDF for each of them and converts it for the printer as needed.
    auto *job = new CupsPrintJob(printer.printerName(), path, printer.docName(),
                                 PrintChoices::cupsOptions(printer, chosen, backend.pageCount()), this);
    connect(job, &CupsPrintJob::finished, this, [this, job](bool printed, const QString &problem) {
        job->deleteLater();
        if (!printed)
            MessageBoxes::error(m_owner, problem);
        emit jobFinished(printed);
    });
    job->start();
}

void DocumentPrinter::printToFile(const QString &path, ViewerBackend &backend, QPrinter &printer,
                                  const QPageRanges &chosen)
{
    if (!PrintChoices::isWholeDocument(chosen, backend.pageCount())) {
        RasterPrinter::print(backend, printer, chosen, m_owner);
        return;
    }
    const QString target = printer.outputFileName();
    if (!DocumentCopy::replace(path, target))
        MessageBoxes::error(m_owner, CopyFailedText.arg(QDir::toNativeSeparators(target)));
}
