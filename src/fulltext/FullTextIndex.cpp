#include "fulltext/FullTextIndex.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/SqliteText.h"
#include "fulltext/FullTextQuery.h"
#include "fulltext/PageRanking.h"
#include "fulltext/StemTokenizer.h"
#include "fulltext/TopDocuments.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

namespace {

// Raised whenever the layout of the file changes; an index of another
// format is rebuilt (in the cache) or not used (a shipped one).
constexpr int indexFormat = 11; // 2: lemmas beside the stems; 3: a known word by its lemmas alone; 4: the pages' text compressed; 5: more forms by their word's lemma; 6: the top documents of common terms; 7: forms listed alone by their verb or noun, words broken at a page's end whole; 8: pasts read as lemmas by their verb, fewer words read as another's forms; 9: more genitive plurals and nouns in «-нье» by their noun; 10: more participles and short forms by their word; 11: genitives of nouns with no singular by their plural too
// Tells an index from any other SQLite file ("FoFT").
constexpr int applicationId = 0x466f4654;

// A page's rowid: its document's id above, the page number below.
constexpr int pageBits = PageRanking::pageBits;
constexpr qint64 pageMask = (qint64(1) << pageBits) - 1;
// FTS5 starts a snippet's window at a sentence's beginning where it can,
// which may leave the words found at its far end: the window is wide, and
// what comes before a few words ahead of the first word found is cut off.
constexpr int snippetWords = 32;
constexpr int wordsBeforeHit = 4;
// Up to this many documents found are looked up one by one, more in one
// pass over the table of documents.
constexpr std::size_t documentsLookedUp = 2000;
// Up to this many snippets are made page by page, more (or those of a
// query with a prefix) in one pass over the pages found: a page looked up
// costs a tenth of a millisecond.
constexpr qsizetype snippetsLookedUp = 500;
// A prefix of more index terms than this is left to FTS5 rather than
// sought as its terms.
constexpr std::size_t mostPrefixTerms = 64;
// SQLite's steps between two checks of whether a search is still wanted: a
// few microseconds.
constexpr int cancelCheckSteps = 1000;

// What went wrong with the index file, as the user reads it: SQLite's own
// words are English and name no file.
QString indexFailure(const SqliteError &error, QString file)
{
    file = QDir::toNativeSeparators(file);
    const QString message = QString::fromUtf8(error.what());
    switch (error.code()) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Полнотекстовый индекс %1 повреждён: его нужно построить заново").arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Файл полнотекстового индекса %1 не открывается: его папки нет или в неё нельзя писать").arg(file);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("В полнотекстовый индекс %1 нельзя писать: нет прав на запись").arg(file);
    case SQLITE_FULL:
        return QStringLiteral("Для полнотекстового индекса %1 на диске нет места").arg(file);
    default:
        if (message.startsWith(QLatin1String("no such table")) || message.startsWith(QLatin1String("no such column")))
            return QStringLiteral("В файле %1 нет таблиц полнотекстового индекса: он повреждён или записан другой программой").arg(file);
        return QStringLiteral("Ошибка полнотекстового индекса %1: %2").arg(file, message);
    }
}

const char schema[] = "CREATE TABLE documents("
                      " id INTEGER PRIMARY KEY,"
                      " book_id INTEGER NOT NULL UNIQUE,"
                      " reg_no TEXT,"
                      " file TEXT NOT NULL,"
                      " size INTEGER NOT NULL,"
                      " modified INTEGER NOT NULL,"
                      " state INTEGER NOT NULL,"
                      " pages INTEGER NOT NULL,"
                      " message TEXT);"
                      // The pages' text, kept compressed (a third of its size), which
                      // FTS5 reads through the view for snippets and highlights.
                      "CREATE TABLE page_texts(id INTEGER PRIMARY KEY, text BLOB NOT NULL);"
                      "CREATE VIEW page_content(id, text) AS SELECT id, folio_inflate(text) FROM page_texts;"
                      "CREATE VIRTUAL TABLE pages USING fts5(text, tokenize='folio_ru', content='page_content', content_rowid='id');";

// zlib's level for the pages' text: its default, within a few per cent of
// its best.
constexpr int compressionLevel = 6;

// folio_inflate(blob): the text that qCompress() made the blob of.
void inflate(sqlite3_context *context, int, sqlite3_value **values)
{
    const auto *data = static_cast<const uchar *>(sqlite3_value_blob(values[0]));
    const int size = sqlite3_value_bytes(values[0]);
    const QByteArray text = size > 4 ? qUncompress(data, size) : QByteArray();
    if (text.isEmpty()) {
        sqlite3_result_error_code(context, SQLITE_CORRUPT);
        return;
    }
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// PRAGMA auto_vacuum's value for INCREMENTAL.
constexpr int incrementalVacuum = 2;

int pragmaValue(SqliteDatabase &db, const char *pragma)
{
    SqliteStatement statement = db.prepare(pragma);
    return statement.step() ? static_cast<int>(statement.columnInt64(0)) : 0;
}

// Collapses the line breaks and runs of blanks of a page into single blanks.
QString oneLine(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !result.isEmpty())
            result += QLatin1Char(' ');
        blank = false;
        result += c;
    }
    return result;
}

// The snippet from `wordsBeforeHit` words before its first word found.
QString fromFirstHit(const QString &snippet)
{
    const qsizetype hit = snippet.indexOf(FullTextHit::hitStart);
    qsizetype start = hit;
    for (int words = 0; start > 0; --start) {
        if (snippet.at(start - 1) == QLatin1Char(' ') && ++words > wordsBeforeHit)
            break;
    }
    return start > 0 ? QStringLiteral("…") + snippet.mid(start) : snippet;
}

// The pages (rowids) that a restriction keeps, as one SELECT of a column
// `r`; the MATCH expressions it names go into `values`, bound in order.
QString restrictionSql(const FullTextQuery::Restriction &restriction, QStringList &values)
{
    using Kind = FullTextQuery::Restriction::Kind;
    if (restriction.kind == Kind::Match) {
        values.append(restriction.expression);
        return QStringLiteral("SELECT rowid AS r FROM pages WHERE pages MATCH ?%1").arg(values.size());
    }
    QStringList parts;
    for (const FullTextQuery::Restriction &part : restriction.parts)
        parts.append(QStringLiteral("SELECT r FROM (%1)").arg(restrictionSql(part, values)));
    switch (restriction.kind) {
    case Kind::All:
        return parts.join(QLatin1String(" INTERSECT "));
    case Kind::Any:
        return parts.join(QLatin1String(" UNION "));
    default:
        break;
    }
    const QString kept = parts.takeFirst();
    return QStringLiteral("SELECT r FROM (%1) WHERE r >> %2 NOT IN (SELECT r >> %2 FROM (%3))")
        .arg(kept)
        .arg(pageBits)
        .arg(parts.join(QLatin1String(" UNION ALL ")));
}

// A read transaction for the statements of its lifetime, unless the
// connection is in one already.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(SqliteDatabase &db)
        : m_db(sqlite3_get_autocommit(db.handle()) ? &db : nullptr)
    {
        if (m_db)
            m_db->exec("BEGIN");
    }
    ~ReadSnapshot()
    {
        // Never left open, whatever stopped the reading: later searches would
        // go on seeing this snapshot.
        if (m_db && sqlite3_exec(m_db->handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(m_db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    SqliteDatabase *m_db;
};

} // namespace

QString FullTextHit::snippetHtml() const
{
    return snippet.toHtmlEscaped().replace(hitStart, QLatin1String("<b>")).replace(hitEnd, QLatin1String("</b>"));
}

struct FullTextIndex::Private
{
    SqliteDatabase db;
    QString file;
    bool written = false; // through this connection, since it was opened
    int dataVersion = 0;  // what SQLite said when it was opened: others' commits change it

    // Creates the tables in an empty file; makes an index of another format
    // anew. Any other file is left alone.
    void prepareForWriting()
    {
        bool ours = false;
        bool empty = false;
        try {
            ours = pragmaValue(db, "PRAGMA application_id") == applicationId;
            empty = pragmaValue(db, "SELECT count(*) FROM sqlite_master") == 0;
        } catch (const SqliteError &) {
            throw notAnIndex(); // not an SQLite file at all
        }
        if (ours && pragmaValue(db, "PRAGMA user_version") == indexFormat)
            return;
        if (!ours && !empty)
            throw notAnIndex();
        if (ours) {
            db = SqliteDatabase();
            if (!QFile::remove(file))
                throw CatalogueError(QStringLiteral("Устаревший полнотекстовый индекс %1 не удаётся удалить").arg(file));
            QFile::remove(file + QStringLiteral("-wal"));
            QFile::remove(file + QStringLiteral("-shm"));
            connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, QString());
        }
        // Set before the first table: the pages that merging frees can then
        // be given back without rewriting the whole file; and pages of 16 KiB
        // hold a page's compressed text (one or two KiB) with little left
        // over, where pages of 4 KiB left a third of the file empty.
        db.exec("PRAGMA page_size=16384; PRAGMA auto_vacuum=INCREMENTAL");
        db.exec("BEGIN");
        db.exec(schema);
        db.exec(TopDocuments::schema);
        db.exec(QStringLiteral("PRAGMA application_id=%1; PRAGMA user_version=%2").arg(applicationId).arg(indexFormat).toStdString());
        db.exec("COMMIT");
    }

    void checkReadable()
    {
        try {
            if (pragmaValue(db, "PRAGMA application_id") == applicationId && pragmaValue(db, "PRAGMA user_version") == indexFormat)
                return;
        } catch (const SqliteError &) {
            // not an SQLite file at all
        }
        throw notAnIndex();
    }

    CatalogueError notAnIndex() const
    {
        return CatalogueError(QStringLiteral("Файл %1 не является полнотекстовым индексом этой версии программы").arg(file));
    }

    // The failure in the user's words, naming the file as SQLite opened it.
    CatalogueError failure(const SqliteError &error) const
    {
        const QString opened = QString::fromStdString(db.fileName());
        return CatalogueError(indexFailure(error, opened.isEmpty() ? file : opened));
    }

    // The query with each prefix word sought as the index terms it begins,
    // found once: FTS5 gathers a prefix's terms anew for every statement.
    FullTextQuery expanded(const FullTextQuery &query)
    {
        if (!query.hasOpenPrefixes())
            return query;
        // Another connection's commit may have added terms.
        const int version = pragmaValue(db, "PRAGMA data_version");
        if (version != prefixVersion) {
            prefixTerms.clear();
            prefixVersion = version;
        }
        return FullTextQuery::parse(query.text(), [this](const QString &word) {
            const std::optional<std::vector<std::string>> terms = termsOfPrefix(word);
            return terms ? QString::fromStdString(TopDocuments::termsString(*terms)) : QString();
        });
    }

    // The index terms that a prefix word stands for (the prefixes themselves
    // when none: they are not terms either); nothing for a phrase's prefix
    // or one of too many terms.
    std::optional<std::vector<std::string>> termsOfPrefix(const QString &word)
    {
        if (const auto known = prefixTerms.constFind(word); known != prefixTerms.cend())
            return *known;
        std::optional<std::vector<std::string>> result;
        const std::vector<std::vector<std::string>> places = StemTokenizer::soughtTerms(word, true);
        if (places.size() == 1) {
            std::vector<std::string> terms;
            for (const std::string &prefix : places.front()) {
                if (!TopDocuments::addTermsBeginning(db, prefix, mostPrefixTerms, terms))
                    break;
            }
            if (terms.size() <= mostPrefixTerms)
                result = terms.empty() ? places.front() : terms;
        }
        prefixTerms.insert(word, result);
        return result;
    }

    // The documents' records, in the order given.
    QList<FullTextHit> lookUp(const std::vector<RankedDocument> &ranked)
    {
        QList<FullTextHit> result;
        result.reserve(qsizetype(ranked.size()));
        const auto append = [&](const RankedDocument &found, qint64 bookId, const QString &regNo) {
            FullTextHit hit;
            hit.documentId = found.id;
            hit.bookId = bookId;
            hit.regNo = regNo;
            hit.page = static_cast<int>(found.firstPage & pageMask);
            hit.score = found.score;
            result.append(hit);
        };
        // A few documents are looked up one by one; many, in one pass over the table.
        if (ranked.size() <= documentsLookedUp) {
            SqliteStatement document = db.prepare("SELECT book_id, reg_no FROM documents WHERE id = ?1");
            for (const RankedDocument &found : ranked) {
                document.bindInt64(1, found.id);
                if (document.step())
                    append(found, document.columnInt64(0), SqliteText::column(document, 1));
                document.reset();
            }
        } else {
            QHash<qint64, std::pair<qint64, QString>> documents;
            SqliteStatement all = db.prepare("SELECT id, book_id, reg_no FROM documents");
            while (all.step())
                documents.insert(all.columnInt64(0), {all.columnInt64(1), SqliteText::column(all, 2)});
            for (const RankedDocument &found : ranked) {
                const auto it = documents.constFind(found.id);
                if (it != documents.cend())
                    append(found, it->first, it->second);
            }
        }
        return result;
    }

    // The first `limit` documents of a query of one word from the lists of
    // common terms; nothing where they cannot tell.
    std::optional<QList<FullTextHit>> fromTopDocuments(const FullTextQuery &query, int limit)
    {
        if (limit <= 0 || limit > TopDocuments::Limits().listed || query.singleTerm().isEmpty())
            return std::nullopt;
        std::vector<std::string> exclusions;
        if (query.excludes()) {
            for (const FullTextQuery::Restriction &part : query.restriction().parts.mid(1))
                exclusions.push_back(part.expression.toStdString());
        }
        std::vector<std::string> terms;
        if (query.singleTermIsPrefix()) {
            std::optional<std::vector<std::string>> expansion = termsOfPrefix(query.singleTerm());
            if (!expansion)
                return std::nullopt;
            terms = std::move(*expansion);
        } else {
            std::vector<std::vector<std::string>> places = StemTokenizer::soughtTerms(query.singleTerm(), false);
            if (places.size() != 1)
                return std::nullopt;
            terms = std::move(places.front());
        }
        // The lists, what was stored since and the documents' records, all
        // as one commit left them: a build may commit meanwhile.
        const ReadSnapshot snapshot(db);
        const std::optional<std::vector<RankedDocument>> top = TopDocuments::first(db, std::move(terms), query.expression().toStdString(), exclusions, limit);
        if (!top)
            return std::nullopt;
        QList<FullTextHit> hits = lookUp(*top);
        // A document of a list removed since leaves a gap that the lists cannot fill.
        if (hits.size() < limit && hits.size() < qsizetype(top->size()))
            return std::nullopt;
        if (hits.size() > limit)
            hits.resize(limit);
        return hits;
    }

    std::function<bool()> cancelled;

    void installCancelled()
    {
        if (!db.isOpen())
            return;
        if (!cancelled) {
            sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
            return;
        }
        sqlite3_progress_handler(
            db.handle(), cancelCheckSteps, [](void *self) { return static_cast<Private *>(self)->cancelled() ? 1 : 0; }, this);
    }

    void forgetPrefixes()
    {
        prefixTerms.clear();
        prefixVersion = -1;
    }

    QHash<QString, std::optional<std::vector<std::string>>> prefixTerms; // prefix word -> its terms
    int prefixVersion = -1;

    void connect(int flags, const QString &uriOptions)
    {
        const std::string uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toStdString() + uriOptions.toStdString();
        try {
            db = SqliteDatabase(uri, flags | SQLITE_OPEN_URI);
            db.check(StemTokenizer::registerOn(db.handle()));
            db.check(PageRanking::registerOn(db.handle()));
            db.check(sqlite3_create_function_v2(db.handle(), "folio_inflate", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                                nullptr, inflate, nullptr, nullptr, nullptr));
            db.check(sqlite3_busy_timeout(db.handle(), 5000));
            installCancelled();
        } catch (const SqliteError &error) {
            const CatalogueError message = failure(error);
            db = SqliteDatabase();
            throw message;
        }
    }
};

FullTextIndex::FullTextIndex()
    : d(std::make_unique<Private>())
{
}

FullTextIndex::~FullTextIndex()
{
    close();
}

void FullTextIndex::open(const QString &file, Access access)
{
    close();
    d->file = QFileInfo(file).absoluteFilePath();
    d->written = false;
    try {
        if (access == Access::ReadWrite) {
            QDir().mkpath(QFileInfo(d->file).absolutePath());
            d->connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, QString());
            d->prepareForWriting();
            // Readers see each committed batch while the writer goes on.
            d->db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
            d->dataVersion = pragmaValue(d->db, "PRAGMA data_version");
        } else {
            if (!QFileInfo(file).isFile())
                throw CatalogueError(QStringLiteral("Полнотекстового индекса %1 нет").arg(d->file));
            d->connect(SQLITE_OPEN_READONLY, access == Access::Shipped ? QStringLiteral("?immutable=1") : QString());
            d->checkReadable();
        }
    } catch (const SqliteError &error) {
        const CatalogueError failure = d->failure(error);
        close();
        throw failure;
    } catch (const CatalogueError &) {
        close();
        throw;
    }
}

void FullTextIndex::setCancelled(std::function<bool()> cancelled)
{
    d->cancelled = std::move(cancelled);
    d->installCancelled();
}

void FullTextIndex::close()
{
    d->db = SqliteDatabase();
    d->forgetPrefixes();
}

bool FullTextIndex::isOpen() const
{
    return d->db.isOpen();
}

QString FullTextIndex::file() const
{
    return d->file;
}

QHash<qint64, FullTextDocument> FullTextIndex::documents() const
try {
    SqliteStatement statement = d->db.prepare("SELECT book_id, reg_no, file, size, modified, state, pages, message FROM documents");
    QHash<qint64, FullTextDocument> result;
    while (statement.step()) {
        FullTextDocument document;
        document.bookId = statement.columnInt64(0);
        document.regNo = SqliteText::column(statement, 1);
        document.file = SqliteText::column(statement, 2);
        document.size = statement.columnInt64(3);
        document.modified = statement.columnInt64(4);
        document.state = static_cast<FullTextDocument::State>(statement.columnInt64(5));
        document.pages = static_cast<int>(statement.columnInt64(6));
        document.message = SqliteText::column(statement, 7);
        result.insert(document.bookId, document);
    }
    return result;
} catch (const SqliteError &error) {
    throw d->failure(error);
}

QList<FullTextHit> FullTextIndex::search(const FullTextQuery &typed, int limit) const
try {
    const FullTextQuery query = d->expanded(typed);
    if (std::optional<QList<FullTextHit>> first = d->fromTopDocuments(query, limit))
        return *first;
    // Exclusions leave out whole documents. Where the query is words sought
    // without some others (the usual «а -б»), the documents of the others
    // are read, and the pages found skipped there; otherwise the pages that
    // the restriction keeps are read first, and the pages found kept only there.
    using Kind = FullTextQuery::Restriction::Kind;
    const FullTextQuery::Restriction &restriction = query.restriction();
    const bool onlyWordsLeftOut = restriction.kind == Kind::Without
        && std::all_of(restriction.parts.cbegin(), restriction.parts.cend(), [](const FullTextQuery::Restriction &part) { return part.kind == Kind::Match; })
        && restriction.parts.first().expression == query.expression();
    QSet<qint64> excludedDocuments;
    QSet<qint64> kept;
    if (onlyWordsLeftOut) {
        SqliteStatement excluded = d->db.prepare("SELECT rowid FROM pages WHERE pages MATCH ?1");
        for (qsizetype i = 1; i < restriction.parts.size(); ++i) {
            SqliteText::bind(excluded, 1, restriction.parts.at(i).expression);
            qint64 last = -1; // a document's pages come together
            while (excluded.step()) {
                const qint64 document = excluded.columnInt64(0) >> pageBits;
                if (document != last)
                    excludedDocuments.insert(document);
                last = document;
            }
            excluded.reset();
        }
    } else if (query.excludes()) {
        QStringList values;
        const QByteArray sql = restrictionSql(restriction, values).toUtf8();
        SqliteStatement restricted = d->db.prepare(sql.constData());
        for (qsizetype i = 0; i < values.size(); ++i)
            SqliteText::bind(restricted, int(i + 1), values.at(i));
        while (restricted.step())
            kept.insert(restricted.columnInt64(0));
    }
    const auto leftOut = [&](qint64 rowid) {
        if (onlyWordsLeftOut)
            return excludedDocuments.contains(rowid >> pageBits);
        return query.excludes() && !kept.contains(rowid);
    };
    PageScores pages;
    SqliteStatement found = d->db.prepare("SELECT folio_hits(pages, ?2) FROM pages WHERE pages MATCH ?1");
    SqliteText::bind(found, 1, query.expression());
    sqlite3_bind_pointer(found.handle(), 2, &pages, PageRanking::pointerType, nullptr);
    while (found.step()) {
        if (leftOut(pages.rowid(pages.size() - 1)))
            pages.removeLast();
    }
    // The pages come in the order of their rowids, a document's together.
    std::vector<RankedDocument> ranked = pages.documents();
    const auto better = [](const RankedDocument &a, const RankedDocument &b) {
        return a.score != b.score ? a.score < b.score : a.id < b.id;
    };
    // The first `limit` alone are put in order, not all the documents found.
    if (limit >= 0 && std::size_t(limit) < ranked.size()) {
        std::partial_sort(ranked.begin(), ranked.begin() + limit, ranked.end(), better);
        ranked.resize(std::size_t(limit));
    } else {
        std::sort(ranked.begin(), ranked.end(), better);
    }

    return d->lookUp(ranked);
} catch (const SqliteError &error) {
    throw d->failure(error);
}

void FullTextIndex::addSnippets(const FullTextQuery &typed, QList<FullTextHit> &hits, qsizetype first, qsizetype count) const
try {
    const FullTextQuery query = d->expanded(typed);
    const qsizetype end = count < 0 ? hits.size() : std::min(hits.size(), first + count);
    if (end - first <= snippetsLookedUp && !query.hasOpenPrefixes()) {
        // Page by page: FTS5 finds a rowid in the lists of the query's
        // terms through their own index, without reading them through.
        SqliteStatement snippet = d->db.prepare("SELECT snippet(pages, 0, char(2), char(3), '…', ?3) FROM pages WHERE pages MATCH ?1 AND rowid = ?2");
        SqliteText::bind(snippet, 1, query.expression()).bindInt64(3, snippetWords);
        for (qsizetype i = first; i < end; ++i) {
            FullTextHit &hit = hits[i];
            snippet.bindInt64(2, (hit.documentId << pageBits) | hit.page);
            if (snippet.step())
                hit.snippet = fromFirstHit(oneLine(SqliteText::column(snippet, 0)));
            snippet.reset();
        }
        return;
    }
    QHash<qint64, qsizetype> hitOfPage; // rowid of a first page with a hit -> its hit
    QByteArray pages = "[";
    for (qsizetype i = first; i < end; ++i) {
        const qint64 rowid = (hits.at(i).documentId << pageBits) | hits.at(i).page;
        hitOfPage.insert(rowid, i);
        pages += QByteArray::number(rowid) + ',';
    }
    pages.back() = ']';
    // Many pages in one pass over the pages with hits, which makes
    // snippets only of the pages asked for.
    SqliteStatement snippets = d->db.prepare("SELECT rowid, CASE WHEN rowid IN (SELECT value FROM json_each(?2))"
                                             " THEN snippet(pages, 0, char(2), char(3), '…', ?3) END FROM pages WHERE pages MATCH ?1");
    SqliteText::bind(snippets, 1, query.expression());
    snippets.bindText(2, pages.toStdString()).bindInt64(3, snippetWords);
    while (snippets.step()) {
        const auto at = hitOfPage.constFind(snippets.columnInt64(0));
        if (at != hitOfPage.cend())
            hits[*at].snippet = fromFirstHit(oneLine(SqliteText::column(snippets, 1)));
    }
} catch (const SqliteError &error) {
    throw d->failure(error);
}

QStringList FullTextIndex::foundWords(const FullTextQuery &typed, const FullTextHit &hit) const
try {
    const FullTextQuery query = d->expanded(typed);
    SqliteStatement marked = d->db.prepare("SELECT highlight(pages, 0, char(2), char(3)) FROM pages WHERE pages MATCH ?1 AND rowid = ?2");
    SqliteText::bind(marked, 1, query.expression()).bindInt64(2, (hit.documentId << pageBits) | hit.page);
    QStringList words;
    if (!marked.step())
        return words;
    const QString text = SqliteText::column(marked, 0);
    for (qsizetype start = text.indexOf(FullTextHit::hitStart); start >= 0;
         start = text.indexOf(FullTextHit::hitStart, start + 1)) {
        const qsizetype end = text.indexOf(FullTextHit::hitEnd, start + 1);
        if (end < 0)
            break;
        const QString word = text.mid(start + 1, end - start - 1);
        if (!words.contains(word, Qt::CaseInsensitive))
            words.append(word);
    }
    return words;
} catch (const SqliteError &error) {
    throw d->failure(error);
}

FullTextIndex::Batch::Batch(FullTextIndex &index)
    : m_index(index)
{
    try {
        m_index.d->db.exec("BEGIN IMMEDIATE");
    } catch (const SqliteError &error) {
        throw m_index.d->failure(error);
    }
}

FullTextIndex::Batch::~Batch()
{
    if (m_open)
        sqlite3_exec(m_index.d->db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void FullTextIndex::Batch::commit()
{
    try {
        m_index.d->db.exec("COMMIT");
    } catch (const SqliteError &error) {
        throw m_index.d->failure(error);
    }
    m_open = false;
}

namespace {

FullTextIndex::PageText storedText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    FullTextIndex::PageText page{text.toUtf8(), {}, {}};
    page.compressed = qCompress(page.text, compressionLevel);
    return page;
}

} // namespace

FullTextIndex::PageText FullTextIndex::pageText(const QString &text)
{
    PageText page = storedText(text);
    if (!page.text.isEmpty())
        page.terms = StemTokenizer::pageTerms(page.text);
    return page;
}

void FullTextIndex::store(const FullTextDocument &document, const QStringList &pages)
{
    // The tokenizer reads these pages itself.
    QList<PageText> texts;
    texts.reserve(pages.size());
    for (const QString &page : pages)
        texts.append(storedText(page));
    store(document, texts);
}

void FullTextIndex::store(const FullTextDocument &document, const QList<PageText> &pages)
try {
    remove(document.bookId);
    d->written = true;
    d->forgetPrefixes(); // this connection's commits leave data_version as it was
    SqliteStatement insert = d->db.prepare("INSERT INTO documents(book_id, reg_no, file, size, modified, state, pages, message)"
                                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.bindInt64(1, document.bookId);
    SqliteText::bind(insert, 2, document.regNo);
    SqliteText::bind(insert, 3, document.file);
    insert.bindInt64(4, document.size).bindInt64(5, document.modified).bindInt64(6, qint64(document.state)).bindInt64(7, document.pages);
    SqliteText::bind(insert, 8, document.message);
    insert.run();
    const qint64 id = d->db.lastInsertRowId();
    TopDocuments::stored(d->db, id);
    SqliteStatement text = d->db.prepare("INSERT INTO page_texts(id, text) VALUES (?1, ?2)");
    SqliteStatement page = d->db.prepare("INSERT INTO pages(rowid, text) VALUES (?1, ?2)");
    for (qsizetype i = 0; i < pages.size() && i < pageMask; ++i) {
        const PageText &content = pages.at(i);
        if (content.text.isEmpty())
            continue;
        const qint64 rowid = (id << pageBits) | (i + 1);
        text.bindInt64(1, rowid).bindBlob(2, content.compressed.constData(), std::size_t(content.compressed.size()), SqliteStatement::Bytes::Borrowed);
        text.run();
        page.bindInt64(1, rowid).bindText(2, std::string_view(content.text.constData(), std::size_t(content.text.size())), SqliteStatement::Bytes::Borrowed);
        const StemTokenizer::PreparedTerms terms(content.text, content.terms);
        page.run();
    }
} catch (const SqliteError &error) {
    throw d->failure(error);
}

void FullTextIndex::remove(qint64 bookId)
try {
    SqliteStatement find = d->db.prepare("SELECT id FROM documents WHERE book_id = ?1");
    find.bindInt64(1, bookId);
    if (!find.step())
        return;
    const qint64 id = find.columnInt64(0);
    d->written = true;
    d->forgetPrefixes(); // this connection's commits leave data_version as it was
    // FTS5 takes a page out of the index given the text it was indexed with.
    SqliteStatement pages = d->db.prepare("INSERT INTO pages(pages, rowid, text)"
                                          " SELECT 'delete', id, text FROM page_content WHERE id BETWEEN ?1 AND ?2");
    pages.bindInt64(1, id << pageBits).bindInt64(2, (id << pageBits) | pageMask);
    pages.run();
    SqliteStatement texts = d->db.prepare("DELETE FROM page_texts WHERE id BETWEEN ?1 AND ?2");
    texts.bindInt64(1, id << pageBits).bindInt64(2, (id << pageBits) | pageMask);
    texts.run();
    SqliteStatement document = d->db.prepare("DELETE FROM documents WHERE id = ?1");
    document.bindInt64(1, id);
    document.run();
} catch (const SqliteError &error) {
    throw d->failure(error);
}

void FullTextIndex::refreshTopDocuments(const TopDocuments::Limits &limits)
try {
    Batch batch(*this);
    TopDocuments::refresh(d->db, limits);
    batch.commit();
} catch (const SqliteError &error) {
    throw d->failure(error);
}

void FullTextIndex::compact()
try {
    // Compacting moves pages: not for an index that nobody changed.
    const bool changed = d->written || pragmaValue(d->db, "PRAGMA data_version") != d->dataVersion;
    d->db.exec("PRAGMA journal_mode=DELETE");
    // An index made before it kept its free pages apart is rewritten whole.
    if (changed)
        d->db.exec(pragmaValue(d->db, "PRAGMA auto_vacuum") == incrementalVacuum ? "PRAGMA incremental_vacuum" : "VACUUM");
    d->written = false;
} catch (const SqliteError &error) {
    throw d->failure(error);
}
