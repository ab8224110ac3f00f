#include "viewer/DocumentPrinter.h"

#include "widgets/MessageBoxes.h"
#include "viewer/CupsPrintJob.h"
#include "viewer/DocumentCopy.h"
#include "viewer/PrintChoices.h"
#include "viewer/RasterPrintJob.h"

#include <QDir>
#include <QPrinter>
#include <QProgressDialog>
#include <QWidget>

const QString DocumentPrinter::FileFailedText = QStringLiteral("Не удалось напечатать документ в файл %1.");

DocumentPrinter::DocumentPrinter(QWidget *owner, QObject *parent) : QObject(parent), m_owner(owner) {}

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
    auto file = std::make_unique<QPrinter>(QPrinter::HighResolution);
    file->setOutputFormat(QPrinter::PdfFormat);
    file->setOutputFileName(target);
    file->setDocName(printer.docName());
    file->setPageLayout(printer.pageLayout());
    file->setFullPage(printer.fullPage());
    file->setColorMode(printer.colorMode());
    file->setPageOrder(printer.pageOrder());
    auto *job = new RasterPrintJob(path, std::move(file), chosen, this);
    QPointer<QProgressDialog> progress =
        new QProgressDialog(QStringLiteral("Печать документа…"), QStringLiteral("Отмена"), 0, job->pageCount(), m_owner);
    progress->setWindowTitle(QStringLiteral("Печать"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    connect(job, &RasterPrintJob::progressed, progress, &QProgressDialog::setValue);
    connect(progress, &QProgressDialog::canceled, job, &RasterPrintJob::cancel);
    connect(job, &RasterPrintJob::finished, this, [this, job, progress, target](RasterPrintJob::Outcome outcome) {
        job->deleteLater();
        if (progress)
            progress->deleteLater();
        if (outcome == RasterPrintJob::Outcome::Failed)
            MessageBoxes::error(m_owner, FileFailedText.arg(QDir::toNativeSeparators(target)));
        emit jobFinished(outcome == RasterPrintJob::Outcome::Printed);
    });
    progress->setValue(0);
    job->start();
}
