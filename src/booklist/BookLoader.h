#pragma once

#include "booklist/BookRecord.h"

#include <QList>
#include <QtGlobal>

#include <functional>

class BookComposer;
struct CatalogueResult;

// Reads and composes the rows of a bound book query a few hundred at a time
// and hands them over in batches: one after about BatchIntervalMs of work,
// growing with the rows handed over (a quarter of them at least), so that
// the rows appear while they load and a long list is merged into the shown
// order a few times, not once per batch. Runs on whichever thread has the
// composer's connection.
class BookLoader
{
public:
    static constexpr int BatchIntervalMs = 30;

    // Takes the next batch; `rowsRead` counts every row so far. False gives the loading up.
    using Take = std::function<bool(QList<BookRecord> batch, int rowsRead)>;
    // Asked between a few hundred rows; true gives the loading up.
    using Stopped = std::function<bool()>;

    explicit BookLoader(BookComposer &composer);

    // Loads every row; false when given up. A failing composition throws
    // CatalogueError. The result's rows are released as they are composed
    // (the records share their texts), so that the end of a long load does
    // not hold every row twice.
    bool load(CatalogueResult &result, bool showAuthors, const Take &take, const Stopped &stopped = {});

    // What the last load cost.
    qint64 composeNanoseconds() const { return m_composeNs; }
    int batches() const { return m_batches; }

private:
    BookComposer &m_composer;
    qint64 m_composeNs = 0;
    int m_batches = 0;
};
