#include "pdfhelper/RepairCommand.h"

#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/QpdfCommand.h"

#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <set>
#include <string>
#include <vector>

namespace {

// What a page takes from the nodes above it when it lacks it itself.
const char *const Inherited[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// Collects the pages below `node` in order, each node visited once.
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
        // A leaf: a page, given what it inherits.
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

} // namespace

int runRepairCommand(const QStringList &arguments, std::FILE *)
{
    if (arguments.size() != 2)
        return PdfHelperExit::Usage;
    return runQpdfCommand(arguments.at(0), arguments.at(1), true, [&](QPDF &source, const char *targetName) -> int {
        std::set<QPDFObjGen> seen;
        std::vector<QPDFObjectHandle> pages;
        collectPages(source.getRoot().getKey("/Pages"), QPDFObjectHandle::newDictionary(), seen, pages, 0);
        if (pages.empty()) {
            std::fprintf(stderr, "folioscope-pdfhelper: в документе нет ни одной доступной страницы\n");
            return PdfHelperExit::Refused;
        }
        // One flat node of the pages in place of the tree; what no longer
        // hangs from the catalogue is left out of the file written.
        QPDFObjectHandle tree = source.makeIndirectObject(QPDFObjectHandle::newDictionary());
        QPDFObjectHandle kids = QPDFObjectHandle::newArray();
        for (QPDFObjectHandle &page : pages) {
            page.replaceKey("/Parent", tree);
            kids.appendItem(source.makeIndirectObject(page));
        }
        tree.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
        tree.replaceKey("/Kids", kids);
        tree.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
        source.getRoot().replaceKey("/Pages", tree);
        QPDFWriter writer(source, targetName);
        writer.write();
        return PdfHelperExit::Done;
    });
}
