#include "server/CatalogueSearch.h"

#include "server/BookRubrics.h"
#include "server/FoundBooks.h"
#include "server/PdfLocator.h"

#include "base/SettingsStore.h"
#include "booklist/StripHtml.h"
#include "catalogue/BookQuerySql.h"
#include "catalogue/DocumentTypes.h"
#include "catalogue/LikePatternSyntax.h"
#include "catalogue/TextTrim.h"
#include "fulltext/FullTextQuery.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace {

QString twoDigits(int code)
{
    return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}

// A typed LIKE pattern as the window's text panels search it: refused when
// Jet would refuse it, "е" and "ё" matching each other when so set.
QString likePattern(const QString &pattern)
{
    const QString problem = LikePatternSyntax::problem(pattern);
    if (!problem.isEmpty())
        throw SearchRefused(problem);
    return SettingsStore::value(Settings::IgnoreYo) ? LikePatternSyntax::treatingYoAsYe(pattern) : pattern;
}

QString orderBy(SearchRequest::Sort sort, bool descending)
{
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    switch (sort) {
    case SearchRequest::Sort::Found:
        return QString();
    case SearchRequest::Sort::Title:
        return QStringLiteral(" ORDER BY q.Title COLLATE JET") + direction + QStringLiteral(", q.Book_ID");
    case SearchRequest::Sort::RegNo:
        return QStringLiteral(" ORDER BY q.RegNo COLLATE JET") + direction + QStringLiteral(", q.Book_ID");
    case SearchRequest::Sort::Year:
        return QStringLiteral(" ORDER BY q.Year") + direction + QStringLiteral(", q.Book_ID");
    case SearchRequest::Sort::DocumentType:
        return QStringLiteral(" ORDER BY q.Type COLLATE JET") + direction + QStringLiteral(", q.Book_ID");
    }
    return QString();
}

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
    m_catalogue.setDatabaseFile(sources.catalogueFile);
    m_catalogue.open();
    m_composer = std::make_unique<BookComposer>(m_catalogue);
}

CatalogueSearch::~CatalogueSearch() = default;

FullTextIndex &CatalogueSearch::fullText()
{
    if (m_sources.fullTextFile.isEmpty())
        throw SearchRefused(QStringLiteral("Поиск в тексте документов недоступен: указатель текстов не создан."));
    if (!m_fullText.isOpen())
        m_fullText.open(m_sources.fullTextFile, m_sources.fullTextAccess);
    return m_fullText;
}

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
    case Type::RegNo:
        return BookQuery::regNo(likePattern(request.text));
    case Type::FullText:
        break;
    }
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

SearchPage CatalogueSearch::search(const SearchRequest &request, bool nameLists, bool allPages, int limit)
{
    std::optional<FullTextQuery> fullTextQuery;
    QList<FullTextHit> hits;
    const BookQuerySql::Statement books = BookQuerySql::statement(bookQuery(request, fullTextQuery, hits));

    // The books found in the order asked for (the query's own, the ranking
    // for full text), read once and kept; then those of the page alone.
    SearchPage page;
    page.page = allPages ? 1 : request.page;
    const QString order = orderBy(request.sort, request.descending);
    const QString key = books.sql + order + QLatin1Char('\n')
        + QVariant(books.parameters).toStringList().join(QLatin1Char('\n'));
    FoundBooks::Ids ids = FoundBooks::shared().find(key);
    if (!ids) {
        auto found = std::make_shared<QList<qint64>>();
        const CatalogueResult result = m_catalogue.prepare(QStringLiteral("SELECT q.Book_ID FROM (") + books.sql + QStringLiteral(") q") + order)
                                           .run(books.parameters);
        found->reserve(result.rows.size());
        for (const QVariantList &row : result.rows)
            found->append(row.first().toLongLong());
        ids = found;
        FoundBooks::shared().keep(key, ids);
    }
    page.count = int(ids->size());
    const qsizetype offset = allPages ? 0 : qsizetype(request.page - 1) * SearchRequest::PageSize;
    if (page.count <= offset)
        return page;
    // The page's books, read in the order of their numbers.
    QList<BookQuery::Hit> inOrder;
    for (const qint64 id : ids->mid(offset, allPages ? limit : SearchRequest::PageSize))
        inOrder.append({id, 0});
    const CatalogueResult result = BookQuerySql::run(m_catalogue, BookQuery::fullText(std::move(inOrder)));
    page.documents = compose(result, 0, int(result.rows.size()), nameLists);

    if (fullTextQuery && !page.documents.isEmpty()) {
        // The page's hits again, with their pages and snippets.
        QHash<qint64, FullTextHit> hitOf;
        for (const FullTextHit &hit : std::as_const(hits))
            hitOf.insert(hit.bookId, hit);
        QList<FullTextHit> shown;
        for (const ServedDocument &document : std::as_const(page.documents))
            shown.append(hitOf.value(document.id));
        if (!allPages)
            m_fullText.addSnippets(*fullTextQuery, shown);
        for (int i = 0; i < shown.size(); ++i) {
            page.documents[i].hitPage = shown.at(i).page;
            page.documents[i].snippet = shown.at(i).snippet;
        }
    }
    return page;
}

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
            const BookComposer::NameLists &lists = names[record.bookId];
            document.authors = lists.authors;
            document.institutions = lists.institutions;
        }
        document.rubrics = rubricsOf(record.bookId);
        document.hasPdf = !PdfLocator::find(m_sources.pdfFolder, result.rows.at(row).at(pdfNameColumn), record.regNo).isEmpty();
        documents.append(document);
    }
    return documents;
}

QStringList CatalogueSearch::rubricsOf(qint64 bookId)
{
    if (!m_rubrics)
        m_rubrics = BookRubrics::shared(m_catalogue);
    return m_rubrics->of(bookId);
}

std::optional<ServedDocument> CatalogueSearch::document(qint64 id)
{
    const CatalogueResult result = m_catalogue.prepare(QStringLiteral("SELECT b.* FROM Book b WHERE b.Book_ID=?")).run({id});
    if (result.rows.isEmpty())
        return std::nullopt;
    return compose(result, 0, 1, true).first();
}

QString CatalogueSearch::pdfFile(qint64 id)
{
    const CatalogueResult result = m_catalogue.prepare(QStringLiteral("SELECT b.PDFName, b.RegNo FROM Book b WHERE b.Book_ID=?")).run({id});
    if (result.rows.isEmpty())
        return QString();
    return PdfLocator::find(m_sources.pdfFolder, result.rows.first().at(0), result.rows.first().at(1));
}

QList<CatalogueSearch::Rubric> CatalogueSearch::rubrics()
{
    QList<Rubric> rubrics;
    for (const QVariantList &row :
         m_catalogue.query(QStringLiteral("SELECT Code1, Code2, Code3, Name FROM Rubrica ORDER BY Code1, Code2, Code3")).rows)
        rubrics.append(Rubric{int(row.at(0).toLongLong()), int(row.at(1).toLongLong()), int(row.at(2).toLongLong()),
                              row.at(3).toString()});
    return rubrics;
}

QList<CatalogueSearch::NamedEntry> CatalogueSearch::authors(const QString &filter)
{
    QList<NamedEntry> entries;
    for (const QVariantList &row : m_catalogue.query(QStringLiteral(
                                                         "SELECT Author_Id, Name, Initials FROM Author ORDER BY Name COLLATE JET, Initials COLLATE JET, Author_Id"))
                                       .rows) {
        const QString name = trimBlanksAndControls(row.at(1).toString()) + QLatin1Char(' ')
            + trimBlanksAndControls(row.at(2).toString());
        if (containsFolded(name, filter))
            entries.append(NamedEntry{row.at(0).toLongLong(), name.trimmed()});
    }
    return entries;
}

QList<CatalogueSearch::NamedEntry> CatalogueSearch::institutions(const QString &filter)
{
    QList<NamedEntry> entries;
    for (const QVariantList &row : m_catalogue.query(QStringLiteral(
                                                         "SELECT Inst_Id, Name FROM Institution ORDER BY Name COLLATE JET, Inst_Id"))
                                       .rows) {
        const QString name = trimBlanksAndControls(row.at(1).toString());
        if (containsFolded(name, filter))
            entries.append(NamedEntry{row.at(0).toLongLong(), name});
    }
    return entries;
}

QList<QVariant> CatalogueSearch::years()
{
    QList<QVariant> years;
    for (const QVariantList &row : m_catalogue.query(QStringLiteral("SELECT DISTINCT YEAR FROM Book ORDER BY YEAR")).rows)
        years.append(row.first());
    return years;
}

QList<CatalogueSearch::DocumentTypeEntry> CatalogueSearch::documentTypes()
{
    QList<DocumentTypeEntry> types;
    for (const QVariantList &row : m_catalogue.query(QStringLiteral("SELECT DISTINCT TYPE FROM Book ORDER BY TYPE")).rows)
        types.append(DocumentTypeEntry{row.first().toString(), documentTypeName(row.first())});
    return types;
}
