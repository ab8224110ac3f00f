#include "pdfhelper/ExtractCommand.h"

#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/QpdfCommand.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <set>
#include <vector>

namespace {

// What a page takes from the nodes above it when it lacks it itself.
const char *const Inherited[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// Collects the pages below `node` in order, each node visited once: the
// pages of a tree that loops or is broken, as poppler reaches and numbers
// them for the viewer, each given what it inherits.
void collectPages(QPDFObjectHandle node, QPDFObjectHandle inherited, std::set<QPDFObjGen> &seen,
                  std::vector<QPDFObjectHandle> &pages, int depth)
{
    if (!node.isDictionary() || depth > 64 || (node.isIndirect() && !seen.insert(node.getObjGen()).second))
        return;
    for (const char *key : Inherited)
        if (node.hasKey(key))
            inherited.replaceKey(key, node.getKey(key));
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) {
        QPDFObjectHandle page = node.shallowCopy();
        for (const char *key : Inherited)
            if (!page.hasKey(key) && inherited.hasKey(key))
                page.replaceKey(key, inherited.getKey(key));
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        pages.push_back(page);
        return;
    }
    for (int i = 0; i < kids.getArrayNItems(); ++i)
        collectPages(kids.getArrayItem(i), inherited.shallowCopy(), seen, pages, depth + 1);
}

// The document's pages: qpdf's own, or where qpdf refuses the page tree,
// those that can be reached, given a flat tree of their own.
std::vector<QPDFPageObjectHelper> pagesOf(QPDF &source)
{
    try {
        return QPDFPageDocumentHelper(source).getAllPages();
    } catch (const std::exception &) {
        std::set<QPDFObjGen> seen;
        std::vector<QPDFObjectHandle> reached;
        collectPages(source.getRoot().getKey("/Pages"), QPDFObjectHandle::newDictionary(), seen, reached, 0);
        QPDFObjectHandle tree = source.makeIndirectObject(QPDFObjectHandle::newDictionary());
        QPDFObjectHandle kids = QPDFObjectHandle::newArray();
        std::vector<QPDFPageObjectHelper> pages;
        for (QPDFObjectHandle &page : reached) {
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
