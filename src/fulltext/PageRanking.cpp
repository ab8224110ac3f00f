/*
 * Scores a full-text query's pages in two stages. While SQLite steps through the matches,
 * pageHits() appends each page's rowid and phrase counts to the caller's PageScores. Afterwards
 * scores() turns the counts into BM25 values, and documents() folds those into one entry per
 * document. Scoring waits until then because a phrase's rarity depends on how many of the gathered
 * pages hold it.
 */
#include "fulltext/PageRanking.h"

#include "fulltext/Fts5Api.h"

#include <algorithm>

#include <cmath>

namespace {

// BM25's saturation of a phrase's count on a page.
constexpr double k1 = 1.2;

// folio_hits(table, scores): adds the page to `scores`, a PageScores bound
// as a pointer of the type below; returns nothing, so that no value is made
// per page.
void pageHits(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *context, int count, sqlite3_value **values)
{
    // SQLite yields null unless the value was bound as a pointer under this very type name, so
    // ordinary SQL values end in the error below.
    auto *scores = count == 1 ? static_cast<PageScores *>(sqlite3_value_pointer(values[0], PageRanking::pointerType)) : nullptr;
    if (!scores) {
        sqlite3_result_error(context, "folio_hits: no page scores given", -1);
        return;
    }
    const int phrases = api->xPhraseCount(fts);
    // Only the first page asks for the row total; begin() must precede addPage(), which sizes its
    // slots by the phrase count.
    if (!scores->begun()) {
        sqlite3_int64 rows = 0;
        if (const int rc = api->xRowCount(fts, &rows); rc != SQLITE_OK) {
            sqlite3_result_error_code(context, rc);
            return;
        }
        scores->begin(phrases, rows);
    }
    quint32 *counts = scores->addPage(api->xRowid(fts));
    for (int phrase = 0; phrase < phrases; ++phrase) {
        Fts5PhraseIter it;
        int column = 0;
        int offset = 0;
        if (const int rc = api->xPhraseFirst(fts, phrase, &it, &column, &offset); rc != SQLITE_OK) {
            sqlite3_result_error_code(context, rc);
            return;
        }
        for (; column >= 0; api->xPhraseNext(fts, &it, &column, &offset))
            ++counts[phrase];
    }
}

} // namespace

namespace PageRanking {

int registerOn(sqlite3 *db)
{
    fts5_api *api = fts5ApiOf(db);
    if (!api)
        return SQLITE_ERROR;
    return api->xCreateFunction(api, functionName, nullptr, pageHits, nullptr);
}

// Of 10 pages, 2 holding the phrase give ln(8.5 / 2.5), about 1.22; 9 give a negative logarithm,
// raised to 1e-6.
double rarity(qint64 pagesInAll, qint64 pagesWith)
{
    const double n = double(pagesWith);
    // As FTS5's bm25(): never below a trifle, so that a phrase on nearly
    // every page still counts.
    return std::max(1e-6, std::log((double(pagesInAll) - n + 0.5) / (n + 0.5)));
}

// One occurrence gives the rarity itself (2.2 / 2.2), three about 1.57 times it; no count reaches
// 2.2 times.
double share(double rarity, double count)
{
    return rarity * count * (k1 + 1) / (count + k1);
}

} // namespace PageRanking

void PageScores::begin(int phrases, qint64 pagesInAll)
{
    m_phrases = phrases;
    m_pagesInAll = pagesInAll;
}

quint32 *PageScores::addPage(qint64 rowid)
{
    m_rowids.push_back(rowid);
    m_counts.resize(m_counts.size() + std::size_t(m_phrases), 0);
    // The pointer lasts until the next addPage(), whose resize may move the counts.
    return m_counts.data() + m_counts.size() - std::size_t(m_phrases);
}

void PageScores::removeLast()
{
    m_rowids.pop_back();
    m_counts.resize(m_counts.size() - std::size_t(m_phrases));
}

std::vector<double> PageScores::scores() const
{
    const std::size_t phrases = std::size_t(std::max(m_phrases, 0));
    std::vector<qint64> pagesWith(phrases, 0);
    for (std::size_t i = 0; i < m_counts.size(); ++i) {
        if (m_counts[i] > 0)
            ++pagesWith[i % phrases];
    }
    std::vector<double> idf(phrases);
    for (std::size_t phrase = 0; phrase < phrases; ++phrase)
        idf[phrase] = PageRanking::rarity(m_pagesInAll, pagesWith[phrase]);
    std::vector<double> result(m_rowids.size());
    for (std::size_t page = 0; page < m_rowids.size(); ++page) {
        double score = 0;
        for (std::size_t phrase = 0; phrase < idf.size(); ++phrase)
            score += PageRanking::share(idf[phrase], m_counts[page * idf.size() + phrase]);
        result[page] = -score;
    }
    return result;
}

std::vector<RankedDocument> PageScores::documents() const
{
    const std::vector<double> pageScores = scores();
    std::vector<RankedDocument> result;
    for (std::size_t i = 0; i < m_rowids.size(); ++i) {
        const qint64 id = PageRanking::document(m_rowids[i]);
        // Comparing with the last entry alone suffices while rowids ascend, as a document's pages
        // are then adjacent. Pages 2 and 5 scoring -1 and -2.5 become one entry: first page 2,
        // score -2.5.
        if (result.empty() || result.back().id != id)
            result.push_back(RankedDocument{id, m_rowids[i], pageScores[i]});
        else
            result.back().score = std::min(result.back().score, pageScores[i]);
    }
    return result;
}
