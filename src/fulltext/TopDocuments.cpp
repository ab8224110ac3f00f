#include "fulltext/TopDocuments.h"

#include "fulltext/StemTokenizer.h"
#include "sqlite/SqliteDatabase.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

#include <sqlite3.h>

namespace {

constexpr qint64 pageMask = (qint64(1) << PageRanking::pageBits) - 1;

// Documents read one by one, at most: past that, a pass over every page
// found costs less.
constexpr std::size_t mostCandidates = 2000;

// One document of a list as the file keeps it: little-endian id, first page
// with the term, and its count on its best page.
struct Entry
{
    qint64 id = 0;
    qint32 firstPage = 0;
    quint32 count = 0;
};
constexpr std::size_t entrySize = 16;

std::string encoded(const std::vector<Entry> &entries)
{
    std::string bytes(entries.size() * entrySize, '\0');
    char *at = bytes.data();
    for (const Entry &entry : entries) {
        qToLittleEndian(entry.id, at);
        qToLittleEndian(entry.firstPage, at + 8);
        qToLittleEndian(entry.count, at + 12);
        at += entrySize;
    }
    return bytes;
}

std::vector<Entry> decoded(std::string_view bytes)
{
    std::vector<Entry> entries(bytes.size() / entrySize);
    const char *at = bytes.data();
    for (Entry &entry : entries) {
        entry.id = qFromLittleEndian<qint64>(at);
        entry.firstPage = qFromLittleEndian<qint32>(at + 8);
        entry.count = qFromLittleEndian<quint32>(at + 12);
        at += entrySize;
    }
    return entries;
}

// The documents of the pages scored, each with its first page and the
// most occurrences of the one phrase on a page, best first.
std::vector<Entry> bestFirst(const PageScores &pages)
{
    std::vector<Entry> documents;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const qint64 rowid = pages.rowid(i);
        const qint64 id = PageRanking::document(rowid);
        if (documents.empty() || documents.back().id != id)
            documents.push_back(Entry{id, qint32(rowid & pageMask), 0});
        documents.back().count = std::max(documents.back().count, pages.count(i, 0));
    }
    std::sort(documents.begin(), documents.end(), [](const Entry &a, const Entry &b) {
        return a.count != b.count ? a.count > b.count : a.id < b.id;
    });
    return documents;
}

void scorePages(SqliteStatement &statement, PageScores &pages)
{
    sqlite3_bind_pointer(statement.handle(), 2, &pages, PageRanking::pointerType, nullptr);
    while (statement.step()) {
    }
    statement.reset();
}

// The index's terms with the number of their pages, which it counts by
// reading each term's pages through.
void createVocabulary(SqliteDatabase &db)
{
    db.exec("CREATE VIRTUAL TABLE IF NOT EXISTS temp.page_vocabulary USING fts5vocab(main, pages, row)");
}

// The greatest string below `term` that no term lies between (a term's
// bytes are UTF-8, never 0xFF, and never end in a byte below 0x02).
std::string justBefore(std::string term)
{
    term.back() = char(static_cast<unsigned char>(term.back()) - 1);
    return term + '\xff';
}

struct List
{
    qint64 pages = 0;
    quint32 floor = 0;
    std::vector<Entry> documents;
};

} // namespace

namespace TopDocuments {

const char schema[] = "CREATE TABLE top_documents(term BLOB PRIMARY KEY, pages INTEGER NOT NULL, floor INTEGER NOT NULL,"
                      " documents BLOB NOT NULL) WITHOUT ROWID;"
                      "CREATE TABLE top_documents_state(covered INTEGER NOT NULL, pages INTEGER NOT NULL);";

std::string termsString(const std::vector<std::string> &terms)
{
    std::string result = "\"";
    for (const std::string &term : terms) {
        result += StemTokenizer::termsMarker;
        for (const char c : term)
            result += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return result + '"';
}

void refresh(SqliteDatabase &db, const Limits &limits)
{
    db.exec("DELETE FROM top_documents; DELETE FROM top_documents_state;");
    createVocabulary(db);
    std::vector<std::string> common;
    {
        SqliteStatement terms = db.prepare("SELECT term FROM temp.page_vocabulary WHERE doc >= ?1");
        terms.bindInt64(1, limits.commonPages);
        while (terms.step())
            common.emplace_back(terms.columnBlob(0));
    }
    SqliteStatement found = db.prepare("SELECT folio_hits(pages, ?2) FROM pages WHERE pages MATCH ?1");
    SqliteStatement insert = db.prepare("INSERT INTO top_documents(term, pages, floor, documents) VALUES (?1, ?2, ?3, ?4)");
    for (const std::string &term : common) {
        PageScores pages;
        found.bindText(1, termsString({term}));
        scorePages(found, pages);
        std::vector<Entry> documents = bestFirst(pages);
        const quint32 floor = documents.size() > std::size_t(limits.listed) ? documents[std::size_t(limits.listed)].count : 0;
        documents.resize(std::min(documents.size(), std::size_t(limits.listed)));
        const std::string bytes = encoded(documents);
        insert.bindBlob(1, term.data(), term.size()).bindInt64(2, pages.size()).bindInt64(3, floor);
        insert.bindBlob(4, bytes.data(), bytes.size()).run();
    }
    db.exec("INSERT INTO top_documents_state(covered, pages)"
            " VALUES ((SELECT coalesce(max(id), 0) FROM documents), (SELECT count(*) FROM page_texts))");
}

bool addTermsBeginning(SqliteDatabase &db, const std::string &prefix, std::size_t most, std::vector<std::string> &terms)
{
    // Bytes of UTF-8 are never 0xFF: every term that begins with the
    // prefix lies below this.
    const std::string end = prefix + '\xff';
    std::vector<std::string> common;
    SqliteStatement listed = db.prepare("SELECT term FROM top_documents WHERE term >= ?1 AND term <= ?2");
    listed.bindBlob(1, prefix.data(), prefix.size()).bindBlob(2, end.data(), end.size());
    while (listed.step())
        common.emplace_back(listed.columnBlob(0));
    // The other terms, from the stretches between the common ones.
    createVocabulary(db);
    SqliteStatement vocabulary = db.prepare("SELECT term FROM temp.page_vocabulary WHERE term >= ?1 AND term <= ?2");
    std::string from = prefix;
    for (std::size_t i = 0; i <= common.size(); ++i) {
        const std::string to = i < common.size() ? justBefore(common[i]) : end;
        if (from <= to) {
            vocabulary.bindText(1, from).bindText(2, to);
            while (vocabulary.step()) {
                terms.emplace_back(vocabulary.columnBlob(0));
                if (terms.size() > most)
                    return false;
            }
            vocabulary.reset();
        }
        if (i < common.size()) {
            terms.push_back(common[i]);
            if (terms.size() > most)
                return false;
            from = common[i] + '\x01';
        }
    }
    return true;
}

void stored(SqliteDatabase &db, qint64 id)
{
    SqliteStatement lower = db.prepare("UPDATE top_documents_state SET covered = ?1 - 1 WHERE covered >= ?1");
    lower.bindInt64(1, id).run();
}

std::optional<std::vector<RankedDocument>> first(SqliteDatabase &db, std::vector<std::string> terms, const std::string &expression,
                                                 const std::vector<std::string> &exclusions, int limit)
{
    // A word's lemma may be its stem too: each term counts once.
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    SqliteStatement state = db.prepare("SELECT covered, pages FROM top_documents_state");
    if (!state.step())
        return std::nullopt;
    const qint64 coveredEnd = (state.columnInt64(0) << PageRanking::pageBits) | pageMask;
    const qint64 pagesInAll = state.columnInt64(1);

    std::vector<List> lists;
    std::vector<std::string> rare;
    SqliteStatement list = db.prepare("SELECT pages, floor, documents FROM top_documents WHERE term = ?1");
    for (const std::string &term : terms) {
        list.bindBlob(1, term.data(), term.size());
        if (list.step())
            lists.push_back(List{list.columnInt64(0), quint32(list.columnInt64(1)), decoded(list.columnBlob(2))});
        else
            rare.push_back(term);
        list.reset();
    }
    if (lists.empty())
        return std::nullopt;
    qint64 pagesWith = 0;
    for (const List &list : lists)
        pagesWith += list.pages;

    // The documents of the terms without a list, which are on few pages.
    std::vector<qint64> candidates;
    SqliteStatement rarePages = db.prepare("SELECT rowid FROM pages WHERE pages MATCH ?1 AND rowid <= ?2");
    for (const std::string &term : rare) {
        rarePages.bindText(1, termsString({term})).bindInt64(2, coveredEnd);
        while (rarePages.step()) {
            const qint64 id = PageRanking::document(rarePages.columnInt64(0));
            if (candidates.empty() || candidates.back() != id)
                candidates.push_back(id);
            ++pagesWith;
        }
        rarePages.reset();
        if (candidates.size() > mostCandidates)
            return std::nullopt;
    }
    // The pages of documents stored since the lists were made.
    SqliteStatement scored = db.prepare("SELECT folio_hits(pages, ?2) FROM pages WHERE pages MATCH ?1 AND rowid BETWEEN ?3 AND ?4");
    scored.bindText(1, expression);
    PageScores newer;
    scored.bindInt64(3, coveredEnd + 1).bindInt64(4, std::numeric_limits<qint64>::max());
    scorePages(scored, newer);

    const auto rankedAs = [&](const std::vector<Entry> &documents) {
        const double rarity = PageRanking::rarity(pagesInAll + newer.size(), pagesWith + newer.size());
        std::vector<RankedDocument> ranked;
        ranked.reserve(documents.size());
        for (const Entry &entry : documents)
            ranked.push_back({entry.id, (entry.id << PageRanking::pageBits) | entry.firstPage, -PageRanking::share(rarity, entry.count)});
        return ranked;
    };
    // The documents in their order without those the exclusions find on
    // any page, up to `limit` of them.
    SqliteStatement excluded = db.prepare("SELECT 1 FROM pages WHERE pages MATCH ?1 AND rowid BETWEEN ?2 AND ?3 LIMIT 1");
    const auto kept = [&](const std::vector<Entry> &documents) {
        if (exclusions.empty())
            return documents;
        std::vector<Entry> result;
        for (const Entry &entry : documents) {
            if (result.size() == std::size_t(limit))
                break;
            bool found = false;
            for (const std::string &exclusion : exclusions) {
                excluded.bindText(1, exclusion).bindInt64(2, entry.id << PageRanking::pageBits);
                excluded.bindInt64(3, (entry.id << PageRanking::pageBits) | pageMask);
                found = found || excluded.step();
                excluded.reset();
            }
            if (!found)
                result.push_back(entry);
        }
        return result;
    };
    // One term alone holds the word: its list is the ranking's beginning.
    if (lists.size() == 1 && candidates.empty() && newer.size() == 0) {
        const std::vector<Entry> documents = kept(lists.front().documents);
        if (lists.front().floor == 0 || documents.size() >= std::size_t(limit))
            return rankedAs(documents);
    }

    // Otherwise the listed documents are counted anew, every term at once,
    // and no document left out of the lists may come near the last one asked for.
    quint32 bound = 0;
    for (const List &list : lists) {
        bound += list.floor;
        for (const Entry &entry : list.documents)
            candidates.push_back(entry.id);
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (candidates.size() > mostCandidates)
        return std::nullopt;
    PageScores pages;
    for (const qint64 id : candidates) {
        scored.bindInt64(3, id << PageRanking::pageBits).bindInt64(4, (id << PageRanking::pageBits) | pageMask);
        scorePages(scored, pages);
    }
    scored.bindInt64(3, coveredEnd + 1).bindInt64(4, std::numeric_limits<qint64>::max());
    scorePages(scored, pages);
    const std::vector<Entry> documents = kept(bestFirst(pages));
    if (bound > 0 && (documents.size() < std::size_t(limit) || documents[std::size_t(limit) - 1].count <= bound))
        return std::nullopt;
    return rankedAs(documents);
}

} // namespace TopDocuments
