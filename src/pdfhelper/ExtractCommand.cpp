#include "pdfhelper/ExtractCommand.h"

#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/StepTimeLimit.h"

#include <QFile>

// qpdf 11's own smart pointers only, none of the older PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

std::optional<QList<int>> parsePageList(const QString &pages)
{
    QList<int> result;
    for (const QString &part : pages.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        bool firstOk = false;
        bool lastOk = false;
        const int first = ends.first().toInt(&firstOk);
        const int last = ends.size() == 2 ? ends.last().toInt(&lastOk) : first;
        if (!firstOk || (ends.size() == 2 && !lastOk) || ends.size() > 2 || first < 1 || last < first)
            return std::nullopt;
        for (int page = first; page <= last; ++page)
            result.append(page - 1);
    }
    return result;
}

int runExtractCommand(const QStringList &arguments, std::FILE *)
{
    if (arguments.size() != 3)
        return PdfHelperExit::Usage;
    const std::optional<QList<int>> pages = parsePageList(arguments.at(2));
    if (!pages || pages->isEmpty())
        return PdfHelperExit::Usage;
    StepTimeLimit::begin();
    // qpdf keeps the names it is given as pointers, the writer's until it
    // writes: they live as long as the objects that read them.
    const QByteArray sourceName = QFile::encodeName(arguments.at(0));
    const QByteArray targetName = QFile::encodeName(arguments.at(1));
    try {
        QPDF source;
        source.setSuppressWarnings(true);
        source.processFile(sourceName.constData());
        std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(source).getAllPages();
        QPDF target;
        target.emptyPDF();
        QPDFPageDocumentHelper added(target);
        for (const int page : *pages) {
            if (page >= int(all.size())) {
                std::fprintf(stderr, "folioscope-pdfhelper: в документе нет страницы %d\n", page + 1);
                return PdfHelperExit::Refused;
            }
            // A page met twice is copied twice: qpdf wants each added page new.
            added.addPage(all[std::size_t(page)].shallowCopyPage(), false);
        }
        QPDFWriter writer(target, targetName.constData());
        writer.setStaticID(false);
        writer.write();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "folioscope-pdfhelper: %s\n", error.what());
        return PdfHelperExit::Refused;
    }
    return PdfHelperExit::Done;
}
