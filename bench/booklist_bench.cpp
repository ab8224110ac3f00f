// Loads a whole catalogue as one book list into a shown grid, three times,
// and reports the time each part took and the peak memory.
//
//   booklist-bench [--authors] [--screenshot IMAGE.png] [CATALOGUE.mdb]

#include "BenchResult.h"
#include "booklist_loading.h"

#include "booklist/BookComposer.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListView.h"
#include "catalogue/BookQuery.h"
#include "catalogue/BookQueryRows.h"
#include "catalogue/CatalogueConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// The title and annotation search of the empty text, as the window runs it.
const BookQuery WholeCatalogue = BookQuery::text(QStringLiteral("%%"), BookQuery::Title | BookQuery::Annotation);

// The second field of statm is the resident set in pages, so it is multiplied by the page size:
// 25,600 pages of 4,096 bytes give 100 MB. The result is 0 when the file cannot be opened or does
// not yield both numbers.
double currentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Linux gives ru_maxrss in KiB, hence the single division. It is a high-water mark of the whole
// process and does not fall when a model is freed, so a later load's peak includes the earlier
// ones.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The texts of the list as held in memory (UTF-16).
double textMegabytes(const BookListModel &model)
{
    // size() counts UTF-16 units of two bytes, so 1,048,576 of them come out as 2.0 MB. Only the
    // five fields added here count, without string headers or spare capacity.
    qint64 chars = 0;
    for (int row = 0; row < model.count(); ++row) {
        const BookRecord &book = model.record(row);
        chars += book.title.toString().size() + book.annotation.toString().size() + book.regNo.toString().size()
            + book.type.toString().size() + book.pdfName.toString().size();
    }
    return double(chars) * 2 / (1024.0 * 1024.0);
}

} // namespace

// The connection, the view and the composer are shared by all three loads, while the rows and the
// model are made anew for each.
int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin while being
    // constructed. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool showAuthors = arguments.removeAll(QStringLiteral("--authors")) > 0;
    QString screenshot;
    // The option leaves the list together with its value, so that the first argument remaining is
    // the catalogue.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--screenshot")); at >= 0 && at + 1 < arguments.size()) {
        screenshot = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    const QString catalogueFile = arguments.value(0, QStringLiteral(BOOKLIST_BENCH_CATALOGUE));

    CatalogueConnection catalogue;
    catalogue.setDatabaseFile(catalogueFile);
    QElapsedTimer timer;
    timer.start();
    catalogue.open();
    const qint64 openMs = timer.elapsed();

    // The window is shown and its first events are handled before the baseline is taken, so that
    // the cost of opening the catalogue and of the empty grid is not put down to the loads.
    BookListView view;
    view.resize(1000, 700);
    view.show();
    app.processEvents();
    const double baseMb = peakMegabytes();

    std::printf("catalogue          %s\n", qPrintable(QFileInfo(catalogueFile).fileName()));
    std::printf("authors option     %s\n", showAuthors ? "on" : "off");
    std::printf("open (import/cache) %lld ms\n", qint64(openMs));
    // Three loads, each into a new model; the figure for the table is the fastest.
    BookComposer composer(catalogue);
    // Declared outside the loop because the last run's model is still needed below, for the row
    // count and the top row.
    std::unique_ptr<BookListModel> model;
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int run = 1; run <= 3; ++run) {
        // Detaches the view first, since the assignment on the next line destroys the model of the
        // previous run.
        view.setBookModel(nullptr);
        model = std::make_unique<BookListModel>();
        timer.start();
        BookQueryRows rows(catalogue, WholeCatalogue); // found and counted; read while loading
        const qint64 queryMs = timer.elapsed();
        const double afterQueryMb = currentMegabytes();
        const double afterQueryPeakMb = peakMegabytes();
        const BookListLoading cost = loadIntoBookList(rows, composer, *model, view, showAuthors,
                                                      [] { QCoreApplication::processEvents(); });
        // The query is over before loadIntoBookList starts its own clock, so the two are added: 40
        // ms and 210 ms count as 250 ms.
        fastest = std::min(fastest, queryMs + cost.totalMs);
        std::printf("load %d: %d rows\n", run, model->count());
        std::printf("  query (rows found)  %lld ms\n", qint64(queryMs));
        std::printf("  read and compose   %lld ms\n", qint64(cost.composeMs));
        std::printf("  append             %lld ms\n", qint64(cost.appendMs));
        std::printf("  serving events     %lld ms, after each of %d batches\n", qint64(cost.serveMs), cost.batches);
        std::printf("  initial sort       %lld ms\n", qint64(cost.sortMs));
        std::printf("  load total         %lld ms (query + load: %lld ms)\n", qint64(cost.totalMs), qint64(queryMs + cost.totalMs));
        std::printf("  texts              %.1f MB\n", textMegabytes(*model));
        std::printf("  peak memory        %.1f MB (%.1f MB before the first query; after this one %.1f MB, peak %.1f MB; now %.1f MB)\n",
                    peakMegabytes(), baseMb, afterQueryMb, afterQueryPeakMb, currentMegabytes());
    }
    // The targets scale with the rows: 0.3 s (authors off) and 0.6 s (on) for 20,000.
    const double rows = model->count();
    // The time is turned into seconds to match the limit; 10,000 rows with authors on allow 0.3 s.
    reportResult(showAuthors ? "book list alone: query and load, authors on (best of 3)"
                             : "book list alone: query and load, authors off (best of 3)",
                 double(fastest) / 1000, "s", "<", rows * (showAuthors ? 30e-6 : 15e-6));
    // Without a current record the pointer is null and "(none)" is printed.
    const BookRecord *top = view.currentRecord();
    std::printf("top row            %s\n", top ? qPrintable(top->title2.left(60)) : "(none)");
    if (!screenshot.isEmpty() && !view.grab().save(screenshot))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(screenshot));
    // A missed target or an unwritten screenshot is only printed and leaves the exit status at 0.
    return 0;
}
