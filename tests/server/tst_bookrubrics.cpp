// The rubrics of every book, read a part at a time and kept as pairs of
// numbers, against the statement that joins them for each book.

#include "common/TestEnvironment.h"

#include "catalogue/CatalogueConnection.h"
#include "server/BookRubrics.h"

#include <QHash>
#include <QTest>
#include "TestMain.h"

// Checks that BookRubrics gives each book the same rubric texts, in the same order, as one SQL
// join over the whole catalogue. The data function names the catalogue files; the test opens each,
// groups the joined rows by book, and compares them with rubrics.of for every row of Book.
class TestBookRubrics : public QObject
{
    Q_OBJECT

private slots:
    void rubricsOfEveryBook_data();
    void rubricsOfEveryBook();
};

void TestBookRubrics::rubricsOfEveryBook_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("edge cases") << QStringLiteral("books-edge.mdb");
    // Links over many parts.
    QTest::newRow("20,000 books") << QStringLiteral("books-20k.mdb");
}

void TestBookRubrics::rubricsOfEveryBook()
{
    QFETCH(QString, catalogue);
    CatalogueConnection connection;
    connection.setDatabaseFile(fixturePath(catalogue));
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QHash<qint64, QStringList> expected;
    // Codes are padded to two digits, so 1, 2, 3 gives "01.02.03. " before the name.
    const CatalogueResult links = connection.query(QStringLiteral(
        "SELECT br.Book_Id, printf('%02d.%02d.%02d. ', r.Code1, r.Code2, r.Code3) || r.Name FROM Book_Rubrica br "
        "INNER JOIN Rubrica r ON r.Code1=br.Code1 AND r.Code2=br.Code2 AND r.Code3=br.Code3 "
        "ORDER BY br.Book_Id, r.Code1, r.Code2, r.Code3"));
    for (const QVariantList &row : links.rows)
        expected[row.at(0).toLongLong()].append(row.at(1).toString());
    // Only a list longer than two reads makes BookRubrics join parts.
    if (catalogue == QLatin1String("books-20k.mdb"))
        QVERIFY(links.rows.size() > 2 * BookRubrics::LinksPerRead);

    const BookRubrics rubrics(connection);
    const CatalogueResult books = connection.query(QStringLiteral("SELECT Book_ID FROM Book"));
    QVERIFY(!books.rows.isEmpty());
    int withRubrics = 0;
    for (const QVariantList &book : books.rows) {
        const qint64 id = book.first().toLongLong();
        // A book without links has no entry in the hash, so value() expects an empty list.
        QCOMPARE(rubrics.of(id), expected.value(id));
        withRubrics += expected.contains(id);
    }
    QVERIFY(withRubrics > 0);
    QVERIFY(rubrics.of(-1).isEmpty());
}

FOLIO_TEST_MAIN(TestBookRubrics)
#include "tst_bookrubrics.moc"
