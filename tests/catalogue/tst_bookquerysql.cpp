// Every kind of book query run on the edge catalogue, against what a model
// of its rows written here from the catalogue's JSON says it must find:
// the same books, in the catalogue's order, or in the query's own order
// where it has one; and values that look like SQL stay values.

#include "BookQueryText.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include "catalogue/BookQueryRows.h"
#include "catalogue/BookQuerySql.h"
#include "catalogue/CatalogueConnection.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The rows of one table of the JSON, each as column name -> value.
QList<QVariantMap> tableRows(const QJsonObject &tables, const QString &table)
{
    const QJsonObject object = tables.value(table).toObject();
    QStringList columns;
    for (const QJsonValue &column : object.value(QStringLiteral("columns")).toArray())
        columns.append(column.toObject().value(QStringLiteral("name")).toString());
    QList<QVariantMap> rows;
    for (const QJsonValue &row : object.value(QStringLiteral("rows")).toArray()) {
        QVariantMap values;
        // Cells carry no names and are matched to the columns by position. A JSON null becomes a
        // null QVariant, which containsCaseless() relies on.
        const QJsonArray cells = row.toArray();
        for (qsizetype i = 0; i < columns.size(); ++i)
            values.insert(columns.at(i), cells.at(i).toVariant());
        rows.append(values);
    }
    return rows;
}

// The expectations for the queries, worked out in plain C++ over the JSON rows and without any
// SQL, so that a mistake in the SQL cannot repeat itself in what the test expects.
struct CatalogueModel
{
    QList<QVariantMap> books;
    QList<QVariantMap> rubricLinks;

    // The books that pass, in the table's order.
    QList<qint64> booksWhere(const std::function<bool(const QVariantMap &)> &passes) const
    {
        QList<qint64> ids;
        for (const QVariantMap &book : books)
            if (passes(book))
                ids.append(book.value(QStringLiteral("Book_ID")).toLongLong());
        return ids;
    }

    // The books linked to a rubric whose leading codes are these.
    QList<qint64> booksUnderRubric(const QList<qint64> &codes) const
    {
        // The codes are a prefix: {76, 29} accepts links with Code1 76 and Code2 29 whatever their
        // Code3, while {76, 29, 0} also demands Code3 to be 0. A book with several matching links
        // is still listed once, because the search ends at the first.
        return booksWhere([&](const QVariantMap &book) {
            for (const QVariantMap &link : rubricLinks) {
                // The two tables spell the column differently, Book_Id and Book_ID. QVariantMap
                // keys are case-sensitive, so each spelling has to stay as it is in its table.
                if (link.value(QStringLiteral("Book_Id")) != book.value(QStringLiteral("Book_ID")))
                    continue;
                bool matches = true;
                // The columns count from 1 and the list from 0: codes.at(0) is compared with
                // Code1.
                for (qsizetype level = 0; level < codes.size(); ++level)
                    matches = matches && link.value(QStringLiteral("Code%1").arg(level + 1)).toLongLong() == codes.at(level);
                if (matches)
                    return true;
            }
            return false;
        });
    }
};

QList<qint64> idsOf(const CatalogueResult &result)
{
    QList<qint64> ids;
    // The column is looked up by name, so the numbers are found wherever a query puts them. With a
    // negative index, value() would give an empty QVariant and so the number 0 for each row.
    const int column = result.columnIndex(QStringLiteral("Book_ID"));
    for (const QVariantList &row : result.rows)
        ids.append(row.value(column).toLongLong());
    return ids;
}

// Models LIKE '%part%': a null never matches, just as LIKE on NULL is not true in SQL, and the
// case of Cyrillic letters is ignored too.
bool containsCaseless(const QVariant &text, const QString &part)
{
    return !text.isNull() && text.toString().contains(part, Qt::CaseInsensitive);
}

} // namespace

class TestBookQuerySql : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the first data function, so m_model is filled by the time the
    // expected lists are computed from it.
    void initTestCase();
    void findsWhatTheModelFinds_data();
    void findsWhatTheModelFinds();
    void everyQuerySelectsTheColumnsOfBook();
    void orderedNumbersInTheOrderAsked_data();
    void orderedNumbersInTheOrderAsked();

private:
    // Declared before the connection and therefore destroyed after it.
    std::unique_ptr<ScopedSettings> m_settings;
    CatalogueConnection m_catalogue;
    CatalogueModel m_model;
};

void TestBookQuerySql::initTestCase()
{
    m_settings = std::make_unique<ScopedSettings>();
    m_catalogue.setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    m_catalogue.open();
    QFile json(fixturePath(QStringLiteral("books-edge.json")));
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonObject tables = QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("tables")).toObject();
    m_model.books = tableRows(tables, QStringLiteral("Book"));
    m_model.rubricLinks = tableRows(tables, QStringLiteral("Book_Rubrica"));
    // A JSON file that could not be parsed would give an empty model without any error. This count
    // stops the run before such a model is used for expectations.
    QCOMPARE(m_model.books.size(), 25);
}

void TestBookQuerySql::findsWhatTheModelFinds_data()
{
    QTest::addColumn<BookQuery>("query");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<bool>("inOrder"); // else compared as sets

    const CatalogueModel &model = m_model;
    using SubRubrics = BookQuery::SubRubrics;
    // A default-constructed query finds nothing; allBooks() has to be asked for explicitly.
    QTest::newRow("no query") << BookQuery() << QList<qint64>{} << true;
    QTest::newRow("all books") << BookQuery::allBooks() << model.booksWhere([](const QVariantMap &) { return true; }) << false;

    // Without SubRubrics::Included the 0 is a code to be matched: books linked only to 76, 29, 47
    // are not expected.
    QTest::newRow("rubric alone") << BookQuery::rubric(76, 29, 0) << model.booksUnderRubric({76, 29, 0}) << false;
    // With the rubrics below included, the trailing 0 no longer restricts anything, so the model
    // gets {76, 29}, and for the top rubric just {76}.
    QTest::newRow("rubric and those below") << BookQuery::rubric(76, 29, 0, SubRubrics::Included)
                                            << model.booksUnderRubric({76, 29}) << false;
    QTest::newRow("top rubric and all below") << BookQuery::rubric(76, 0, 0, SubRubrics::Included)
                                              << model.booksUnderRubric({76}) << false;
    // All three codes are in use, so including what is below must give no more than the rubric
    // itself.
    QTest::newRow("lowest rubric: nothing below") << BookQuery::rubric(76, 29, 47, SubRubrics::Included)
                                                  << model.booksUnderRubric({76, 29, 47}) << false;

    QTest::newRow("year") << BookQuery::year(2003) << model.booksWhere([](const QVariantMap &book) {
        return book.value(QStringLiteral("Year")).toLongLong() == 2003;
    }) << false;
    // Pasted into SQL text, the quote would end the string after the first letter. The expected
    // number is written out from the fixture instead of coming from the model.
    QTest::newRow("type with a quote") << BookQuery::type(QStringLiteral("М'Р")) << QList<qint64>{11} << false;
    // Put between quotes in the SQL text, this would read Type = '' OR '1'='1' and find every
    // book. As a value it equals no book's type.
    QTest::newRow("type that reads as SQL") << BookQuery::type(QStringLiteral("' OR '1'='1")) << QList<qint64>{} << false;

    // The returned predicate outlives this call, so it holds its own copy of part; a captured
    // reference would dangle. The same goes for inAnnotation.
    const auto inTitle = [](const QString &part) {
        return [part](const QVariantMap &book) { return containsCaseless(book.value(QStringLiteral("Title")), part); };
    };
    const auto inAnnotation = [](const QString &part) {
        return [part](const QVariantMap &book) { return containsCaseless(book.value(QStringLiteral("Annotation")), part); };
    };
    // The query takes a LIKE pattern with its percent signs, the model the bare word; both mean
    // "contains".
    QTest::newRow("text in titles") << BookQuery::text(QStringLiteral("%грипп%"), BookQuery::Title)
                                    << model.booksWhere(inTitle(QStringLiteral("грипп"))) << false;
    QTest::newRow("text in annotations") << BookQuery::text(QStringLiteral("%изложены%"), BookQuery::Annotation)
                                         << model.booksWhere(inAnnotation(QStringLiteral("изложены"))) << false;
    // A book with the word in both fields is expected once, not once for each field.
    QTest::newRow("text in both") << BookQuery::text(QStringLiteral("%диагностик%"), BookQuery::Title | BookQuery::Annotation)
                                  << model.booksWhere([&](const QVariantMap &book) {
                                         return inTitle(QStringLiteral("диагностик"))(book)
                                             || inAnnotation(QStringLiteral("диагностик"))(book);
                                     })
                                  << false;
    // The pattern "%" fits every text, so the empty result can only come from the empty set of
    // fields.
    QTest::newRow("text in no field") << BookQuery::text(QStringLiteral("%"), {}) << QList<qint64>{} << false;
    // The percent sign stands only at the end, so the number has to begin with "2003/".
    QTest::newRow("registration number pattern") << BookQuery::regNo(QStringLiteral("2003/%")) << QList<qint64>{8, 9} << false;

    // Jet's comparison: letter case does not count; a quote is a letter like any other.
    QTest::newRow("favourites") << BookQuery::favourites({QStringLiteral("96/123"), QStringLiteral("му 3.1.1.2232-07"),
                                                          QStringLiteral("нет такого"), QStringLiteral("2003/7')--")})
                                << QList<qint64>{1, 7} << false;
    // An empty list means no books, not a condition left out, which would find all of them.
    QTest::newRow("no favourites") << BookQuery::favourites({}) << QList<qint64>{} << false;

    // The order of the hits, whatever the catalogue's; a number without a book is left out.
    QTest::newRow("full-text hits") << booksInOrder({17, 3, 999, 24, 1}) << QList<qint64>{17, 3, 24, 1} << true;
    QTest::newRow("no hits") << booksInOrder({}) << QList<qint64>{} << true;
}

void TestBookQuerySql::findsWhatTheModelFinds()
{
    QFETCH(BookQuery, query);
    QFETCH(QList<qint64>, expected);
    QFETCH(bool, inOrder);
    QList<qint64> found = idsOf(BookQuerySql::run(m_catalogue, query));
    // Sorting drops no duplicates: a book that a join returned twice would still make the lists
    // differ.
    if (!inOrder) {
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
    }
    QCOMPARE(found, expected);
    // Read a few rows at a time, as the book list reads them, the query
    // gives the same rows, column for column, in the same order.
    const CatalogueResult whole = BookQuerySql::run(m_catalogue, query);
    BookQueryRows parts(m_catalogue, query);
    // The count has to be right before any row is read.
    QCOMPARE(parts.count(), whole.rows.size());
    QList<QVariantList> read;
    // With 25 books, next(3) gives eight parts of three rows and a last one of a single row. A
    // query that finds nothing must be at its end at once, and the loop is then not entered.
    while (!parts.atEnd()) {
        const CatalogueResult part = parts.next(3);
        QCOMPARE(part.columns, whole.columns);
        read.append(part.rows);
        // read() tells how many rows have been handed out so far, so it has to keep step with the
        // rows gathered here after each part, the short last one included.
        QCOMPARE(parts.read(), read.size());
    }
    QCOMPARE(read, whole.rows);
    // Nothing a query held has changed the catalogue.
    QCOMPARE(m_catalogue.query(QStringLiteral("SELECT count(*) FROM Book")).rows.at(0).at(0).toLongLong(), 25);
}

void TestBookQuerySql::everyQuerySelectsTheColumnsOfBook()
{
    // One query of several kinds, because each may select its columns through different SQL. The
    // author and institution queries are checked here for their columns and for finding something,
    // not for which books they find.
    for (const BookQuery &query : {BookQuery::allBooks(), BookQuery::rubric(76, 0, 0, BookQuery::SubRubrics::Included),
                                   BookQuery::author(6), BookQuery::institution(6), BookQuery::favourites({QStringLiteral("96/123")}),
                                   booksInOrder({1})}) {
        const CatalogueResult result = BookQuerySql::run(m_catalogue, query);
        for (const char *column : {"Book_ID", "RegNo", "Year", "Type", "Title", "Annotation", "PDFName"})
            QVERIFY2(result.columnIndex(QString::fromLatin1(column)) >= 0, qPrintable(describe(query) + QLatin1Char(' ') + QLatin1String(column)));
        // An empty result can have all its columns too; the numbers asked for above are ones that
        // have books in the fixture.
        QVERIFY(!result.rows.isEmpty());
    }
}

void TestBookQuerySql::orderedNumbersInTheOrderAsked_data()
{
    QTest::addColumn<BookQuery>("query");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("expectedSql"); // the books' numbers in the order; empty: the query's own order
    using Order = BookQuerySql::Order;
    // The pattern "%" matches any text but not NULL, so this finds the books that have a title or
    // an annotation.
    const BookQuery everyText = BookQuery::text(QStringLiteral("%"), BookQuery::Title | BookQuery::Annotation);
    // The same condition written by hand. The blank at the end lets an ORDER BY clause be appended
    // directly.
    const QString everyTextSql = QStringLiteral("SELECT Book_ID FROM Book WHERE Title like '%' or Annotation like '%' ");
    // An empty statement makes the test compare with the order in which BookQuerySql::run() gives
    // the books.
    QTest::newRow("as found") << everyText << int(Order::Found) << false << QString();
    QTest::newRow("hits as ranked") << booksInOrder({17, 3, 24, 1}) << int(Order::Found) << false << QString();
    QTest::newRow("title") << everyText << int(Order::Title) << false
                           << everyTextSql + QStringLiteral("ORDER BY Title COLLATE JET, Book_ID");
    // DESC belongs to the title alone. Books with equal titles still follow each other by rising
    // Book_ID, which keeps the order definite in both directions.
    QTest::newRow("title, descending") << everyText << int(Order::Title) << true
                                       << everyTextSql + QStringLiteral("ORDER BY Title COLLATE JET DESC, Book_ID");
    QTest::newRow("registration number") << everyText << int(Order::RegNo) << false
                                         << everyTextSql + QStringLiteral("ORDER BY RegNo COLLATE JET, Book_ID");
    // The year is compared without the JET collation that the text columns take. Many books can
    // share a year, so the tie-break by Book_ID matters here in particular.
    QTest::newRow("year, descending") << everyText << int(Order::Year) << true
                                      << everyTextSql + QStringLiteral("ORDER BY Year DESC, Book_ID");
    QTest::newRow("document type") << everyText << int(Order::DocumentType) << false
                                   << everyTextSql + QStringLiteral("ORDER BY Type COLLATE JET, Book_ID");
    // Asking for a title order must override the rank of the hits: 17, 3, 24, 1 is only the set of
    // books here.
    QTest::newRow("hits by title") << booksInOrder({17, 3, 24, 1}) << int(Order::Title) << false
                                   << QStringLiteral("SELECT Book_ID FROM Book WHERE Book_ID IN (17, 3, 24, 1) "
                                                     "ORDER BY Title COLLATE JET, Book_ID");
}

void TestBookQuerySql::orderedNumbersInTheOrderAsked()
{
    QFETCH(BookQuery, query);
    QFETCH(int, order);
    QFETCH(bool, descending);
    QFETCH(QString, expectedSql);
    const QList<qint64> expected = idsOf(expectedSql.isEmpty() ? BookQuerySql::run(m_catalogue, query) : m_catalogue.query(expectedSql));
    // A list of one or no books would be in the right order whatever the statement did.
    QVERIFY(expected.size() > 1);
    // The statement keeps its SQL and its parameters apart, and both go to the connection
    // together: the values are handed to run(), not written into the text.
    const BookQuerySql::Statement ordered = BookQuerySql::orderedIdStatement(query, BookQuerySql::Order(order), descending);
    const CatalogueResult found = m_catalogue.prepare(ordered.sql).run(ordered.parameters);
    // Only the numbers are selected, not whole books. The column must still be called Book_ID,
    // since idsOf() finds it by that name.
    QCOMPARE(found.columns.size(), 1);
    QCOMPARE(idsOf(found), expected);
}

FOLIO_TEST_MAIN(TestBookQuerySql)
#include "tst_bookquerysql.moc"
