/*
 * Keeps one query's ranked hits, finds them by book id, and returns to the index for snippets and
 * found words only on demand. Both requests first check that the index still names the file
 * searched, and a CatalogueError from it goes no further than here.
 */
#include "fulltext/FullTextResult.h"

#include "catalogue/CatalogueError.h"
#include "fulltext/FullTextCatalogue.h"

// The block count rounds up: 81 hits make 3 blocks, no hits make 0. m_hits must stay declared
// before m_blockMade, which is sized from it.
FullTextResult::FullTextResult(const FullTextCatalogue &index, FullTextQuery query, QList<FullTextHit> hits)
    : m_index(index), m_indexFile(index.file()), m_query(std::move(query)), m_hits(std::move(hits)),
      m_blockMade((m_hits.size() + SnippetBlock - 1) / SnippetBlock, false)
{
    m_hitOfBook.reserve(m_hits.size());
    for (qsizetype i = 0; i < m_hits.size(); ++i)
        m_hitOfBook.insert(m_hits.at(i).bookId, i);
}

const FullTextHit *FullTextResult::hit(qint64 bookId) const
{
    const auto at = m_hitOfBook.constFind(bookId);
    return at == m_hitOfBook.cend() ? nullptr : &m_hits.at(*at);
}

QString FullTextResult::snippet(qint64 bookId)
{
    const auto at = m_hitOfBook.constFind(bookId);
    if (at == m_hitOfBook.cend() || m_index.file() != m_indexFile)
        return QString();
    // Position 85 falls in block 2, which starts at hit 80.
    const qsizetype block = *at / SnippetBlock;
    if (!m_blockMade.at(block)) {
        // Marked before the attempt, so a block that fails is not tried again for every row.
        m_blockMade[block] = true;
        try {
            m_index.addSnippets(m_query, m_hits, block * SnippetBlock, SnippetBlock);
        } catch (const CatalogueError &) {
            // The index cannot be read now: the row shows its annotation.
        }
    }
    return m_hits.at(*at).snippet;
}

QStringList FullTextResult::foundWords(qint64 bookId) const
{
    const FullTextHit *found = hit(bookId);
    if (!found || m_index.file() != m_indexFile)
        return {};
    try {
        return m_index.foundWords(m_query, *found);
    } catch (const CatalogueError &) {
        // The index cannot be read now: the document opens without marks.
        return {};
    }
}
