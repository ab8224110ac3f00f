#pragma once

#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextQuery.h"

#include <QHash>
#include <QList>
#include <QStringList>

class FullTextCatalogue;

// The documents a query found, best first, as the book list shows them: the
// snippets are made when a row first asks for one, a block of neighbours in
// the ranking at a time, since each making is one pass over the hits.
class FullTextResult
{
public:
    FullTextResult(const FullTextCatalogue &index, FullTextQuery query, QList<FullTextHit> hits);

    const QList<FullTextHit> &hits() const { return m_hits; }
    // The hit of a catalogue record; nullptr when the query did not find it.
    const FullTextHit *hit(qint64 bookId) const;
    // The snippet of a record's first hit page, the words found between
    // FullTextHit::hitStart and hitEnd; empty when there is none, or when
    // the index now open is not the one searched.
    QString snippet(qint64 bookId);
    // The words found on the record's first hit page (see
    // FullTextIndex::foundWords); none when the index now open is not the
    // one searched.
    QStringList foundWords(qint64 bookId) const;

private:
    static constexpr qsizetype SnippetBlock = 40;

    const FullTextCatalogue &m_index;
    QString m_indexFile; // the index searched; another catalogue's has other documents
    FullTextQuery m_query;
    QList<FullTextHit> m_hits;
    QHash<qint64, qsizetype> m_hitOfBook;
    QList<bool> m_blockMade;
};
