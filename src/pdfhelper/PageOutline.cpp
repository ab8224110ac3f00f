/*
 * Reads a PDF's outline into a flat list, where order and depth together carry the tree. Each
 * reached page's object is first mapped to its index, then the entries are walked depth first,
 * parent before kids, and their targets looked up in that map. The map and the page count must
 * therefore be filled before the walk starts.
 */
#include "pdfhelper/PageOutline.h"

#include "pdfhelper/PageTree.h"
#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/QpdfCommand.h"

#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include <map>
#include <vector>

namespace {

// More than a reader could use; a hostile outline stops there.
constexpr qsizetype MostEntries = 20000;
// Entries at depth 32 are still listed, but their kids are not.
constexpr int DeepestEntry = 32;

struct OutlineWalk
{
    std::map<QPDFObjGen, int> pageOf;
    int pageCount = 0;
    QList<PageFrames::OutlineEntry> entries;

    // Gives the target's index from 0, or -1 when it leads to no known page.
    int page(QPDFOutlineObjectHelper &entry) const
    {
        QPDFObjectHandle target = entry.getDestPage();
        if (target.isInteger()) {
            // Some writers name the page by its number.
            const long long number = target.getIntValue();
            return number >= 0 && number < pageCount ? int(number) : -1;
        }
        if (!target.isIndirect())
            return -1;
        const auto found = pageOf.find(target.getObjGen());
        return found == pageOf.end() ? -1 : found->second;
    }

    void add(std::vector<QPDFOutlineObjectHelper> level, int depth)
    {
        for (QPDFOutlineObjectHelper &entry : level) {
            if (entries.size() >= MostEntries)
                return;
            entries.append(PageFrames::OutlineEntry{depth, QString::fromStdString(entry.getTitle()).simplified(), page(entry)});
            if (depth < DeepestEntry)
                add(entry.getKids(), depth + 1);
        }
    }
};

} // namespace

QList<PageFrames::OutlineEntry> readOutline(const QString &path)
{
    OutlineWalk walk;
    runQpdfCommand(path, QString(), [&walk](QPDF &document, const char *) {
        const std::vector<ReachedPage> pages = reachedPages(document);
        walk.pageCount = int(pages.size());
        // A direct node has no object number to be found by, so it gets no map entry, yet it still
        // takes up an index.
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].node.isIndirect())
                walk.pageOf.emplace(pages[i].node.getObjGen(), int(i));
        QPDFOutlineDocumentHelper outlines(document);
        walk.add(outlines.getTopLevelOutlines(), 0);
        return PdfHelperExit::Done;
    });
    return walk.entries;
}
