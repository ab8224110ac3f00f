/*
 * Answers one worker's searches and lists from its own catalogue connection. A request becomes a
 * BookQuery, then a list of book ids that is kept in the shared FoundBooks, and only the books of
 * the page asked for are read in full and composed into documents. Full text takes a longer path:
 * the index is searched first, its hits become the ranking of the query, and the hits of the page
 * get their snippets at the end. The composer, the full-text index and the rubrics are members
 * reused from call to call.
 */
#include "server/CatalogueSearch.h"

#include "server/BookRubrics.h"
#include "server/FoundBooks.h"
#include "server/PdfLocator.h"

#include "base/SettingsStore.h"
#include "booklist/StripHtml.h"
#include "catalogue/BookQuerySql.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/DocumentTypes.h"
#include "catalogue/LikePatternSyntax.h"
#include "catalogue/TextTrim.h"
#include "fulltext/FullTextQuery.h"

#include <QHash>

namespace {

// Pads to two digits and never cuts: 7 gives "07", 123 stays "123".
QString twoDigits(int code)
{
    return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}

// A typed LIKE pattern as the window's text panels search it: refused when
// Jet would refuse it, "е" and "ё" matching each other when so set.
QString likePattern(const QString &pattern)
{
    // Checked before any rewriting for "ё", so treatingYoAsYe is given only patterns that passed.
    const QString problem = LikePatternSyntax::problem(pattern);
    if (!problem.isEmpty())
        throw SearchRefused(problem);
    return SettingsStore::value(Settings::IgnoreYo) ? LikePatternSyntax::treatingYoAsYe(pattern) : pattern;
}

// An empty filter keeps every entry.
bool containsFolded(const QString &text, const QString &filter)
{
    return filter.isEmpty() || text.contains(filter, Qt::CaseInsensitive);
}

} // namespace

QString CatalogueSearch::Rubric::code() const
{
    return twoDigits(code1) + QLatin1Char('.') + twoDigits(code2) + QLatin1Char('.') + twoDigits(code3);
}

QString CatalogueSearch::Rubric::shown() const
{
    return code() + QStringLiteral(". ") + name;
}

CatalogueSearch::CatalogueSearch(const CatalogueSources &sources)
    : m_sources(sources)
{
    // The file is set before the connection opens, and the composer is made last, on the open
    // connection. It is also declared after m_catalogue, so it is destroyed before the connection
    // it was given.
    m_catalogue.setDatabaseFile(sources.catalogueFile);
    m_catalogue.open();
    m_composer = std::make_unique<BookComposer>(m_catalogue);
}

CatalogueSearch::~CatalogueSearch() = default;

FullTextIndex &CatalogueSearch::fullText()
{
    // Opened by the first full-text search rather than the constructor, so the other searches work
    // without an index file. Later calls find it open.
    if (m_sources.fullTextFile.isEmpty())
        throw SearchRefused(QStringLiteral("Поиск в тексте документов недоступен: указатель текстов не создан."));
    if (!m_fullText.isOpen())
        m_fullText.open(m_sources.fullTextFile, m_sources.fullTextAccess);
    return m_fullText;
}

// Every type but full text returns from the switch and leaves fullTextQuery and hits as they were;
// search() tells by the empty fullTextQuery that there are no snippets to add.
BookQuery CatalogueSearch::bookQuery(const SearchRequest &request, std::optional<FullTextQuery> &fullTextQuery,
                                     QList<FullTextHit> &hits)
{
    using Type = SearchRequest::Type;
    switch (request.type) {
    case Type::Rubric:
        return BookQuery::rubric(request.code1, request.code2, request.code3,
                                 request.subRubrics ? BookQuery::SubRubrics::Included : BookQuery::SubRubrics::Excluded);
    case Type::Author:
        return BookQuery::author(request.id);
    case Type::Institution:
        return BookQuery::institution(request.id);
    case Type::Year:
        return BookQuery::year(request.id);
    case Type::DocumentType:
        return BookQuery::type(request.text);
    case Type::Title:
        return BookQuery::text(likePattern(QLatin1Char('%') + request.text + QLatin1Char('%')),
                               BookQuery::Title | BookQuery::Annotation);
    // No percent signs are added here, unlike for the title: the number's pattern is passed on as
    // the reader typed it.
    case Type::RegNo:
        return BookQuery::regNo(likePattern(request.text));
    case Type::FullText:
        break;
    }
    // Only full text gets here. The parsed query and the hits go back to the caller, which needs
    // them again for the snippets.
    fullTextQuery = FullTextQuery::parse(request.text);
    if (!fullTextQuery->isValid())
        throw SearchRefused(fullTextQuery->error());
    hits = fullText().search(*fullTextQuery);
    QList<BookQuery::Hit> ranked;
    ranked.reserve(hits.size());
    for (const FullTextHit &hit : std::as_const(hits))
        ranked.append({hit.bookId, hit.score});
    return BookQuery::fullText(std::move(ranked));
}

FoundBooks::Ids CatalogueSearch::foundBooks(const SearchRequest &request, std::optional<FullTextQuery> &fullTextQuery,
                                            QList<FullTextHit> &hits)
{
    // The query is built even when its ids are already kept, as the key comes from its SQL. A
    // full-text request therefore searches the index each time, which also fills the hits for
    // search().
    const BookQuerySql::Statement books
        = BookQuerySql::orderedIdStatement(bookQuery(request, fullTextQuery, hits), request.sort, request.descending);
    // The books found in the order asked for (the query's own, the ranking
    // for full text), read once and kept.
    const QString key = books.sql + QLatin1Char('\n') + QVariant(books.parameters).toStringList().join(QLatin1Char('\n'));
    // The key holds the SQL and its bound values but not the page number, so turning the pages of
    // one search finds the same list again.
    FoundBooks::Ids ids = FoundBooks::shared().find(key);
    if (!ids) {
        auto found = std::make_shared<QList<qint64>>();
        const CatalogueResult result = m_catalogue.prepare(books.sql).run(books.parameters);
        found->reserve(result.rows.size());
        for (const QVariantList &row : result.rows)
            found->append(row.first().toLongLong());
        // Handed over only once it is filled: from here on the list is shared and must not change.
        ids = found;
        FoundBooks::shared().keep(key, ids);
    }
    return ids;
}

FoundBooks::Ids CatalogueSearch::foundBooks(const SearchRequest &request)
{
    // The caller wants the ids alone, so the parsed query and the hits are dropped.
    std::optional<FullTextQuery> fullTextQuery;
    QList<FullTextHit> hits;
    return foundBooks(request, fullTextQuery, hits);
}

QList<ExportedDocument> CatalogueSearch::exportedDocuments(const QList<qint64> &ids)
{
    // The ids pose as full-text hits because such a query lists its books by their ranking, here
    // the given order. The scores are all 0, as there is nothing to rank.
    QList<BookQuery::Hit> inOrder;
    inOrder.reserve(ids.size());
    for (const qint64 id : ids)
        inOrder.append({id, 0});
    const CatalogueResult result = BookQuerySql::run(m_catalogue, BookQuery::fullText(std::move(inOrder)));
    // Counted from the rows, not from ids, so an id that yields no row leaves no gap among the
    // documents.
    const int count = int(result.rows.size());
    m_composer->bindColumns(result);
    m_composer->expectBooks(count, true);
    const QList<BookRecord> records = m_composer->read(result, 0, count, true);
    std::vector<qint64> bookIds;
    bookIds.reserve(std::size_t(count));
    for (const BookRecord &record : records)
        bookIds.push_back(record.bookId);
    // One lookup for all the books; a book missing from the result gets empty lists from value()
    // below.
    const QHash<qint64, BookComposer::NameLists> names = m_composer->nameListsOf(bookIds);
    QList<ExportedDocument> documents;
    documents.reserve(count);
    for (const BookRecord &record : records)
        documents.append(ExportedDocument::of(record, names.value(record.bookId)));
    return documents;
}

SearchPage CatalogueSearch::search(const SearchRequest &request, bool nameLists)
{
    std::optional<FullTextQuery> fullTextQuery;
    QList<FullTextHit> hits;
    const FoundBooks::Ids ids = foundBooks(request, fullTextQuery, hits);
    // Those of the page alone.
    SearchPage page;
    page.page = request.page;
    page.count = int(ids->size());
    // Pages count from 1: page 1 skips nothing, page 3 skips two full pages. The cast comes before
    // the multiplication, so the product is computed as a qsizetype.
    const qsizetype offset = qsizetype(request.page - 1) * SearchRequest::PageSize;
    // A page past the end, or a search that found nothing, still reports the count, with no
    // documents.
    if (page.count <= offset)
        return page;
    // The page's books, read in the order of their numbers.
    QList<BookQuery::Hit> inOrder;
    // The last page may be shorter; mid() stops at the end of the list.
    for (const qint64 id : ids->mid(offset, SearchRequest::PageSize))
        inOrder.append({id, 0});
    const CatalogueResult result = BookQuerySql::run(m_catalogue, BookQuery::fullText(std::move(inOrder)));
    page.documents = compose(result, 0, int(result.rows.size()), nameLists);

    if (fullTextQuery && !page.documents.isEmpty()) {
        // The page's hits again, with their pages and snippets.
        QHash<qint64, FullTextHit> hitOf;
        // The hits cover everything found, so they are looked up by book rather than by place on
        // the page.
        for (const FullTextHit &hit : std::as_const(hits))
            hitOf.insert(hit.bookId, hit);
        QList<FullTextHit> shown;
        // One hit per document in the page's order, since the loop below pairs the two lists by
        // index.
        for (const ServedDocument &document : std::as_const(page.documents))
            shown.append(hitOf.value(document.id));
        // The member is used directly: with fullTextQuery set, bookQuery() has already opened the
        // index through fullText().
        m_fullText.addSnippets(*fullTextQuery, shown);
        for (int i = 0; i < shown.size(); ++i) {
            page.documents[i].hitPage = shown.at(i).page;
            page.documents[i].snippet = shown.at(i).snippet;
        }
    }
    return page;
}

// Composes rows first to first + count - 1, which must all exist in the result. The result needs
// the PDFName column besides those the composer reads.
QList<ServedDocument> CatalogueSearch::compose(const CatalogueResult &result, int first, int count, bool nameLists)
{
    m_composer->bindColumns(result);
    m_composer->expectBooks(count, true);
    const int pdfNameColumn = result.columnIndex(QStringLiteral("PDFName"));
    // The names of all the rows looked up together.
    const QList<BookRecord> records = m_composer->read(result, first, count, true);
    QHash<qint64, BookComposer::NameLists> names;
    if (nameLists) {
        std::vector<qint64> ids;
        for (const BookRecord &record : records)
            ids.push_back(record.bookId);
        names = m_composer->nameListsOf(ids);
    }
    QList<ServedDocument> documents;
    documents.reserve(count);
    for (int row = first; row < first + count; ++row) {
        // The records start at 0 and the rows at first: with first 10, row 12 goes with record 2,
        // while the PDF name below is still taken from row 12.
        const BookRecord &record = records.at(row - first);
        ServedDocument document;
        document.id = record.bookId;
        document.regNo = record.regNo.toString();
        document.title = record.title2.trimmed(); // a paragraph tag leaves a line break before it
        document.year = record.year;
        document.typeCode = record.type.toString();
        document.typeName = documentTypeName(record.type);
        document.annotation = record.annotationText().trimmed();
        document.fullAnnotation = record.fullAnn();
        if (nameLists) {
            // A book without an entry gets empty lists, as operator[] inserts them.
            const BookComposer::NameLists &lists = names[record.bookId];
            document.authors = lists.authors;
            document.institutions = lists.institutions;
        }
        document.rubrics = rubricsOf(record.bookId);
        // The same lookup as in pdfFile(), so the flag and the file served go by one rule.
        document.hasPdf = !PdfLocator::find(m_sources.pdfFolder, result.rows.at(row).at(pdfNameColumn), record.regNo).isEmpty();
        documents.append(document);
    }
    return documents;
}

QStringList CatalogueSearch::rubricsOf(qint64 bookId)
{
    // Kept after the first use, so this object passes the lock in shared() only once.
    if (!m_rubrics)
        m_rubrics = BookRubrics::shared(m_catalogue);
    return m_rubrics->of(bookId);
}

std::optional<ServedDocument> CatalogueSearch::document(qint64 id)
{
    // All the columns are selected, as compose() needs them for the composer and the PDF name.
    const CatalogueResult result = m_catalogue.prepare(QStringLiteral("SELECT b.* FROM Book b WHERE b.Book_ID=?")).run({id});
    if (result.rows.isEmpty())
        return std::nullopt;
    return compose(result, 0, 1, true).first();
}

QString CatalogueSearch::pdfFile(qint64 id)
{
    const CatalogueResult result = m_catalogue.prepare(QStringLiteral("SELECT b.PDFName, b.RegNo FROM Book b WHERE b.Book_ID=?")).run({id});
    // An unknown id gives an empty path, just like a document without a PDF. Below, the columns
    // are taken by their places in the SELECT: 0 is PDFName, 1 is RegNo.
    if (result.rows.isEmpty())
        return QString();
    return PdfLocator::find(m_sources.pdfFolder, result.rows.first().at(0), result.rows.first().at(1));
}

QList<CatalogueSearch::Rubric> CatalogueSearch::rubrics()
{
    const CatalogueResult result = m_catalogue.query(CatalogueLists::rubricsByCodeSql());
    const int code1 = result.columnIndex(QStringLiteral("Code1"));
    const int code2 = result.columnIndex(QStringLiteral("Code2"));
    const int code3 = result.columnIndex(QStringLiteral("Code3"));
    const int name = result.columnIndex(QStringLiteral("Name"));
    QList<Rubric> rubrics;
    for (const QVariantList &row : result.rows)
        rubrics.append(Rubric{int(row.value(code1).toLongLong()), int(row.value(code2).toLongLong()),
                              int(row.value(code3).toLongLong()), row.value(name).toString()});
    return rubrics;
}

QList<CatalogueSearch::NamedEntry> CatalogueSearch::authors(const QString &filter)
{
    const CatalogueResult result = m_catalogue.query(CatalogueLists::authorsByNameSql());
    const int id = result.columnIndex(QStringLiteral("Author_Id"));
    const int name = result.columnIndex(QStringLiteral("Name"));
    const int initials = result.columnIndex(QStringLiteral("Initials"));
    QList<NamedEntry> entries;
    for (const QVariantList &row : result.rows) {
        // Name and initials are joined before filtering, so a filter may span both, as "Иванов И"
        // does. Without initials a blank is left at the end; it takes part in the filtering and is
        // trimmed from the entry.
        const QString shown = trimBlanksAndControls(row.value(name).toString()) + QLatin1Char(' ')
            + trimBlanksAndControls(row.value(initials).toString());
        if (containsFolded(shown, filter))
            entries.append(NamedEntry{row.value(id).toLongLong(), shown.trimmed()});
    }
    return entries;
}

QList<CatalogueSearch::NamedEntry> CatalogueSearch::institutions(const QString &filter)
{
    const CatalogueResult result = m_catalogue.query(CatalogueLists::institutionsByNameSql());
    const int id = result.columnIndex(QStringLiteral("Inst_Id"));
    const int name = result.columnIndex(QStringLiteral("Name"));
    QList<NamedEntry> entries;
    for (const QVariantList &row : result.rows) {
        const QString shown = trimBlanksAndControls(row.value(name).toString());
        if (containsFolded(shown, filter))
            entries.append(NamedEntry{row.value(id).toLongLong(), shown});
    }
    return entries;
}

QList<QVariant> CatalogueSearch::years()
{
    // Kept as QVariant, so a missing year stays null instead of becoming 0.
    QList<QVariant> years;
    for (const QVariantList &row : m_catalogue.query(CatalogueLists::yearsSql()).rows)
        years.append(row.first());
    return years;
}

QList<CatalogueSearch::DocumentTypeEntry> CatalogueSearch::documentTypes()
{
    QList<DocumentTypeEntry> types;
    // The loop binds to the rows member of the temporary result, which keeps the whole result
    // alive until the loop ends. A null code becomes an empty string, while its name is looked up
    // from the stored value.
    for (const QVariantList &row : m_catalogue.query(CatalogueLists::typesSql()).rows)
        types.append(DocumentTypeEntry{row.first().toString(), documentTypeName(row.first())});
    return types;
}
