#pragma once

class QPageRanges;
class QPrinter;
class QWidget;
class ViewerBackend;

// Prints the pages of the document open in a backend as images, for a
// destination that cannot take the PDF file itself: each page rendered at
// the printer's resolution, at most 300 dpi, onto white paper, at its real
// size or shrunk to the printable area, with a progress dialog.
namespace RasterPrinter {

constexpr int MaximumDpi = 300;

// The resolution the pages are rendered at for a printer.
int renderDpi(const QPrinter &printer);

// Prints the `pages` (numbered from 1), in order. Returns false when the
// user cancelled or the printer failed.
bool print(ViewerBackend &backend, QPrinter &printer, const QPageRanges &pages, QWidget *owner);

} // namespace RasterPrinter
