/*
 * Checks how a BookComposer turns rows of Book into records: a title without markup and cut to
 * length, and a text made of the authors, the institutions and the annotation. The order of calls
 * is a query, then bindColumns, then read, or compose for a record already read; book() does this
 * for a single id. Most tests share m_catalogue, which is opened once, so a test that closes it
 * has to open it again. Tests that need another or an altered catalogue open a connection of their
 * own. The last test composes whole lists in groups and compares the names with plain statements
 * run book by book.
 */
#include "common/TestEnvironment.h"

#include "booklist/BookComposer.h"
#include "booklist/StripHtml.h"
#include "catalogue/CatalogueConnection.h"
#include "sqlite/CatalogueTables.h"
#include "catalogue/TextTrim.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include <sqlite3.h>

namespace {

// The no-break space between a surname and its initials. It is a QString, so a plain literal can
// be joined to it with +.
const QString Nbsp = QString(QChar(0x00A0));

} // namespace

class TestBookComposer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void composesAuthorsAndInstitutions_data();
    void composesAuthorsAndInstitutions();
    void optionOffShowsTheAnnotationAlone();
    void cutsTitleAndAnnotation();
    void composesTitleWithoutMarkup();
    void institutionsWithoutAuthorsHaveNoEmptyFirstLine();
    void bindsColumnsInAnyLetterCase();
    void missingColumnIsNamed();
    void preparesAgainAfterReconnect();
    void failingStatementEndsComposition();
    void namesOfAListAreThoseOfOneStatementABook_data();
    void namesOfAListAreThoseOfOneStatementABook();

private:
    BookRecord book(CatalogueConnection &catalogue, int bookId, bool showAuthors);
    QString annotationOf(int bookId);

    // Members are built in this order and destroyed in reverse, so the scoped settings are in
    // place for the whole life of the connection below.
    ScopedSettings m_settings;
    CatalogueConnection m_catalogue;
};

// Qt Test calls this once before the first test and runs none of them if it fails, so the tests
// can take the catalogue as open.
void TestBookComposer::initTestCase()
{
    m_catalogue.setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    QVERIFY_THROWS_NO_EXCEPTION(m_catalogue.open());
}

// Composes one book with a new composer, so nothing carries over between calls. Row 0 is read
// without a check, so the id must be that of a book in the catalogue.
BookRecord TestBookComposer::book(CatalogueConnection &catalogue, int bookId, bool showAuthors)
{
    BookComposer composer(catalogue);
    const CatalogueResult result = catalogue.query(QStringLiteral("SELECT b.* FROM Book b WHERE b.Book_ID=%1").arg(bookId));
    composer.bindColumns(result);
    return composer.read(result, 0, showAuthors);
}

QString TestBookComposer::annotationOf(int bookId)
{
    return m_catalogue.query(QStringLiteral("SELECT Annotation FROM Book WHERE Book_ID=%1").arg(bookId)).rows.at(0).at(0).toString();
}

void TestBookComposer::composesAuthorsAndInstitutions_data()
{
    QTest::addColumn<int>("bookId");
    QTest::addColumn<QString>("names"); // the lines before the annotation

    QTest::newRow("authors by OrdNo, not as inserted")
        << 17 << QString("Петров" + Nbsp + "П.П., Иванов" + Nbsp + "И.И.\rНИИ эпидемиологии и микробиологии им. Н.Ф. Гамалеи РАМН\r");
    // The separator is written even when one side is empty: an empty surname gives a line that
    // opens with the no-break space, and empty initials give a name that ends with it.
    QTest::newRow("OrdNo 3,1,2 inserted; institutions by name; empty surname and initials")
        << 16
        << QString(Nbsp + "А.Б., Гольдберг-Ким" + Nbsp + "М.Л., Сидорова" + Nbsp
                   + "\rАстраханская государственная медицинская академия, Центр госсанэпиднадзора в г. Москве\r");
    // Two link rows give the name twice; repeated authors are not merged.
    QTest::newRow("same author linked twice")
        << 15 << QString("Лебедев" + Nbsp + "С.С., Лебедев" + Nbsp + "С.С.\rМосковский НИИ педиатрии и детской хирургии Минздрава России\r");
    QTest::newRow("NULL initials compose as empty")
        << 22 << QString("Фёдорова" + Nbsp + "\rМосковский НИИ педиатрии и детской хирургии Минздрава России\r");
    QTest::newRow("names differing in case both shown")
        << 21 << QString("Кузнецов" + Nbsp + "В.Н., КУЗНЕЦОВ" + Nbsp + "В.Н.\rСанкт-Петербургский НИИ фтизиопульмонологии\r");
    QTest::newRow("no link rows: the annotation alone") << 14 << QString();
}

void TestBookComposer::composesAuthorsAndInstitutions()
{
    QFETCH(int, bookId);
    QFETCH(QString, names);
    const BookRecord record = book(m_catalogue, bookId, true);
    // Only the annotation goes through StripHtml on the expected side, and nothing is cut there,
    // so the books chosen must have texts that fit the annotation capacity.
    QCOMPARE(record.fullAnn(), names + StripHtml(annotationOf(bookId)));
}

void TestBookComposer::optionOffShowsTheAnnotationAlone()
{
    BookComposer composer(m_catalogue);
    const CatalogueResult result = m_catalogue.query(QStringLiteral("SELECT b.* FROM Book b"));
    composer.bindColumns(result);
    // The count makes sure that the loop below really goes over the whole catalogue and does not
    // pass on an empty result.
    QCOMPARE(result.rows.size(), 25);
    for (int row = 0; row < result.rows.size(); ++row) {
        const BookRecord record = composer.read(result, row, false);
        // The record keeps the annotation as stored, while fullAnn() gives it stripped and then
        // cut, in that order.
        QCOMPARE(record.fullAnn(), StripHtml(record.annotation.toString()).left(BookComposer::AnnotationCapacity));
        // The no-break space serves as the sign of a composed name, so no stripped annotation of
        // this catalogue may contain one itself.
        QVERIFY(!record.fullAnn().contains(Nbsp));
    }

    // Authors and an empty (or NULL) annotation: the text ends with the line break after the names.
    for (int bookId : {13, 10}) {
        const QString on = book(m_catalogue, bookId, true).fullAnn();
        QVERIFY2(on.startsWith(QString("Петров" + Nbsp + "П.П.\r")), qPrintable(on));
        QVERIFY(on.endsWith(u'\r'));
        QVERIFY(!on.endsWith(QStringLiteral("\r\r")));
        // With the names off nothing is left for these two books, which shows that the line break
        // checked above belongs to the names.
        QCOMPARE(book(m_catalogue, bookId, false).fullAnn(), QString());
    }
}

void TestBookComposer::cutsTitleAndAnnotation()
{
    const BookRecord longTitle = book(m_catalogue, 8, false);
    QCOMPARE(longTitle.title.toString().size(), 300);
    // The title field keeps all 300 characters; only title2 is cut, to the first 256.
    QCOMPARE(longTitle.title2, longTitle.title.toString().left(256));

    const BookRecord longAnnotation = book(m_catalogue, 9, false);
    QCOMPARE(longAnnotation.annotation.toString().size(), 5578);
    QCOMPARE(longAnnotation.fullAnn(), longAnnotation.annotation.toString().left(4096));

    // The names count towards the capacity.
    const BookRecord withNames = book(m_catalogue, 9, true);
    // The first line, "Мамедов" to "М.Л." with its line break, takes 33 characters, so at most
    // 4063 of the 4096 remain for all that follows it. The names stay whole and the annotation
    // loses its end.
    QCOMPARE(withNames.fullAnn().size(), 4096);
    QVERIFY(withNames.fullAnn().startsWith(QString("Мамедов" + Nbsp + "Р.Г., Гольдберг-Ким" + Nbsp + "М.Л.\r")));
}

void TestBookComposer::composesTitleWithoutMarkup()
{
    // The line break at the start is part of the expected text: title2 is not trimmed.
    QCOMPARE(book(m_catalogue, 1, false).title2,
             QStringLiteral("\rДиагностика и лечение острых кишечных инфекций у детей & подростков"));
    const BookRecord noTitle = book(m_catalogue, 11, false);
    // A NULL title stays null in the title field but composes to an empty title2.
    QVERIFY(noTitle.title.isNull());
    QCOMPARE(noTitle.title2, QString());
    const BookRecord crlf = book(m_catalogue, 7, false);
    // The line ends of the annotation are kept as \r\n and not folded into the single \r that ends
    // the lines of names.
    QVERIFY(crlf.fullAnn().contains(QStringLiteral("\r\n")));
    // The spaces at both ends of the stored name are kept in the record.
    QCOMPARE(crlf.pdfName.toString(), QStringLiteral("  MU_3.1.1.2232-07 "));
    QCOMPARE(crlf.bookId, 7);
}

void TestBookComposer::institutionsWithoutAuthorsHaveNoEmptyFirstLine()
{
    // A catalogue of our own: the edge catalogue with the authors of Book 16 unlinked.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("books.mdb"));
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-edge.mdb")), copy));
    CatalogueConnection catalogue;
    catalogue.setDatabaseFile(copy);
    QVERIFY_THROWS_NO_EXCEPTION(catalogue.open());
    // This names the SQLite copy made from books.mdb, the file that the statements below have to
    // change. It is asked for while the catalogue is open, and the catalogue is closed before
    // another handle writes to the copy.
    const QString imported = catalogue.openedFile();
    catalogue.close();
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(imported.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const int deleted = sqlite3_exec(db, "DELETE FROM Book_Author WHERE Book_Id=16", nullptr, nullptr, nullptr);
    // The import's record follows, or opening would take the copy for a damaged one.
    const QByteArray record = QByteArray("UPDATE \"") + importRecordTable + "\" SET rows = rows - " + QByteArray::number(sqlite3_changes(db))
        + " WHERE name = 'Book_Author'";
    const int recorded = sqlite3_exec(db, record.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The results are compared only after sqlite3_close, because a failing QCOMPARE leaves the
    // function at once and would keep the handle open.
    QCOMPARE(deleted, SQLITE_OK);
    QCOMPARE(recorded, SQLITE_OK);
    QVERIFY_THROWS_NO_EXCEPTION(catalogue.open());
    // The same file must be opened again: a new import from books.mdb would bring the removed
    // authors back.
    QCOMPARE(catalogue.openedFile(), imported);

    QCOMPARE(book(catalogue, 16, true).fullAnn(),
             QStringLiteral("Астраханская государственная медицинская академия, Центр госсанэпиднадзора в г. Москве\r"
                            "Три автора (порядок вставки 3, 1, 2) и два учреждения."));
    catalogue.close();
    QFile::remove(imported); // the cache of a catalogue that is gone
}

void TestBookComposer::bindsColumnsInAnyLetterCase()
{
    CatalogueConnection renamed;
    renamed.setDatabaseFile(fixturePath(QStringLiteral("books-case.mdb")));
    QVERIFY_THROWS_NO_EXCEPTION(renamed.open());
    const BookRecord a = book(renamed, 17, true);
    const BookRecord b = book(m_catalogue, 17, true);
    // The record from the shared catalogue is the expected one, so the comparison covers the names
    // looked up through the link tables as well as the columns of Book.
    QCOMPARE(a.fullAnn(), b.fullAnn());
    QCOMPARE(a.title2, b.title2);
    QCOMPARE(a.regNo, b.regNo);
    QCOMPARE(a.year, b.year);
    QCOMPARE(a.type, b.type);
    QCOMPARE(a.pdfName, b.pdfName);
}

void TestBookComposer::missingColumnIsNamed()
{
    BookComposer composer(m_catalogue);
    // The columns the composer needs, except Annotation.
    const CatalogueResult result = m_catalogue.query(QStringLiteral("SELECT b.Book_ID, b.Title, b.Year, b.Type, b.RegNo, b.PDFName FROM Book b"));
    try {
        // The missing column has to be reported here, before any row is read, and by a message
        // that names it.
        composer.bindColumns(result);
        QFAIL("a result without Annotation was bound");
    } catch (const CatalogueError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("Annotation")), qPrintable(error.message()));
    }
}

void TestBookComposer::preparesAgainAfterReconnect()
{
    BookComposer composer(m_catalogue);
    const CatalogueResult result = m_catalogue.query(QStringLiteral("SELECT b.* FROM Book b WHERE b.Book_ID=17"));
    composer.bindColumns(result);
    // Reading with the names on makes the composer use its statements on the first connection, so
    // there is something to prepare again after the reconnect.
    const QString before = composer.read(result, 0, true).fullAnn();
    m_catalogue.close();
    QVERIFY_THROWS_NO_EXCEPTION(m_catalogue.open());
    // The result holds its rows in memory and can still be read after the close. This read leaves
    // the names out, so those compared below can only come from compose() on the new connection.
    BookRecord record = composer.read(result, 0, false);
    composer.compose(record, true);
    QCOMPARE(record.fullAnn(), before);
}

void TestBookComposer::failingStatementEndsComposition()
{
    BookComposer composer(m_catalogue);
    const CatalogueResult result = m_catalogue.query(QStringLiteral("SELECT b.* FROM Book b WHERE b.Book_ID=17"));
    composer.bindColumns(result);
    BookRecord record = composer.read(result, 0, true);
    m_catalogue.close();
    // With the catalogue closed the names cannot be looked up, and the error must reach the caller
    // instead of giving a text without names.
    QVERIFY_THROWS_EXCEPTION(CatalogueError, composer.compose(record, true));
    composer.compose(record, false); // no statement is needed with the option off
    QCOMPARE(record.fullAnn(), StripHtml(record.annotation.toString()));
    // The tests that follow use the same connection, so it has to be open again.
    QVERIFY_THROWS_NO_EXCEPTION(m_catalogue.open());
}

void TestBookComposer::namesOfAListAreThoseOfOneStatementABook_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<qsizetype>("expected"); // the books the composer is told to expect
    QTest::addColumn<int>("step");           // the books composed together
    QTest::newRow("edge cases, looked up a few at a time") << "books-edge.mdb" << qsizetype(0) << 3;
    QTest::newRow("edge cases, one at a time") << "books-edge.mdb" << qsizetype(0) << 1;
    // The composer goes by the number it is told, not by the rows there are: the threshold itself,
    // given for a catalogue of 25 books, is enough to have the link tables read whole.
    QTest::newRow("edge cases, link tables read whole")
        << "books-edge.mdb" << BookComposer::WholeLinkTablesFrom << 5;
    QTest::newRow("20,000 books as one list") << "books-20k.mdb" << qsizetype(20000) << 256;
}

// The names of many books looked up together, joined in memory, read as the
// two statements a book of the composition would read them.
void TestBookComposer::namesOfAListAreThoseOfOneStatementABook()
{
    QFETCH(QString, catalogue);
    QFETCH(qsizetype, expected);
    QFETCH(int, step);
    CatalogueConnection connection;
    connection.setDatabaseFile(fixturePath(catalogue));
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    const CatalogueResult result = connection.query(QStringLiteral("SELECT b.* FROM Book b"));
    BookComposer composer(connection);
    composer.bindColumns(result);
    // The composer is told the number before the first read, since it decides how the names are
    // looked up.
    composer.expectBooks(expected, true);

    // The expected names come from statements of the test's own, prepared once and run for each
    // book: authors by OrdNo, institutions by name.
    CatalogueStatement authors = connection.prepare(QStringLiteral(
        "SELECT a.Name, a.Initials FROM Author a INNER JOIN Book_Author ba ON a.Author_Id=ba.Author_Id "
        "WHERE ba.Book_Id=? ORDER BY ba.OrdNo"));
    CatalogueStatement institutions = connection.prepare(QStringLiteral(
        "SELECT i.Name FROM Institution i INNER JOIN Book_Institution bi ON i.Inst_Id=bi.Inst_Id "
        "WHERE bi.Book_Id=? ORDER BY i.NAME"));
    // Builds one expected line: trimmed names joined with ", " and closed by \r, or nothing at all
    // when the text is empty. A lone institution with a blank name thus gives no line, while a
    // lone author with blank name and initials still leaves the no-break space and so a line.
    const auto line = [](const CatalogueResult &names, bool withInitials) {
        QStringList texts;
        for (const QVariantList &row : names.rows)
            texts.append(trimBlanksAndControls(row.at(0).toString())
                         + (withInitials ? Nbsp + trimBlanksAndControls(row.at(1).toString()) : QString()));
        const QString text = texts.join(QStringLiteral(", "));
        return text.isEmpty() ? text : text + QLatin1Char('\r');
    };
    const int count = int(result.rows.size());
    int withNames = 0;
    for (int first = 0; first < count; first += step) {
        // qMin keeps the last group within the result: 25 books in steps of 3 make eight full
        // groups and one of a single book.
        const QList<BookRecord> records = composer.read(result, first, qMin(step, count - first), true);
        for (const BookRecord &record : records) {
            const QString names = line(authors.run({record.bookId}), true) + line(institutions.run({record.bookId}), false);
            QCOMPARE(record.names, names);
            withNames += names.isEmpty() ? 0 : 1;
        }
    }
    // Two empty texts also compare as equal, so more than half of the books must have had names
    // for the comparison to mean anything; with 25 books that is at least 13.
    QVERIFY(withNames > count / 2);
}

FOLIO_TEST_MAIN(TestBookComposer)
#include "tst_bookcomposer.moc"
