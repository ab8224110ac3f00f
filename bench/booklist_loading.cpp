#include "booklist_loading.h"

#include "booklist/BookComposer.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListView.h"

#include <QElapsedTimer>

BookListLoading loadIntoBookList(const CatalogueResult &result, BookComposer &composer, BookListModel &model,
                                 BookListView &view, bool showAuthors, const std::function<void()> &serve,
                                 int serveIntervalMs)
{
    BookListLoading cost;
    QElapsedTimer total;
    total.start();
    QElapsedTimer part;
    qint64 composeNs = 0;
    qint64 serveNs = 0;
    qint64 appendNs = 0;
    auto serveTimed = [&] {
        part.start();
        serve();
        serveNs += part.nsecsElapsed();
    };

    view.setBookModel(&model);
    QElapsedTimer sinceServed;
    sinceServed.start();
    QList<BookRecord> batch;
    const int count = int(result.rows.size());
    for (int row = 0; row < count; ++row) {
        part.start();
        batch.append(composer.read(result, row, showAuthors));
        composeNs += part.nsecsElapsed();
        if (sinceServed.elapsed() >= serveIntervalMs || row == count - 1) {
            part.start();
            model.append(std::move(batch));
            batch = {};
            appendNs += part.nsecsElapsed();
            ++cost.batches;
            serveTimed();
            sinceServed.restart();
        }
    }
    part.start();
    view.sortByTitle();
    cost.sortMs = part.elapsed();
    serveTimed();
    cost.composeMs = composeNs / 1000000;
    cost.serveMs = serveNs / 1000000;
    cost.appendMs = appendNs / 1000000;
    cost.totalMs = total.elapsed();
    return cost;
}
