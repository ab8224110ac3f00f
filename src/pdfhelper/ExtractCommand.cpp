/*
 * Copies chosen pages of one PDF into a new PDF. The page list is parsed first, so a malformed one
 * ends the command before qpdf is called. The callback handed to runQpdfCommand then fetches the
 * source's pages, adds copies of the chosen ones to an empty document in the order asked, and
 * writes it. Where qpdf's own page list throws, the source gets a new page tree in memory, built
 * from what reachedPages finds.
 */
#include "pdfhelper/ExtractCommand.h"

#include "pdfhelper/PageTree.h"
#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/QpdfCommand.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <vector>

namespace {

// The document's pages: qpdf's own, or where qpdf refuses the page tree,
// those that can be reached, given a flat tree of their own.
std::vector<QPDFPageObjectHelper> pagesOf(QPDF &source)
{
    try {
        return QPDFPageDocumentHelper(source).getAllPages();
    } catch (const std::exception &) {
        std::vector<ReachedPage> reached = reachedPages(source);
        QPDFObjectHandle tree = source.makeIndirectObject(QPDFObjectHandle::newDictionary());
        QPDFObjectHandle kids = QPDFObjectHandle::newArray();
        std::vector<QPDFPageObjectHelper> pages;
        for (ReachedPage &reachedPage : reached) {
            // Each page given what it inherits, under a flat tree of its own.
            QPDFObjectHandle page = reachedPage.node.shallowCopy();
            // A value the page holds itself wins. The others are written into the page because the
            // new tree's root has none to pass down.
            for (const char *key : InheritedKeys)
                if (!page.hasKey(key) && reachedPage.inherited.hasKey(key))
                    page.replaceKey(key, reachedPage.inherited.getKey(key));
            page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
            page.replaceKey("/Parent", tree);
            QPDFObjectHandle added = source.makeIndirectObject(page);
            kids.appendItem(added);
            pages.emplace_back(added);
        }
        tree.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
        tree.replaceKey("/Kids", kids);
        tree.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(reached.size())));
        source.getRoot().replaceKey("/Pages", tree);
        return pages;
    }
}

} // namespace

// Splits at commas, then each part at its hyphen: "1-3,7,5" gives 0, 1, 2, 6, 4. One bad part
// refuses the whole list, be it "0", "3-1", "1-2-3" or the empty part in "1,,2". Repeats are kept.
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
        std::vector<QPDFPageObjectHelper> all = pagesOf(source);
        QPDF target;
        target.emptyPDF();
        QPDFPageDocumentHelper added(target);
        for (const int page : *pages) {
            // The upper bound is checked here because parsePageList does not know the page count.
            // The writer is made after the loop, so a refusal comes before any output is written.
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
