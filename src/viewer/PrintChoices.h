#pragma once

#include "viewer/CupsPrintJob.h"

class QPrinter;

// What the print dialog chose for a document, read from its printer once
// the dialog is accepted.
namespace PrintChoices {

// A run of pages, counted from 0.
struct Pages
{
    int first = 0;
    int last = 0;
    bool operator==(const Pages &) const = default;
};

// The pages chosen of a document of `pageCount` pages shown at `currentPage`:
// all of them, a range (cut to the document) or the current one.
Pages pages(const QPrinter &printer, int pageCount, int currentPage);

// The CUPS options of the choices: the range unless it is the whole
// document, the copies and their collation, the sides, the paper and its
// orientation, and what the dialog keeps for CUPS itself (pages per sheet,
// odd or even pages, banners and the like).
CupsPrintJob::Options cupsOptions(const QPrinter &printer, Pages chosen, int pageCount);

} // namespace PrintChoices
