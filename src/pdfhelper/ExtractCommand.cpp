#include "pdfhelper/ExtractCommand.h"

#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/QpdfCommand.h"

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
    return runQpdfCommand(arguments.at(0), arguments.at(1), [&](QPDF &source, const char *targetName) -> int {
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
        QPDFWriter writer(target, targetName);
        writer.setStaticID(false);
        writer.write();
        return PdfHelperExit::Done;
    });
}
