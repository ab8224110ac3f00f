#include "booklist/BookLoader.h"

#include "booklist/BookComposer.h"
#include "booklist/BookListModel.h"
#include "catalogue/CatalogueConnection.h"

#include <QElapsedTimer>

#include <algorithm>

BookLoader::BookLoader(BookComposer &composer, BookListModel &model) : m_composer(composer), m_model(model) {}

bool BookLoader::load(CatalogueResult &result, bool showAuthors, const Serve &serve)
{
    m_composeNs = m_appendNs = 0;
    m_appends = m_servings = 0;
    const int count = int(result.rows.size());
    QElapsedTimer part;
    QElapsedTimer sinceServed;
    sinceServed.start();
    part.start();
    m_composer.expectBooks(count, showAuthors);
    m_composeNs += part.nsecsElapsed();
    m_model.reserve(m_model.count() + count);
    QList<BookRecord> batch;
    for (int row = 0; row < count;) {
        const int rows = std::min(BookComposer::BooksPerLookup, count - row);
        part.start();
        batch.append(m_composer.read(result, row, rows, showAuthors));
        for (int read = row; read < row + rows; ++read)
            result.rows[read] = QVariantList();
        m_composeNs += part.nsecsElapsed();
        row += rows;
        const bool done = row == count;
        if (!done && sinceServed.elapsed() < ServeIntervalMs)
            continue;
        if (done || batch.size() >= std::max<qsizetype>(1, m_model.count() / 4)) {
            part.start();
            m_model.append(std::exchange(batch, {}));
            m_appendNs += part.nsecsElapsed();
            ++m_appends;
        }
        ++m_servings;
        if (!serve(row))
            return false;
        sinceServed.restart();
    }
    return true;
}
