#include "viewer/DocumentPrinter.h"

#include "widgets/MessageBoxes.h"
#include "viewer/CupsPrintJob.h"
#include "viewer/DocumentCopy.h"
#include "viewer/PrintChoices.h"
#include "viewer/DocumentPartCopy.h"

#include <QDir>

#include <algorithm>
#include <QPrinter>
#include <QWidget>

const QString DocumentPrinter::FileFailedText = QStringLiteral("Не удалось напечатать документ в файл %1.");

DocumentPrinter::DocumentPrinter(QWidget *owner, QObject *parent)
    : QObject(parent), m_owner(owner) {}

void DocumentPrinter::print(const QString &path, int pageCount, const QPrinter &printer, const QPageRanges &chosen)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printToFile(path, pageCount, printer, chosen);
        return;
    }
    // Qt's print dialog lists the CUPS queues of this machine; CUPS takes
    // PDF for each of them and converts it for the printer as needed.
    auto *job = new CupsPrintJob(printer.printerName(), path, printer.docName(),
                                 PrintChoices::cupsOptions(printer, chosen, pageCount), this);
    connect(job, &CupsPrintJob::finished, this, [this, job](bool printed, const QString &problem) {
        job->deleteLater();
        if (!printed)
            MessageBoxes::error(m_owner, problem);
        emit jobFinished(printed);
    });
    job->start();
}

void DocumentPrinter::printToFile(const QString &path, int pageCount, const QPrinter &printer,
                                  const QPageRanges &chosen)
{
    const QString target = printer.outputFileName();
    if (PrintChoices::isWholeDocument(chosen, pageCount)) {
        const bool copied = DocumentCopy::replace(path, target);
        if (!copied)
            MessageBoxes::error(m_owner, FileFailedText.arg(QDir::toNativeSeparators(target)));
        emit jobFinished(copied);
        return;
    }
    // The chosen pages themselves, as the whole document is its own file.
    QList<int> pages;
    for (const QPageRanges::Range &range : chosen.toRangeList())
        for (int page = range.from; page <= range.to; ++page)
            pages.append(page);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    auto *job = new DocumentPartCopy(this);
    connect(job, &DocumentPartCopy::finished, this, [this, job, target](bool written) {
        job->deleteLater();
        if (!written)
            MessageBoxes::error(m_owner, FileFailedText.arg(QDir::toNativeSeparators(target)));
        emit jobFinished(written);
    });
    job->start(path, target, pages);
}
