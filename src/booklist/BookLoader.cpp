/*
 * Loops over the query's rows one part at a time: each part is read, composed into records and
 * added to the open batch, and a batch that is due goes to the take callback. Composing is timed
 * apart from the callback, and both counters start afresh with each load.
 */
#include "booklist/BookLoader.h"

#include "booklist/BookComposer.h"
#include "catalogue/BookQueryRows.h"

#include <QElapsedTimer>

#include <algorithm>

BookLoader::BookLoader(BookComposer &composer)
    : m_composer(composer) {}

bool BookLoader::load(BookQueryRows &rows, bool showAuthors, const Take &take, const Stopped &stopped)
{
    m_composeNs = 0;
    m_batches = 0;
    const int count = rows.count();
    QElapsedTimer part;
    QElapsedTimer sinceHanded;
    sinceHanded.start();
    part.start();
    m_composer.expectBooks(count, showAuthors);
    m_composeNs += part.nsecsElapsed();
    QList<BookRecord> batch;
    int handed = 0;
    while (!rows.atEnd()) {
        if (stopped && stopped())
            return false;
        part.start();
        CatalogueResult read = rows.next(BookComposer::BooksPerLookup);
        m_composer.bindColumns(read);
        batch.append(m_composer.read(read, 0, int(read.rows.size()), showAuthors));
        m_composeNs += part.nsecsElapsed();
        const bool done = rows.atEnd();
        // Short of the row limit, a batch needs both the time and a quarter of the rows handed
        // over: after 4000 rows it waits for 1000.
        if (!done && batch.size() < MaxBatchRows && (sinceHanded.elapsed() < BatchIntervalMs || batch.size() < std::max(1, handed / 4)))
            continue;
        handed += int(batch.size());
        ++m_batches;
        if (!take(std::exchange(batch, {}), rows.read()))
            return false;
        sinceHanded.restart();
    }
    return true;
}
