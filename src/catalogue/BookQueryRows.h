#pragma once

#include "catalogue/CatalogueConnection.h"

#include <vector>

class BookQuery;

// A book query's rows read a part at a time. The query runs once for the
// places of its rows in Book (their rowids, in its order), which counts
// them; their columns (b.*) are read by those places a part at a time, so
// that a long list is never held whole as raw rows beside the records
// composed of them.
class BookQueryRows
{
public:
    // Runs the query; throws CatalogueError.
    BookQueryRows(CatalogueConnection &catalogue, const BookQuery &query);

    int count() const { return int(m_rowIds.size()); }
    // Rows read so far.
    int read() const { return m_read; }
    bool atEnd() const { return m_read == count(); }
    // The next rows in the query's order, `rows` at most, with the columns
    // of Book as the query names them; throws CatalogueError.
    CatalogueResult next(int rows);

private:
    CatalogueStatement m_part;
    std::vector<qint64> m_rowIds;
    int m_read = 0;
};
