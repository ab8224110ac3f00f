#pragma once

#include "booklist/BookRecord.h"
#include "catalogue/CatalogueConnection.h"

#include <QHash>

#include <array>
#include <functional>
#include <span>
#include <vector>

// Reads the rows of a book query into records and
// composes their shown title (TITLE2) and annotation (FULLANN), the latter
// preceded by the document's authors and institutions when asked. The names
// of many records are looked up together, a few hundred books a statement,
// and joined with the name tables in memory, so that a long list costs a few
// statements instead of two a row.
class BookComposer
{
public:
    static constexpr qsizetype TitleCapacity = 256;
    static constexpr qsizetype AnnotationCapacity = BookRecord::AnnotationCapacity;
    // Books whose names one statement looks up.
    static constexpr int BooksPerLookup = 256;
    // From this many books on, the link tables are read whole: most of their
    // rows are needed, and reading them in their order beats looking them up.
    static constexpr qsizetype WholeLinkTablesFrom = 4096;

    explicit BookComposer(CatalogueConnection &catalogue);
    ~BookComposer();
    BookComposer(const BookComposer &) = delete;
    BookComposer &operator=(const BookComposer &) = delete;

    // Binds the seven columns of Book by name (case-insensitive) in a result;
    // throws CatalogueError naming a missing column.
    void bindColumns(const CatalogueResult &result);
    // Reads row `row` of the bound result into a record and composes TITLE2 and FULLANN.
    BookRecord read(const CatalogueResult &result, int row, bool showAuthors);
    // Reads `count` rows from `first` on, composed.
    QList<BookRecord> read(const CatalogueResult &result, int first, int count, bool showAuthors);
    // Says how many books are about to be composed, so that a long list reads the link tables whole.
    void expectBooks(qsizetype count, bool showAuthors);
    // Recomposes TITLE2/FULLANN of records already loaded.
    void compose(BookRecord &record, bool showAuthors);
    void compose(std::span<BookRecord> records, bool showAuthors);

    // An author's name and initials, trimmed.
    struct Author
    {
        QString name;
        QString initials;
    };
    // Documents' authors in their order and their institutions by name, as
    // the author and institution lines are composed of, looked up together.
    struct NameLists
    {
        QList<Author> authors;
        QStringList institutions;
    };
    QHash<qint64, NameLists> nameListsOf(const std::vector<qint64> &bookIds);

private:
    enum BookColumn {
        BookId,
        RegNo,
        Year,
        Type,
        Title,
        Annotation,
        PdfName,
        BookColumnCount
    };
    // A book's link to one of its names in the name tables.
    template <class Name>
    struct NameLink
    {
        qint64 book;
        const Name *name;
    };
    // The links of many books, sorted by book, each book's names in their
    // order: a long list keeps those of every book, so they are kept flat.
    struct BookNames
    {
        std::vector<NameLink<Author>> authors;
        std::vector<NameLink<QString>> institutions;
    };
    using RowTaker = std::function<void(const QVariantList &)>;

    struct RankedName
    {
        qint64 rank; // the name's place in Jet's text order; equal names share it
        QString name;
    };

    BookRecord readRow(const CatalogueResult &result, int row) const;
    void readNameTables();
    // The author and the institution names of the books (and maybe of others): those of
    // every book once the link tables are read whole, else the ones looked up into `looked`.
    const BookNames &lookUpNames(const std::vector<qint64> &bookIds, BookNames &looked);
    // Joins the rows of the two link tables with the name tables, each book's names in their order.
    void joinLinks(const std::function<void(const RowTaker &)> &readAuthorLinks,
                   const std::function<void(const RowTaker &)> &readInstitutionLinks, BookNames &names);
    void readLinkTables();
    // Runs a link table's statement for the books, BooksPerLookup at a time, handing over every row.
    void forEachLink(CatalogueStatement &statement, const QString &sql, const std::vector<qint64> &sortedIds,
                     const RowTaker &take);

    CatalogueConnection &m_catalogue;
    QMetaObject::Connection m_closedConnection;
    std::array<int, BookColumnCount> m_columns{};
    // Read or prepared once per opening of the connection (the catalogue does not change while open).
    bool m_nameTablesRead = false;
    QHash<qint64, QList<Author>> m_authorNames;          // Author_Id -> name and initials
    QHash<qint64, QList<RankedName>> m_institutionNames; // Inst_Id -> name
    CatalogueStatement m_bookAuthors;
    CatalogueStatement m_bookInstitutions;
    // The names of every book, once a long list has read the link tables whole.
    bool m_linkTablesRead = false;
    BookNames m_allNames;
};
