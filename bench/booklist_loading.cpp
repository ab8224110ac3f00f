/*
 * Attaches the model to the view, lets BookLoader feed it batch by batch, then sorts, timing each
 * stage apart.
 */
#include "booklist_loading.h"

#include "booklist/BookListView.h"
#include "booklist/BookLoader.h"

#include <QElapsedTimer>

BookListLoading loadIntoBookList(BookQueryRows &rows, BookComposer &composer, BookListModel &model,
                                 BookListView &view, bool showAuthors, const std::function<void()> &serve)
{
    BookListLoading cost;
    QElapsedTimer total;
    total.start();
    qint64 serveNs = 0;
    QElapsedTimer part;
    auto serveTimed = [&] {
        part.start();
        serve();
        serveNs += part.nsecsElapsed();
    };

    view.setBookModel(&model);
    BookLoader loader(composer);
    qint64 appendNs = 0;
    loader.load(rows, showAuthors, [&](QList<BookRecord> batch, int) {
        part.start();
        model.append(std::move(batch));
        // Read before serveTimed(), which restarts the same stopwatch; the sort below keeps this
        // order too.
        appendNs += part.nsecsElapsed();
        serveTimed();
        return true;
    });
    part.start();
    view.sortByTitle();
    cost.sortMs = part.elapsed();
    serveTimed();
    // Nanoseconds are summed first and divided once: 50 appends of 0.4 ms give 20 ms, where
    // rounding each down would give 0.
    cost.composeMs = loader.composeNanoseconds() / 1000000;
    cost.appendMs = appendNs / 1000000;
    cost.serveMs = serveNs / 1000000;
    cost.batches = loader.batches();
    cost.totalMs = total.elapsed();
    return cost;
}
