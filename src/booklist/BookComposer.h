#pragma once

#include "booklist/BookRecord.h"
#include "catalogue/CatalogueConnection.h"

#include <array>

// qryBooksCalcFields: reads the rows of a book query into records and
// composes their shown title (TITLE2) and annotation (FULLANN), the latter
// preceded by the document's authors and institutions when asked.
class BookComposer
{
public:
    static constexpr qsizetype TitleCapacity = 256;
    static constexpr qsizetype AnnotationCapacity = BookRecord::AnnotationCapacity;

    explicit BookComposer(CatalogueConnection &catalogue);
    ~BookComposer();
    BookComposer(const BookComposer &) = delete;
    BookComposer &operator=(const BookComposer &) = delete;

    // Binds the seven columns of Book by name (case-insensitive) in a result;
    // throws CatalogueError naming a missing column.
    void bindColumns(const CatalogueResult &result);
    // Reads row `row` of the bound result into a record and composes TITLE2 and FULLANN.
    BookRecord read(const CatalogueResult &result, int row, bool showAuthors);
    // Recomposes TITLE2/FULLANN of a record already loaded.
    void compose(BookRecord &record, bool showAuthors);

    // A document's authors in their order and its institutions by name,
    // trimmed, as the author and institution lines are composed of.
    struct Author
    {
        QString name;
        QString initials;
    };
    QList<Author> authorListOf(qint64 bookId);
    QStringList institutionListOf(qint64 bookId);

private:
    enum BookColumn { BookId, RegNo, Year, Type, Title, Annotation, PdfName, BookColumnCount };

    QString authorsOf(qint64 bookId);
    QString institutionsOf(qint64 bookId);
    CatalogueStatement &prepared(CatalogueStatement &statement, const QString &sql);

    CatalogueConnection &m_catalogue;
    QMetaObject::Connection m_closedConnection;
    std::array<int, BookColumnCount> m_columns{};
    // Prepared once per opening of the connection.
    CatalogueStatement m_authors;
    CatalogueStatement m_institutions;
};
