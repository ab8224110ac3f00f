/*
 * Turns the settings of an accepted print dialog into page ranges and CUPS options. pages()
 * settles which pages are meant, and its result is handed to cupsOptions(), which lists the
 * options read from QPrinter first and then adds the dialog's own where the name is not taken yet.
 */
#include "viewer/PrintChoices.h"

#include <QPrintEngine>
#include <QPrinter>

#include <algorithm>

namespace PrintChoices {
namespace {

// The print engine's property where Qt's CUPS dialog leaves the options it
// has no QPrinter setting for, as name, value, name, value…
constexpr auto DialogCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Automatic duplex follows the orientation: landscape pages turn on the short edge, portrait ones
// on the long edge.
QByteArray sides(const QPrinter &printer)
{
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        return "one-sided";
    case QPrinter::DuplexAuto:
        return printer.pageLayout().orientation() == QPageLayout::Landscape ? "two-sided-short-edge"
                                                                            : "two-sided-long-edge";
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    }
    return "one-sided";
}

} // namespace

// Expects at least one page, as qBound needs its limits in order. The current page comes counted
// from 0, so 4 becomes page 5.
QPageRanges pages(const QPrinter &printer, int pageCount, int currentPage)
{
    QPageRanges chosen;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        chosen.addPage(qBound(1, currentPage + 1, pageCount));
        return chosen;
    case QPrinter::PageRange:
        for (const QPageRanges::Range &range : printer.pageRanges().toRangeList()) {
            // In a document of 10 pages, 8-20 becomes 8-10, while 12-15 ends up with from above to
            // and is left out. If no range remains, the whole document is chosen.
            const int from = qMax(range.from, 1);
            const int to = qMin(range.to, pageCount);
            if (from <= to)
                chosen.addRange(from, to);
        }
        if (!chosen.isEmpty())
            return chosen;
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    chosen.addRange(1, pageCount);
    return chosen;
}

// Compares the sets of pages, not how they were typed: 1-6 and 5-10 together are the whole of 10
// pages, since QPageRanges merges what overlaps.
bool isWholeDocument(const QPageRanges &chosen, int pageCount)
{
    QPageRanges whole;
    whole.addRange(1, pageCount);
    return chosen == whole;
}

CupsPrintJob::Options cupsOptions(const QPrinter &printer, const QPageRanges &chosen, int pageCount)
{
    CupsPrintJob::Options options;
    const auto add = [&options](const QByteArray &name, const QByteArray &value) { options.append({name, value}); };
    // Left out for a whole document, so that the option stands only for a real choice of pages.
    if (!isWholeDocument(chosen, pageCount))
        add("page-ranges", chosen.toString().toLatin1());
    // Collation matters only with more than one copy.
    if (printer.copyCount() > 1) {
        add("copies", QByteArray::number(printer.copyCount()));
        add("collate", printer.collateCopies() ? "true" : "false");
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        add("outputorder", "reverse");
    add("sides", sides(printer));
    if (printer.colorMode() == QPrinter::GrayScale)
        add("print-color-mode", "monochrome");
    // A paper of the printer's own list, not a size of no name.
    const QPageSize paper = printer.pageLayout().pageSize();
    if (paper.isValid() && paper.id() != QPageSize::Custom)
        add("media", paper.key().toUtf8());
    if (printer.pageLayout().orientation() == QPageLayout::Landscape)
        add("landscape", "true");
    const QStringList dialog = printer.printEngine()->property(DialogCupsOptions).toStringList();
    // The dialog names a typed page list there too; ours, cut to the document, comes first.
    for (qsizetype i = 0; i + 1 < dialog.size(); i += 2) {
        const QByteArray name = dialog.at(i).toUtf8();
        // A name set above keeps the value from QPrinter, and of two equal names in the dialog's
        // list the first one counts.
        if (std::none_of(options.cbegin(), options.cend(), [&name](const auto &option) { return option.first == name; }))
            add(name, dialog.at(i + 1).toUtf8());
    }
    return options;
}

} // namespace PrintChoices
