#include "pdfhelper/QpdfCommand.h"

#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/StepTimeLimit.h"

#include <QFile>

#include <cstdio>
#include <exception>

int runQpdfCommand(const QString &source, const QString &target,
                   const std::function<int(QPDF &opened, const char *targetName)> &work)
{
    StepTimeLimit::begin();
    const QByteArray sourceName = QFile::encodeName(source);
    const QByteArray targetName = QFile::encodeName(target);
    try {
        QPDF opened;
        opened.setSuppressWarnings(true);
        // qpdf rebuilds a damaged cross-reference table by itself: a part of
        // a document that only the second engine shows is printed too.
        opened.setAttemptRecovery(true);
        opened.processFile(sourceName.constData());
        return work(opened, targetName.constData());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "folioscope-pdfhelper: %s\n", error.what());
        return PdfHelperExit::Refused;
    }
}
