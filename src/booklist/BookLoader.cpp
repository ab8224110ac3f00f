#include "booklist/BookLoader.h"

#include "booklist/BookComposer.h"
#include "catalogue/CatalogueConnection.h"

#include <QElapsedTimer>

#include <algorithm>

BookLoader::BookLoader(BookComposer &composer)
    : m_composer(composer) {}

bool BookLoader::load(CatalogueResult &result, bool showAuthors, const Take &take, const Stopped &stopped)
{
    m_composeNs = 0;
    m_batches = 0;
    const int count = int(result.rows.size());
    QElapsedTimer part;
    QElapsedTimer sinceHanded;
    sinceHanded.start();
    part.start();
    m_composer.expectBooks(count, showAuthors);
    m_composeNs += part.nsecsElapsed();
    QList<BookRecord> batch;
    int handed = 0;
    for (int row = 0; row < count;) {
        if (stopped && stopped())
            return false;
        const int rows = std::min(BookComposer::BooksPerLookup, count - row);
        part.start();
        batch.append(m_composer.read(result, row, rows, showAuthors));
        for (int read = row; read < row + rows; ++read)
            result.rows[read] = QVariantList();
        m_composeNs += part.nsecsElapsed();
        row += rows;
        const bool done = row == count;
        if (!done && (sinceHanded.elapsed() < BatchIntervalMs || batch.size() < std::max(1, handed / 4)))
            continue;
        handed += int(batch.size());
        ++m_batches;
        if (!take(std::exchange(batch, {}), row))
            return false;
        sinceHanded.restart();
    }
    return true;
}
