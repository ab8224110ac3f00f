#include "viewer/DocumentPrinter.h"

#include "widgets/MessageBoxes.h"
#include "viewer/CupsPrintJob.h"
#include "viewer/DocumentCopy.h"
#include "viewer/PrintChoices.h"
#include "viewer/DocumentPartCopy.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <QPrinter>
#include <QWidget>

const QString DocumentPrinter::FileFailedText = QStringLiteral("Не удалось напечатать документ в файл %1.");
const QString DocumentPrinter::CopyFailedText = QStringLiteral("Не удалось подготовить страницы документа к печати.");

DocumentPrinter::DocumentPrinter(QWidget *owner, QObject *parent)
    : QObject(parent), m_owner(owner) {}

void DocumentPrinter::print(const QString &path, int pageCount, const QPrinter &printer, const QPageRanges &chosen,
                            bool damaged)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printToFile(path, pageCount, printer, chosen);
        return;
    }
    // Qt's print dialog lists the CUPS queues of this machine; CUPS takes
    // PDF for each of them and converts it for the printer as needed.
    if (!damaged) {
        sendToCups(path, printer.printerName(), printer.docName(), PrintChoices::cupsOptions(printer, chosen, pageCount), nullptr);
        return;
    }
    // The chosen pages written sound, in their order; CUPS prints all of
    // them, with the copies, order and sides chosen.
    QList<int> pages;
    for (const QPageRanges::Range &range : chosen.toRangeList())
        for (int page = range.from; page <= range.to; ++page)
            pages.append(page);
    QPageRanges all;
    all.addRange(1, int(pages.size()));
    auto folder = std::make_shared<QTemporaryDir>();
    const QString copy = folder->filePath(QStringLiteral("document.pdf"));
    auto *job = new DocumentPartCopy(this);
    connect(job, &DocumentPartCopy::finished, this,
            [this, job, folder, copy, destination = printer.printerName(), title = printer.docName(),
             options = PrintChoices::cupsOptions(printer, all, int(pages.size()))](bool written) {
                job->deleteLater();
                if (!written) {
                    MessageBoxes::error(m_owner, CopyFailedText);
                    emit jobFinished(false);
                    return;
                }
                sendToCups(copy, destination, title, options, folder);
            });
    job->start(path, copy, pages);
}

void DocumentPrinter::sendToCups(const QString &file, const QString &destination, const QString &title,
                                 const CupsPrintJob::Options &options, std::shared_ptr<QTemporaryDir> copyFolder)
{
    auto *job = new CupsPrintJob(destination, file, title, options, this);
    connect(job, &CupsPrintJob::finished, this, [this, job, copyFolder](bool printed, const QString &problem) mutable {
        job->deleteLater();
        // CUPS is done with a copy sent: it goes.
        copyFolder.reset();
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
