#include "booklist/BookComposer.h"

#include "booklist/StripHtml.h"
#include "catalogue/TextTrim.h"

#include <QStringBuilder>

namespace {

const QString AuthorsSql = QStringLiteral(
    "SELECT a.Name, a.Initials FROM Author a INNER JOIN Book_Author ba ON a.Author_Id=ba.Author_Id "
    "WHERE ba.Book_Id=? ORDER BY ba.OrdNo");
const QString InstitutionsSql = QStringLiteral(
    "SELECT i.Name FROM Institution i INNER JOIN Book_Institution bi ON i.Inst_Id=bi.Inst_Id "
    "WHERE bi.Book_Id=? ORDER BY i.NAME");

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

} // namespace

BookComposer::BookComposer(CatalogueConnection &catalogue) : m_catalogue(catalogue)
{
    // Statements die with the connection; the next use after reopening prepares them anew.
    m_closedConnection = QObject::connect(&catalogue, &CatalogueConnection::closed, [this] {
        m_authors = CatalogueStatement();
        m_institutions = CatalogueStatement();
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

BookRecord BookComposer::read(const CatalogueResult &result, int row, bool showAuthors)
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
    compose(record, showAuthors);
    return record;
}

void BookComposer::compose(BookRecord &record, bool showAuthors)
{
    record.annotationText = StripHtml(record.annotation.toString());
    QString names; // the author line and the institution line, each ended by a carriage return
    if (showAuthors) {
        const QString authors = authorsOf(record.bookId);
        const QString institutions = institutionsOf(record.bookId);
        if (!authors.isEmpty())
            names += authors + CarriageReturn;
        if (!institutions.isEmpty())
            names += institutions + CarriageReturn;
        names.squeeze();
    }
    record.names = names;
    record.title2 = StripHtml(record.title.toString()).left(TitleCapacity);
}

CatalogueStatement &BookComposer::prepared(CatalogueStatement &statement, const QString &sql)
{
    if (!statement.isValid())
        statement = m_catalogue.prepare(sql);
    return statement;
}

QList<BookComposer::Author> BookComposer::authorListOf(qint64 bookId)
{
    const CatalogueResult result = prepared(m_authors, AuthorsSql).run({bookId});
    const int name = requiredColumn(result, QStringLiteral("NAME"));
    const int initials = requiredColumn(result, QStringLiteral("INITIALS"));
    QList<Author> authors;
    authors.reserve(result.rows.size());
    for (const QVariantList &row : result.rows)
        authors.append({trimmedText(row.at(name)), trimmedText(row.at(initials))});
    return authors;
}

QStringList BookComposer::institutionListOf(qint64 bookId)
{
    const CatalogueResult result = prepared(m_institutions, InstitutionsSql).run({bookId});
    const int name = requiredColumn(result, QStringLiteral("NAME"));
    QStringList institutions;
    institutions.reserve(result.rows.size());
    for (const QVariantList &row : result.rows)
        institutions.append(trimmedText(row.at(name)));
    return institutions;
}

QString BookComposer::authorsOf(qint64 bookId)
{
    QStringList authors;
    for (const Author &author : authorListOf(bookId))
        authors.append(author.name + NoBreakSpace + author.initials);
    return authors.join(ListSeparator);
}

QString BookComposer::institutionsOf(qint64 bookId)
{
    return institutionListOf(bookId).join(ListSeparator);
}
