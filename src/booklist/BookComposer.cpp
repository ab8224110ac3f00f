#include "booklist/BookComposer.h"

#include "booklist/StripHtml.h"
#include "catalogue/TextTrim.h"

#include <algorithm>
#include <tuple>

namespace {

// The composition's statements, with the same joins and orders as one
// statement a book would have: the authors of a book in their order (OrdNo,
// no number first), its institutions by name (Jet's text order). The two
// name tables are read whole once per opening of the catalogue; the link
// tables are read for many books a statement and joined in memory.
const QString AuthorNamesSql = QStringLiteral("SELECT a.Author_Id, a.Name, a.Initials FROM Author a");
const QString InstitutionNamesSql = QStringLiteral("SELECT i.Inst_Id, i.Name, DENSE_RANK() OVER (ORDER BY i.Name) AS NameOrder FROM Institution i");
const QString BookAuthorsSql = QStringLiteral("SELECT ba.Book_Id, ba.Author_Id, ba.OrdNo FROM Book_Author ba");
const QString BookInstitutionsSql = QStringLiteral("SELECT bi.Book_Id, bi.Inst_Id FROM Book_Institution bi");

// The links of BookComposer::BooksPerLookup books.
QString someBooksSql(const QString &wholeTableSql, const QString &alias)
{
    const QStringList placeholders(BookComposer::BooksPerLookup, QStringLiteral("?"));
    return wholeTableSql + QStringLiteral(" WHERE %1.Book_Id IN (%2)").arg(alias, placeholders.join(u','));
}

constexpr QChar NoBreakSpace(0x00A0);
constexpr QChar CarriageReturn(u'\r');
const QString ListSeparator = QStringLiteral(", ");

const char *const BookColumnNames[] = {"Book_ID", "RegNo", "Year", "Type", "Title", "Annotation", "PDFName"};

int requiredColumn(const CatalogueResult &result, const QString &name)
{
    const int index = result.columnIndex(name);
    if (index < 0)
        throw CatalogueError(QStringLiteral("В результате запроса нет столбца %1").arg(name));
    return index;
}

// A null name or initials (the catalogue should hold none) is composed as an empty text.
QString trimmedText(const QVariant &value)
{
    return trimBlanksAndControls(value.toString());
}

// The links of one book among links sorted by book.
template <class NameLink>
std::span<const NameLink> linksOf(const std::vector<NameLink> &links, qint64 book)
{
    const auto first = std::lower_bound(links.begin(), links.end(), book,
                                        [](const NameLink &link, qint64 wanted) { return link.book < wanted; });
    const auto last = std::upper_bound(first, links.end(), book,
                                       [](qint64 wanted, const NameLink &link) { return wanted < link.book; });
    return {first, last};
}

} // namespace

BookComposer::BookComposer(CatalogueConnection &catalogue)
    : m_catalogue(catalogue)
{
    // Statements die with the connection; the next use after reopening prepares them anew.
    m_closedConnection = QObject::connect(&catalogue, &CatalogueConnection::closed, [this] {
        m_bookAuthors = CatalogueStatement();
        m_bookInstitutions = CatalogueStatement();
        m_nameTablesRead = false;
        m_linkTablesRead = false;
        m_allNames = {};
    });
    m_columns.fill(-1);
}

BookComposer::~BookComposer()
{
    QObject::disconnect(m_closedConnection);
}

void BookComposer::bindColumns(const CatalogueResult &result)
{
    for (int column = 0; column < BookColumnCount; ++column)
        m_columns[column] = requiredColumn(result, QString::fromLatin1(BookColumnNames[column]));
}

BookRecord BookComposer::readRow(const CatalogueResult &result, int row) const
{
    const QVariantList &values = result.rows.at(row);
    BookRecord record;
    record.bookId = values.at(m_columns[BookId]).toLongLong();
    record.regNo = values.at(m_columns[RegNo]);
    record.year = values.at(m_columns[Year]);
    record.type = values.at(m_columns[Type]);
    record.title = values.at(m_columns[Title]);
    record.annotation = values.at(m_columns[Annotation]);
    record.pdfName = values.at(m_columns[PdfName]);
    return record;
}

BookRecord BookComposer::read(const CatalogueResult &result, int row, bool showAuthors)
{
    BookRecord record = readRow(result, row);
    compose(record, showAuthors);
    return record;
}

QList<BookRecord> BookComposer::read(const CatalogueResult &result, int first, int count, bool showAuthors)
{
    QList<BookRecord> records;
    records.reserve(count);
    for (int row = first; row < first + count; ++row)
        records.append(readRow(result, row));
    compose(std::span<BookRecord>(records.data(), std::size_t(records.size())), showAuthors);
    return records;
}

void BookComposer::compose(BookRecord &record, bool showAuthors)
{
    compose(std::span<BookRecord>(&record, 1), showAuthors);
}

void BookComposer::compose(std::span<BookRecord> records, bool showAuthors)
{
    BookNames looked;
    const BookNames *names = &looked;
    if (showAuthors) {
        std::vector<qint64> bookIds;
        bookIds.reserve(records.size());
        for (const BookRecord &record : records)
            bookIds.push_back(record.bookId);
        if (qsizetype(records.size()) >= WholeLinkTablesFrom)
            readLinkTables();
        names = &lookUpNames(bookIds, looked);
    }
    for (BookRecord &record : records) {
        QString namesLines; // the author line and the institution line, each ended by a carriage return
        if (showAuthors) {
            QStringList authorNames;
            for (const auto &link : linksOf(names->authors, record.bookId))
                authorNames.append(link.name->name + NoBreakSpace + link.name->initials);
            QStringList institutionNames;
            for (const auto &link : linksOf(names->institutions, record.bookId))
                institutionNames.append(*link.name);
            for (const QString &line : {authorNames.join(ListSeparator), institutionNames.join(ListSeparator)}) {
                if (!line.isEmpty())
                    namesLines += line + CarriageReturn;
            }
            namesLines.squeeze();
        }
        record.names = namesLines;
        record.title2 = StripHtml(record.title.toString()).left(TitleCapacity);
    }
}

void BookComposer::readNameTables()
{
    if (m_nameTablesRead)
        return;
    m_authorNames.clear();
    m_institutionNames.clear();
    const CatalogueResult authors = m_catalogue.query(AuthorNamesSql);
    const int authorId = requiredColumn(authors, QStringLiteral("AUTHOR_ID"));
    const int name = requiredColumn(authors, QStringLiteral("NAME"));
    const int initials = requiredColumn(authors, QStringLiteral("INITIALS"));
    m_authorNames.reserve(authors.rows.size());
    for (const QVariantList &row : authors.rows)
        m_authorNames[row.at(authorId).toLongLong()].append({trimmedText(row.at(name)), trimmedText(row.at(initials))});
    const CatalogueResult institutions = m_catalogue.query(InstitutionNamesSql);
    const int instId = requiredColumn(institutions, QStringLiteral("INST_ID"));
    const int instName = requiredColumn(institutions, QStringLiteral("NAME"));
    const int order = requiredColumn(institutions, QStringLiteral("NAMEORDER"));
    m_institutionNames.reserve(institutions.rows.size());
    for (const QVariantList &row : institutions.rows)
        m_institutionNames[row.at(instId).toLongLong()].append({row.at(order).toLongLong(), trimmedText(row.at(instName))});
    m_nameTablesRead = true;
}

void BookComposer::expectBooks(qsizetype count, bool showAuthors)
{
    if (showAuthors && count >= WholeLinkTablesFrom)
        readLinkTables();
}

namespace {

// A link of a book to a name, in the order the link table gave it.
template <class Name>
struct Link
{
    qint64 book;
    bool ordered; // a NULL order sorts first
    qint64 order;
    const Name *name;
};

// The links sorted by book, each book's names in their order; equal orders keep the order in which the links were read.
template <class Name, class NameLink>
void sortByBook(std::vector<Link<Name>> &links, std::vector<NameLink> &sorted)
{
    std::stable_sort(links.begin(), links.end(), [](const Link<Name> &a, const Link<Name> &b) {
        return std::tie(a.book, a.ordered, a.order) < std::tie(b.book, b.ordered, b.order);
    });
    sorted.clear();
    sorted.reserve(links.size());
    for (const Link<Name> &link : links)
        sorted.push_back({link.book, link.name});
}

} // namespace

// The link tables' rows, one at a time: a book and an author (Book_Id,
// Author_Id, OrdNo), or a book and an institution (Book_Id, Inst_Id).
void BookComposer::joinLinks(const std::function<void(const RowTaker &)> &readAuthorLinks,
                             const std::function<void(const RowTaker &)> &readInstitutionLinks, BookNames &names)
{
    readNameTables();
    std::vector<Link<Author>> authorLinks;
    readAuthorLinks([&](const QVariantList &row) {
        const auto found = m_authorNames.constFind(row.at(1).toLongLong());
        if (found == m_authorNames.cend())
            return; // an inner join: a link to no author shows nothing
        const QVariant &ordNo = row.at(2);
        for (const Author &author : *found)
            authorLinks.push_back({row.at(0).toLongLong(), !ordNo.isNull(), ordNo.toLongLong(), &author});
    });
    sortByBook(authorLinks, names.authors);
    std::vector<Link<QString>> institutionLinks;
    readInstitutionLinks([&](const QVariantList &row) {
        const auto found = m_institutionNames.constFind(row.at(1).toLongLong());
        if (found == m_institutionNames.cend())
            return;
        for (const RankedName &institution : *found)
            institutionLinks.push_back({row.at(0).toLongLong(), true, institution.rank, &institution.name});
    });
    sortByBook(institutionLinks, names.institutions);
}

void BookComposer::readLinkTables()
{
    if (m_linkTablesRead)
        return;
    const auto wholeTable = [this](const QString &sql) {
        return [this, sql](const RowTaker &take) {
            const CatalogueResult result = m_catalogue.query(sql);
            for (const QVariantList &row : result.rows)
                take(row);
        };
    };
    joinLinks(wholeTable(BookAuthorsSql), wholeTable(BookInstitutionsSql), m_allNames);
    m_linkTablesRead = true;
}

const BookComposer::BookNames &BookComposer::lookUpNames(const std::vector<qint64> &bookIds, BookNames &looked)
{
    if (m_linkTablesRead)
        return m_allNames;
    // Ascending numbers walk the link tables' indexes in their order.
    std::vector<qint64> sorted = bookIds;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const auto someBooks = [this, &sorted](CatalogueStatement &statement, const QString &sql) {
        return [this, &sorted, &statement, sql](const RowTaker &take) { forEachLink(statement, sql, sorted, take); };
    };
    joinLinks(someBooks(m_bookAuthors, someBooksSql(BookAuthorsSql, QStringLiteral("ba"))),
              someBooks(m_bookInstitutions, someBooksSql(BookInstitutionsSql, QStringLiteral("bi"))), looked);
    return looked;
}

void BookComposer::forEachLink(CatalogueStatement &statement, const QString &sql, const std::vector<qint64> &sortedIds,
                               const RowTaker &take)
{
    if (sortedIds.empty())
        return;
    if (!statement.isValid())
        statement = m_catalogue.prepare(sql);
    QVariantList parameters;
    parameters.reserve(BooksPerLookup);
    for (std::size_t from = 0; from < sortedIds.size(); from += BooksPerLookup) {
        parameters.clear();
        const std::size_t to = std::min(sortedIds.size(), from + BooksPerLookup);
        for (std::size_t at = from; at < to; ++at)
            parameters.append(sortedIds[at]);
        // The last lookup repeats its last book: one statement serves every lookup.
        while (parameters.size() < BooksPerLookup)
            parameters.append(sortedIds[to - 1]);
        const CatalogueResult result = statement.run(parameters);
        for (const QVariantList &row : result.rows)
            take(row);
    }
}

QHash<qint64, BookComposer::NameLists> BookComposer::nameListsOf(const std::vector<qint64> &bookIds)
{
    BookNames looked;
    const BookNames &names = lookUpNames(bookIds, looked);
    QHash<qint64, NameLists> lists;
    for (const qint64 book : bookIds) {
        NameLists &list = lists[book];
        for (const auto &link : linksOf(names.authors, book))
            list.authors.append(*link.name);
        for (const auto &link : linksOf(names.institutions, book))
            list.institutions.append(*link.name);
    }
    return lists;
}
