#pragma once

#include "viewer/CupsPrintJob.h"

#include <QPageRanges>

class QPrinter;

// What the print dialog chose for a document, read from its printer once
// the dialog is accepted.
namespace PrintChoices {

// The pages chosen (numbered from 1, as the dialog and CUPS number them) of
// a document of `pageCount` pages shown at `currentPage` (from 0): all of
// them, the ranges typed or set (cut to the document), or the current one.
QPageRanges pages(const QPrinter &printer, int pageCount, int currentPage);

// Whether `chosen` are all the pages of a document of `pageCount`.
bool isWholeDocument(const QPageRanges &chosen, int pageCount);

// The CUPS options of the choices: the pages unless they are the whole
// document, the copies and their collation, the order, the sides, grey or
// colour, the paper and its orientation, and what the dialog keeps for CUPS itself (pages per sheet,
// odd or even pages, banners and the like).
CupsPrintJob::Options cupsOptions(const QPrinter &printer, const QPageRanges &chosen, int pageCount);

} // namespace PrintChoices
