/*
 * Runs a catalogue connection against the books-edge.mdb fixture: row counts after opening, NULL
 * against empty text, and what closing does to prepared statements. Every test sets up its own
 * ScopedSettings and then its own connection, so none depends on another having run. The last test
 * follows one statement through a close, a second opening and its replacement by an empty
 * statement.
 */
#include "TestEnvironment.h"

#include "catalogue/CatalogueConnection.h"

#include <QSignalSpy>
#include <QTest>
#include "TestMain.h"

class TestCatalogueConnection : public QObject
{
    Q_OBJECT

private slots:
    void opensEdgeCatalogue();
    void keepsNullApartFromEmptyText();
    void closeInvalidatesStatementsAndSignals();
};

void TestCatalogueConnection::opensEdgeCatalogue()
{
    ScopedSettings settings;
    CatalogueConnection connection;
    connection.setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QVERIFY(connection.isOpen());
    const CatalogueResult counts = connection.query(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM Book), (SELECT COUNT(*) FROM Rubrica), (SELECT COUNT(*) FROM Author),"
        " (SELECT COUNT(*) FROM Institution), (SELECT COUNT(*) FROM Book_Rubrica), (SELECT COUNT(*) FROM Book_Author),"
        " (SELECT COUNT(*) FROM Book_Institution)"));
    QCOMPARE(counts.rows.size(), 1);
    // The values stand in the order of the subqueries: 25 rows in Book first, 26 in
    // Book_Institution last.
    QCOMPARE(counts.rows.at(0), (QVariantList{qint64(25), qint64(12), qint64(18), qint64(12), qint64(27), qint64(34), qint64(26)}));
}

void TestCatalogueConnection::keepsNullApartFromEmptyText()
{
    ScopedSettings settings;
    CatalogueConnection connection;
    connection.setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    const CatalogueResult books = connection.query(QStringLiteral("SELECT b.Annotation FROM Book b WHERE b.Book_ID IN (10, 13) ORDER BY b.Book_ID"));
    QCOMPARE(books.columns, QStringList{QStringLiteral("Annotation")});
    QCOMPARE(books.rows.size(), 2);
    // Sorted by Book_ID, row 0 is book 10 with a NULL annotation and row 1 is book 13 with an
    // empty one.
    QVERIFY(books.rows.at(0).at(0).isNull());
    QVERIFY(!books.rows.at(1).at(0).isNull());
    QCOMPARE(books.rows.at(1).at(0).typeId(), QMetaType::QString);
    // A null QVariant also converts to an empty string, so this comparison alone would accept
    // NULL; the null and type checks before it make the difference.
    QCOMPARE(books.rows.at(1).at(0).toString(), QString());
}

void TestCatalogueConnection::closeInvalidatesStatementsAndSignals()
{
    ScopedSettings settings;
    CatalogueConnection connection;
    connection.setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    CatalogueStatement statement = connection.prepare(QStringLiteral("SELECT b.Title FROM Book b WHERE b.Book_ID=?"));
    QVERIFY(statement.isValid());
    QCOMPARE(statement.run({5}).rows.size(), 1);
    QSignalSpy closed(&connection, &CatalogueConnection::closed);
    connection.close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!connection.isOpen());
    QVERIFY(!statement.isValid());
    QVERIFY_THROWS_EXCEPTION(CatalogueError, statement.run({5}));
    // Closing a closed connection must be harmless and silent: the signal count stays at 1.
    connection.close();
    QCOMPARE(closed.count(), 1);

    // A statement of an earlier opening stays invalid once the connection
    // is open again, and goes without touching the new opening's statements.
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QVERIFY(!statement.isValid());
    CatalogueStatement current = connection.prepare(QStringLiteral("SELECT b.Title FROM Book b WHERE b.Book_ID=?"));
    // The new statement is prepared before the stale one is dropped, so that running it afterwards
    // shows it survived.
    statement = CatalogueStatement();
    QCOMPARE(current.run({5}).rows.size(), 1);
}

FOLIO_TEST_GUILESS_MAIN(TestCatalogueConnection)
#include "tst_catalogueconnection.moc"
