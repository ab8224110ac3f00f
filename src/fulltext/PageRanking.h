#pragma once

#include <QtGlobal>

#include <string_view>
#include <vector>

struct sqlite3;

// Ranks the pages that a query finds, in one pass over them.
//
// FTS5's bm25() looks up each page's length in a table of its own, a B-tree
// search per page found that took three quarters of the time of a common
// word's query, and counts the pages of every phrase in a second pass over
// the index. Here the auxiliary function `folio_hits` gives only how often
// each phrase occurs on the page, and the ranking is BM25 without the
// length's share (b = 0): a page is bounded by the paper it is printed on,
// so that its length says little. A phrase's rarity (idf) is counted among
// the pages found, which is exact for alternatives (ИЛИ) and makes the
// phrases of a page that must hold all of them (И) weigh alike.
namespace PageRanking {

inline constexpr const char *functionName = "folio_hits";
// The type of the pointer to a PageScores that folio_hits() takes.
inline constexpr const char *pointerType = "folio_page_scores";

// A page's rowid: its document's id above, the page number below.
inline constexpr int pageBits = 20;
inline constexpr qint64 document(qint64 rowid)
{
    return rowid >> pageBits;
}

// Registers folio_hits(table, scores) on the connection. Returns an SQLite
// result code.
int registerOn(sqlite3 *db);

// A phrase's rarity among `pagesInAll` pages, `pagesWith` of which hold it.
double rarity(qint64 pagesInAll, qint64 pagesWith);
// A phrase's share of a page's score, for `count` occurrences of it there.
double share(double rarity, double count);

} // namespace PageRanking

// A document found: it ranks by its best page and opens at its first page
// with a hit.
struct RankedDocument
{
    qint64 id = 0;
    qint64 firstPage = 0; // its rowid
    double score = 0;     // lower is better
};

// The pages found, as folio_hits() adds them, and their scores.
class PageScores
{
public:
    bool begun() const { return m_phrases >= 0; }
    void begin(int phrases, qint64 pagesInAll);
    // The counts of the query's phrases on the page, to be filled in.
    quint32 *addPage(qint64 rowid);
    // Takes back the page added last (one that the query leaves out).
    void removeLast();
    qsizetype size() const { return qsizetype(m_rowids.size()); }
    qint64 rowid(qsizetype i) const { return m_rowids[std::size_t(i)]; }
    quint32 count(qsizetype i, int phrase) const { return m_counts[std::size_t(i) * std::size_t(m_phrases) + std::size_t(phrase)]; }
    qint64 pagesInAll() const { return m_pagesInAll; }
    // BM25 of each page added, in their order; lower is better (negative, as FTS5's bm25()).
    std::vector<double> scores() const;
    // The documents of the pages (added in the order of their rowids), each
    // with its best page's score, in that order.
    std::vector<RankedDocument> documents() const;

private:
    int m_phrases = -1;
    qint64 m_pagesInAll = 0;
    std::vector<qint64> m_rowids;
    std::vector<quint32> m_counts; // m_phrases per page
};
