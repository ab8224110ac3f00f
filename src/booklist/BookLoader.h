#pragma once

#include "booklist/BookRecord.h"

#include <QList>
#include <QtGlobal>

#include <functional>

class BookComposer;
class BookQueryRows;

// Reads and composes the rows of a book query a few hundred at a time
// and hands them over in batches: one after about BatchIntervalMs of work,
// growing with the rows handed over (a quarter of them at least, up to
// MaxBatchRows), so that the rows appear while they load and the queued
// batches stay few. Runs on whichever thread has the
// composer's connection.
class BookLoader
{
public:
    static constexpr int BatchIntervalMs = 30;
    // A batch holds no more rows than this: a larger one at the end of a
    // long list is held on both threads at once (the batch, the window's
    // queue of rows not yet shown), beside the whole list.
    static constexpr int MaxBatchRows = 2048;

    // Takes the next batch; `rowsRead` counts every row so far. False gives the loading up.
    using Take = std::function<bool(QList<BookRecord> batch, int rowsRead)>;
    // Asked between a few hundred rows; true gives the loading up.
    using Stopped = std::function<bool()>;

    explicit BookLoader(BookComposer &composer);

    // Reads and composes every row; false when given up. A failing read or
    // composition throws CatalogueError. The rows are read a part at a time
    // and released as they are composed (the records share their texts),
    // so that no more than one part is held beside the records.
    bool load(BookQueryRows &rows, bool showAuthors, const Take &take, const Stopped &stopped = {});

    // What the last load cost: reading the rows and composing them.
    qint64 composeNanoseconds() const { return m_composeNs; }
    int batches() const { return m_batches; }

private:
    BookComposer &m_composer;
    qint64 m_composeNs = 0;
    int m_batches = 0;
};
