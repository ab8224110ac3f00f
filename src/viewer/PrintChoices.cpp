#include "viewer/PrintChoices.h"

#include <QPrintEngine>
#include <QPrinter>

namespace PrintChoices {
namespace {

// The print engine's property where Qt's CUPS dialog leaves the options it
// has no QPrinter setting for, as name, value, name, value…
constexpr auto DialogCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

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

Pages pages(const QPrinter &printer, int pageCount, int currentPage)
{
    const int last = pageCount - 1;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        return {qBound(0, currentPage, last), qBound(0, currentPage, last)};
    case QPrinter::PageRange:
        if (printer.fromPage() > 0) {
            const int first = qBound(0, printer.fromPage() - 1, last);
            return {first, qBound(first, printer.toPage() - 1, last)};
        }
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    return {0, last};
}

CupsPrintJob::Options cupsOptions(const QPrinter &printer, Pages chosen, int pageCount)
{
    CupsPrintJob::Options options;
    const auto add = [&options](const QByteArray &name, const QByteArray &value) { options.append({name, value}); };
    if (chosen != Pages{0, pageCount - 1})
        add("page-ranges", QByteArray::number(chosen.first + 1) + '-' + QByteArray::number(chosen.last + 1));
    if (printer.copyCount() > 1) {
        add("copies", QByteArray::number(printer.copyCount()));
        add("collate", printer.collateCopies() ? "true" : "false");
    }
    add("sides", sides(printer));
    // A paper of the printer's own list, not a size of no name.
    const QPageSize paper = printer.pageLayout().pageSize();
    if (paper.isValid() && paper.id() != QPageSize::Custom)
        add("media", paper.key().toUtf8());
    if (printer.pageLayout().orientation() == QPageLayout::Landscape)
        add("landscape", "true");
    const QStringList dialog = printer.printEngine()->property(DialogCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < dialog.size(); i += 2)
        add(dialog.at(i).toUtf8(), dialog.at(i + 1).toUtf8());
    return options;
}

} // namespace PrintChoices
