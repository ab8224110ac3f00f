#pragma once

#include "server/FoundBooks.h"

#include "booklist/ReferenceWriters.h"

#include <QByteArray>

class CatalogueSearch;

// An export's body made a part at a time: the books a search found, in its
// order, read, composed and written by the list's writer some hundreds at a
// time, so that a long list is never held whole. Its parts are made one
// after another, each on whichever export worker is free.
class ExportParts
{
public:
    // The books to list: the first `limit` of `found`.
    ExportParts(ReferenceWriters::ListWriter::Format format, FoundBooks::Ids found, qsizetype limit);

    // Documents read for one part.
    static constexpr qsizetype PartSize = 256;

    // The next part's bytes (the writer's head first); throws CatalogueError.
    QByteArray next(CatalogueSearch &catalogue);
    bool atEnd() const { return m_started && m_read >= m_count; }

private:
    ReferenceWriters::ListWriter m_writer;
    FoundBooks::Ids m_found;
    qsizetype m_count;
    qsizetype m_read = 0;
    bool m_started = false;
};
