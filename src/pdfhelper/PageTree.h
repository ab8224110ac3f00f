#pragma once

// qpdf 11's own smart pointers only, none of the older PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>

#include <vector>

// A page as the viewer's second engine (poppler) reaches and numbers it:
// the page's own node and what it takes from the nodes above it
// (/Resources, /MediaBox, /CropBox, /Rotate), in a dictionary of its own.
struct ReachedPage
{
    QPDFObjectHandle node;
    QPDFObjectHandle inherited;
};

// What the inherited dictionary may hold.
inline const char *const InheritedKeys[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// The pages below the document's page tree in order, each node visited
// once: those of a tree that loops or is broken too, which qpdf's own list
// refuses.
std::vector<ReachedPage> reachedPages(QPDF &document);
