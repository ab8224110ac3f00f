/*
 * Walks the page tree depth first, handing down a dictionary of inheritable keys in which a nearer
 * node's value replaces a farther one.
 */
#include "pdfhelper/PageTree.h"

#include <set>

namespace {

// Deeper than any document's tree: what lies below is not looked at.
constexpr int DeepestNode = 64;

void collect(QPDFObjectHandle node, QPDFObjectHandle inherited, std::set<QPDFObjGen> &seen,
             std::vector<ReachedPage> &pages, int depth)
{
    // The set is shared by the whole walk, which ends loops; direct nodes cannot be recorded in
    // it, so the depth limit bounds them.
    if (!node.isDictionary() || depth > DeepestNode || (node.isIndirect() && !seen.insert(node.getObjGen()).second))
        return;
    for (const char *key : InheritedKeys)
        if (node.hasKey(key))
            inherited.replaceKey(key, node.getKey(key));
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) {
        pages.push_back({node, inherited});
        return;
    }
    // Each kid gets its own copy, or one kid's keys would leak into its siblings.
    for (int i = 0; i < kids.getArrayNItems(); ++i)
        collect(kids.getArrayItem(i), inherited.shallowCopy(), seen, pages, depth + 1);
}

} // namespace

std::vector<ReachedPage> reachedPages(QPDF &document)
{
    std::set<QPDFObjGen> seen;
    std::vector<ReachedPage> pages;
    collect(document.getRoot().getKey("/Pages"), QPDFObjectHandle::newDictionary(), seen, pages, 0);
    return pages;
}
