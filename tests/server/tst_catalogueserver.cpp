// The server through a real HTTP client: its searches against the window's,
// hostile requests, markup in the catalogue, PDF files and passwords.

#include "ServerProcess.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "fulltext/TextPdfs.h"
#include "server/CatalogueServer.h"

#include "booklist/BookComposer.h"
#include "booklist/ExportedDocument.h"
#include "booklist/ReferenceExport.h"
#include "catalogue/CatalogueConnection.h"
#include "catalogue/LikePatternSyntax.h"
#include "catalogue/BookQuerySql.h"
#include "catalogue/CatalogueLists.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

#include <sqlite3.h>

// Starts the real server on a copy of a small catalogue and checks its HTTP answers, mostly
// against what the catalogue code gives when the test calls it directly. initTestCase prepares the
// folder, changes the server's cached copy and leaves one server running, which most tests share
// through m_server; tests that need other arguments or a larger catalogue start their own.
// Ordinary requests go through ServerProcess::get, malformed or slow ones through raw sockets. The
// declaration below lets a BookQuery be a column of test data.
Q_DECLARE_METATYPE(BookQuery)

namespace {

// Keeps the order of the array, so comparing the result also compares the order of the documents.
// JSON that does not parse or has no "documents" gives an empty list, not an error.
QList<qint64> idsOf(const QByteArray &json)
{
    QList<qint64> ids;
    for (const QJsonValue &document : QJsonDocument::fromJson(json).object().value(QStringLiteral("documents")).toArray())
        ids.append(document.toObject().value(QStringLiteral("id")).toInteger());
    return ids;
}

// Escapes everything that could end or alter a parameter, the percent sign too: "200%" becomes
// "200%25" and reaches the server as typed. The result is plain ASCII, so nothing is lost in
// fromLatin1.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Runs SQL on every SQLite copy of the catalogue in a cache folder.
bool changeCachedCatalogue(const QString &cacheFolder, const char *sql)
{
    // Becomes true as soon as one copy has really changed; a file that does not open or take the
    // statement is passed over.
    bool changed = false;
    QDirIterator files(cacheFolder, {QStringLiteral("*.sqlite")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // The whole path is looked at, not just the file name, so a folder with "text" in its name
        // is passed over as well.
        if (file.contains(QLatin1String("text")))
            continue;
        sqlite3 *db = nullptr;
        // The order matters: sqlite3_changes is asked only after the statement has run. An UPDATE
        // whose WHERE finds no row succeeds with 0 changes and does not count, so the caller
        // notices when its Book_ID is not there.
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) > 0)
            changed = true;
        // Needed after a failed open too, since SQLite usually hands out a handle even then;
        // closing a null handle does nothing.
        sqlite3_close(db);
    }
    return changed;
}

} // namespace

// QTest runs the slots in the order declared here, with initTestCase before the others and
// cleanupTestCase after them. A slot with a _data partner runs once for each row. The server, its
// folder and the window's connection are shared by all of them, so a test that adds a file to the
// PDF folder has to take it away again.
class TestCatalogueServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void searchListsTheWindowsDocuments_data();
    void searchListsTheWindowsDocuments();
    void searchPagesOfFifty();
    void listsAreThoseOfTheWindowsPanels_data();
    void listsAreThoseOfTheWindowsPanels();
    void refusedSearches_data();
    void refusedSearches();
    void hostileRequests_data();
    void hostileRequests();
    void slowClientsHoldUpNobody();
    void catalogueMarkupNeverReachesThePage();
    void pdfServedByItsDocumentOnly();
    void largePdfToASlowReaderInItsTurn();
    void securityHeadersOnEveryAnswer_data();
    void securityHeadersOnEveryAnswer();
    void fullTextHitsWithTheirPages();
    void exportsUseTheListsWriters();
    void exportToASlowReaderArrivesWhole_data();
    void exportToASlowReaderArrivesWhole();
    void exportsInFlightAreBounded();
    void passwordsFromAnHtpasswdFile();
    void commandLine();

private:
    QString catalogueFile() const { return m_folder.filePath(QStringLiteral("books.mdb")); }
    // Has to be the folder that ServerProcess::environment gives as XDG_CACHE_HOME, that is
    // "/cache" below m_folder; otherwise changeCachedCatalogue finds no copy to change.
    QString cacheFolder() const { return m_folder.filePath(QStringLiteral("cache")); }

    // Declared before the server so that it is destroyed after it: the server is stopped before
    // its folder is deleted.
    QTemporaryDir m_folder;
    std::unique_ptr<ServerProcess> m_server;
    CatalogueConnection m_window; // the catalogue as the window reads it
};

void TestCatalogueServer::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // A copy, so that a PDF folder of the test can stand beside the catalogue; the server is told
    // only the catalogue's path.
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-edge.mdb")), catalogueFile()));
    QDir(m_folder.path()).mkpath(QStringLiteral("PDF"));
    const QString pdf = m_folder.filePath(QStringLiteral("PDF/"));
    // The file of document 1. Only its second page speaks of a serum, in the inflected form
    // "сыворотки", and fullTextHitsWithTheirPages expects exactly that page and that form.
    QVERIFY(TextPdfs::write(pdf + QStringLiteral("96_123.pdf"),
                            {QStringLiteral("Общие сведения о кишечных инфекциях"),
                             QStringLiteral("Введение противодифтерийной сыворотки детям"),
                             QStringLiteral("Заключение")}));
    // The file of document 12. It has the searched word three times on one page, which is what
    // puts it ahead of document 1 in the full-text test.
    QVERIFY(TextPdfs::write(pdf + QStringLiteral("2005_2.pdf"),
                            {QStringLiteral("Сыворотка. Сыворотка против гриппа, сыворотка и вакцина")}));
    // Outside the PDF folder: a symbolic link to it, and a name of the catalogue leading to it.
    QVERIFY(TextPdfs::write(m_folder.filePath(QStringLiteral("secret.pdf")), {QStringLiteral("секрет")}));
    // The link bears the name of document 2's file, so the name in the catalogue is harmless in
    // itself and only the link's target lies outside the folder.
    QVERIFY(QFile::link(m_folder.filePath(QStringLiteral("secret.pdf")), pdf + QStringLiteral("97_45.pdf")));

    // A first start imports the catalogue; its copy then gets a catalogue
    // name leading out of the PDF folder and texts with markup and scripts.
    m_server = std::make_unique<ServerProcess>(m_folder.path());
    QVERIFY2(m_server->start({catalogueFile()}), qPrintable(m_server->failure));
    // The server has to be gone before its copy is written to, and an exit code of 0 shows that it
    // ended by itself.
    QCOMPARE(m_server->stop(), 0);
    // From the PDF folder this name leads to secret.pdf one level up, a file that does exist, so a
    // 404 for document 3 cannot come from a missing file.
    QVERIFY(changeCachedCatalogue(cacheFolder(), "UPDATE Book SET PDFName='../secret' WHERE Book_ID=3"));
    // The title has real tags and an entity; the annotation also has a script tag written with
    // entities, which turns into a tag once they are decoded. catalogueMarkupNeverReachesThePage
    // follows both forms to the page and to the JSON.
    QVERIFY(changeCachedCatalogue(
        cacheFolder(),
        "UPDATE Book SET Title='<script>alert(1)</script><b>Жирный</b> заголовок &amp; \"кавычки\"', "
        "Annotation='<img src=x onerror=alert(2)>Текст &lt;script&gt;alert(3)&lt;/script&gt; <a href=\"javascript:x\">ссылка</a>' "
        "WHERE Book_ID=4"));
    // The second start has to use the changed copy and not import the catalogue afresh, or the
    // tests of documents 3 and 4 would see the original texts.
    QVERIFY2(m_server->start({catalogueFile()}), qPrintable(m_server->failure));

    // The window reads the same catalogue, imported into the test's own cache.
    m_window.setDatabaseFile(catalogueFile());
    // This connection does not have the changes made above to books 3 and 4. Searches compared
    // with it must therefore not depend on the title or annotation of book 4.
    m_window.open();
}

void TestCatalogueServer::cleanupTestCase()
{
    // There is no server when initTestCase failed before creating it. Otherwise the exit code is
    // checked once more, now after all the requests of the tests.
    if (m_server)
        QCOMPARE(m_server->stop(), 0);
}

void TestCatalogueServer::searchListsTheWindowsDocuments_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<BookQuery>("windowQuery"); // the window's search panel's query for the same choice
    QTest::addColumn<QString>("orderedSql");    // for an order asked for: the catalogue's rows in it

    // The title panel's pattern: found anywhere, е and ё alike.
    const auto title = [](const QString &typed) {
        // Wildcards that were typed stay wildcards: "грипп_%пожил" becomes "%грипп_%пожил%".
        // Nothing typed gives "%%", which any title or annotation matches, even an empty one, but
        // not a NULL.
        return BookQuery::text(LikePatternSyntax::treatingYoAsYe(QLatin1Char('%') + typed + QLatin1Char('%')),
                               BookQuery::Title | BookQuery::Annotation);
    };
    // Most rows leave the last column empty, and the test then runs the BookQuery. The dotted code
    // of the request and the three numbers of the query are the same rubric.
    QTest::newRow("rubric") << QStringLiteral("type=rubric&code=76.29.47") << BookQuery::rubric(76, 29, 47) << QString();
    QTest::newRow("rubric with those below")
        << QStringLiteral("type=rubric&code=76.00.00&sub=1")
        << BookQuery::rubric(76, 0, 0, BookQuery::SubRubrics::Included) << QString();
    QTest::newRow("author") << QStringLiteral("type=author&id=6") << BookQuery::author(6) << QString();
    QTest::newRow("institution") << QStringLiteral("type=institution&id=1") << BookQuery::institution(1) << QString();
    QTest::newRow("year") << QStringLiteral("type=year&year=2005") << BookQuery::year(2005) << QString();
    // Year 0 is the one choice that may find nothing; the test recognises it by "year=0" in the
    // query.
    QTest::newRow("year unknown") << QStringLiteral("type=year&year=0") << BookQuery::year(0) << QString();
    QTest::newRow("doctype") << QStringLiteral("type=doctype&code=") + encoded(QStringLiteral("МР"))
                             << BookQuery::type(QStringLiteral("МР")) << QString();
    // The quote has to reach the statement as part of the value. The row also needs a document of
    // this type in the catalogue, as an empty result fails the test.
    QTest::newRow("doctype with a quote") << QStringLiteral("type=doctype&code=") + encoded(QStringLiteral("М'Р"))
                                          << BookQuery::type(QStringLiteral("М'Р")) << QString();
    QTest::newRow("title") << QStringLiteral("type=title&q=") + encoded(QStringLiteral("диагност"))
                           << title(QStringLiteral("диагност")) << QString();
    QTest::newRow("title, ё as е") << QStringLiteral("type=title&q=") + encoded(QStringLiteral("елочные"))
                                   << title(QStringLiteral("елочные")) << QString();
    QTest::newRow("title, wildcards") << QStringLiteral("type=title&q=") + encoded(QStringLiteral("грипп_%пожил"))
                                      << title(QStringLiteral("грипп_%пожил")) << QString();
    QTest::newRow("title, a quote") << QStringLiteral("type=title&q=") + encoded(QStringLiteral("д'Арсонваля"))
                                    << title(QStringLiteral("д'Арсонваля")) << QString();
    QTest::newRow("title, empty: all with a title or annotation") << QStringLiteral("type=title&q=") << title(QString())
                                                                  << QString();
    QTest::newRow("regno") << QStringLiteral("type=regno&q=") + encoded(QStringLiteral("200%"))
                           << BookQuery::regNo(QStringLiteral("200%")) << QString();
    // Not passed through encoded(), which would turn the plus sign into %2B. Left as it is, it has
    // to be read as a blank, as in the data of an HTML form.
    QTest::newRow("regno, sent by a form: blanks as +") << QStringLiteral("type=regno&q=МУ+3.1.1.2232-07")
                                                        << BookQuery::regNo(QStringLiteral("МУ 3.1.1.2232-07")) << QString();
    // The BookQuery is a mere placeholder here, because a statement in the last column takes its
    // place. Book_ID as the second key settles the order of documents with the same year, without
    // which the comparison could vary.
    QTest::newRow("sorted by year, descending")
        << QStringLiteral("type=title&q=&sort=year&order=desc") << BookQuery()
        << QStringLiteral("SELECT b.* FROM Book b WHERE b.Title like '%' or b.Annotation like '%' ORDER BY b.Year DESC, b.Book_ID");
    // JET is no collation of SQLite's own; the statement works because it runs on a
    // CatalogueConnection.
    QTest::newRow("sorted by title")
        << QStringLiteral("type=year&year=2005&sort=title") << BookQuery()
        << QStringLiteral("SELECT b.* FROM Book b WHERE b.Year=2005 ORDER BY b.Title COLLATE JET, b.Book_ID");
}

void TestCatalogueServer::searchListsTheWindowsDocuments()
{
    QFETCH(QString, query);
    QFETCH(BookQuery, windowQuery);
    QFETCH(QString, orderedSql);
    // Both ways give rows with a Book_ID column, and their order is the order the server has to
    // give.
    const CatalogueResult window = orderedSql.isEmpty() ? BookQuerySql::run(m_window, windowQuery) : m_window.query(orderedSql);
    QList<qint64> expected;
    for (const QVariantList &row : window.rows)
        expected.append(row.at(window.columnIndex(QStringLiteral("Book_ID"))).toLongLong());
    // Without this, a row whose search finds nothing on either side would pass and prove nothing.
    QVERIFY(!expected.isEmpty() || query.contains(QLatin1String("year=0")));

    const auto reply = m_server->get(QStringLiteral("/api/search?") + query);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
    QCOMPARE(idsOf(reply.body), expected);
    // "count" is the number of all documents found, not of those on the page. The two are equal
    // here only while each search of the data fits on one page.
    QCOMPARE(QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("count")).toInt(), expected.size());

    // The page lists the same documents, each linked by its number.
    const auto page = m_server->get(QStringLiteral("/search?") + query);
    QCOMPARE(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    qsizetype from = 0;
    for (const qint64 id : std::as_const(expected)) {
        // The search goes on from the link before, so a link that stands too early is not found
        // and gives -1, just like a missing one. The closing quote belongs to the pattern: without
        // it, document 1 would be found in "/documents/12".
        const qsizetype at = html.indexOf(QStringLiteral("href=\"/documents/%1\"").arg(id), from);
        QVERIFY2(at > from, qPrintable(QStringLiteral("document %1 missing or out of order").arg(id)));
        from = at;
    }
}

void TestCatalogueServer::searchPagesOfFifty()
{
    // 25 documents: one page of all, and past the end an empty page with the count.
    const auto all = QJsonDocument::fromJson(m_server->get(QStringLiteral("/api/search?type=title&q=")).body).object();
    const int count = all.value(QStringLiteral("count")).toInt();
    // Guards the checks below against a catalogue that has shrunk to a handful of documents.
    QVERIFY(count > 20);
    QCOMPARE(all.value(QStringLiteral("documents")).toArray().size(), count);
    // A page past the end is no error: the count stays that of the whole search and the page
    // number comes back as asked, with no documents.
    const auto second = QJsonDocument::fromJson(m_server->get(QStringLiteral("/api/search?type=title&q=&page=2")).body).object();
    QCOMPARE(second.value(QStringLiteral("count")).toInt(), count);
    QCOMPARE(second.value(QStringLiteral("page")).toInt(), 2);
    QVERIFY(second.value(QStringLiteral("documents")).toArray().isEmpty());

    // The count's noun agrees with the number.
    const QString one = QString::fromUtf8(m_server->get(QStringLiteral("/search?type=author&id=3")).body);
    // The "<" after the noun belongs to the check: "документ" alone would also be found in
    // "документа" or "документов". One document takes the first form, four take "документа".
    QVERIFY2(QRegularExpression(QStringLiteral("Найдено: 1 документ<")).match(one).hasMatch(), qPrintable(one));
    const QString four = QString::fromUtf8(m_server->get(QStringLiteral("/search?type=year&year=2005")).body);
    QVERIFY2(four.contains(QStringLiteral("Найдено: 4 документа<")), qPrintable(four));
}

void TestCatalogueServer::listsAreThoseOfTheWindowsPanels_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("panelSql"); // the statement the window's panel reads its list with
    QTest::addColumn<QStringList>("key");  // the panel's columns that the entries' "id" or "code" is made of
    QTest::addColumn<QString>("filter");   // the entries' names hold it
    // Three key columns are joined into one code such as "76.29.47"; the other lists have a single
    // column.
    QTest::newRow("rubrics") << QStringLiteral("/api/rubrics") << CatalogueLists::rubricsSql()
                             << QStringList{QStringLiteral("Code1"), QStringLiteral("Code2"), QStringLiteral("Code3")}
                             << QString();
    QTest::newRow("authors") << QStringLiteral("/api/authors") << CatalogueLists::authorsSql()
                             << QStringList{QStringLiteral("Author_Id")} << QString();
    // Sent in capitals and checked against small letters, so the filter has to ignore case for
    // Cyrillic as well.
    QTest::newRow("authors filtered") << QStringLiteral("/api/authors?q=") + encoded(QStringLiteral("СМИР"))
                                      << CatalogueLists::authorsSql() << QStringList{QStringLiteral("Author_Id")}
                                      << QStringLiteral("смир");
    QTest::newRow("institutions") << QStringLiteral("/api/institutions") << CatalogueLists::institutionsSql()
                                  << QStringList{QStringLiteral("Inst_Id")} << QString();
    QTest::newRow("years") << QStringLiteral("/api/years") << CatalogueLists::yearsSql() << QStringList{QStringLiteral("YEAR")}
                           << QString();
    QTest::newRow("types") << QStringLiteral("/api/types") << CatalogueLists::typesSql() << QStringList{QStringLiteral("TYPE")}
                           << QString();
}

void TestCatalogueServer::listsAreThoseOfTheWindowsPanels()
{
    QFETCH(QString, path);
    QFETCH(QString, panelSql);
    QFETCH(QStringList, key);
    QFETCH(QString, filter);
    const auto reply = m_server->get(path);
    QCOMPARE(reply.status, 200);
    QStringList served;
    for (const QJsonValue &entry : QJsonDocument::fromJson(reply.body).array()) {
        const QJsonObject object = entry.toObject();
        if (!filter.isEmpty())
            QVERIFY(object.value(QStringLiteral("name")).toString().contains(filter, Qt::CaseInsensitive));
        // An entry is either an object, known by its "id" or else by its "code", or a bare value.
        // All are compared as text, so a number and its digits are equal.
        served.append(entry.isObject() ? object.value(object.contains(QStringLiteral("id")) ? QStringLiteral("id") : QStringLiteral("code")).toVariant().toString()
                                       : entry.toVariant().toString());
    }
    const CatalogueResult panel = m_window.query(panelSql);
    QStringList expected;
    for (const QVariantList &row : panel.rows) {
        QStringList parts;
        for (const QString &column : key) {
            const QVariant value = row.at(panel.columnIndex(column));
            // Parts of a rubric code are padded to two digits, so 76, 0, 0 gives "76.00.00" after
            // the join. A single column stays as it is, since padding would alter an id: 6 would
            // become "06".
            parts.append(key.size() > 1 ? QStringLiteral("%1").arg(value.toLongLong(), 2, 10, QLatin1Char('0')) : value.toString());
        }
        expected.append(parts.join(QLatin1Char('.')));
    }
    QVERIFY(!expected.isEmpty());
    // The column's name decides how strict the comparison is: YEAR and TYPE are all capitals,
    // Author_Id and Inst_Id are not. Writing a key differently in the data would silently change
    // which lists are checked for order.
    if (filter.isEmpty()) {
        // The years and types in the panels' order; the others in the server's own.
        if (key.size() == 1 && key.first().isUpper())
            QCOMPARE(served, expected);
        // Sorted as text on both sides, the lists are compared by content alone; an entry too
        // many, missing or doubled still shows.
        served.sort();
        expected.sort();
        QCOMPARE(served, expected);
    } else {
        QVERIFY(!served.isEmpty());
        // A filter that let everything through would pass the check of the ids below, so the list
        // also has to be shorter than the panel's.
        QVERIFY(served.size() < expected.size());
        for (const QString &id : std::as_const(served))
            QVERIFY(expected.contains(id));
    }
}

void TestCatalogueServer::refusedSearches_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown type") << QStringLiteral("type=favourites") << QStringLiteral("Неизвестный тип поиска.");
    QTest::newRow("no type") << QString() << QStringLiteral("Неизвестный тип поиска.");
    // The expected message is asked of LikePatternSyntax with the percent signs that a title
    // search puts around the text, in case it depends on the whole pattern. A registration number,
    // in the next row, is a pattern just as typed.
    QTest::newRow("malformed pattern") << QStringLiteral("type=title&q=") + encoded(QStringLiteral("[абв"))
                                       << LikePatternSyntax::problem(QStringLiteral("%[абв%"));
    QTest::newRow("reversed range") << QStringLiteral("type=regno&q=") + encoded(QStringLiteral("[я-а]"))
                                    << LikePatternSyntax::problem(QStringLiteral("[я-а]"));
    QTest::newRow("author not a number") << QStringLiteral("type=author&id=1;DROP") << QStringLiteral("Автор указан неверно.");
    QTest::newRow("year out of range") << QStringLiteral("type=year&year=100000")
                                       << QStringLiteral("Год указан неверно: нужно число от 0 до 9999.");
    QTest::newRow("rubric malformed") << QStringLiteral("type=rubric&code=76.29")
                                      << QStringLiteral("Рубрика указана неверно: нужен код вида 76.29.47.");
    // Book_ID is a real column of the catalogue, yet no name of an order: column names are not
    // taken from the request.
    QTest::newRow("unknown sort") << QStringLiteral("type=year&year=1&sort=Book_ID") << QStringLiteral("Неизвестный порядок сортировки.");
    QTest::newRow("page zero") << QStringLiteral("type=year&year=1&page=0") << QStringLiteral("Номер страницы указан неверно.");
    // 501 characters, one more than the message allows.
    QTest::newRow("text too long") << QStringLiteral("type=title&q=") + QString(501, QLatin1Char('a'))
                                   << QStringLiteral("Слишком длинный текст поиска: не более 500 знаков.");
}

void TestCatalogueServer::refusedSearches()
{
    QFETCH(QString, query);
    QFETCH(QString, message);
    // An empty message would be found in any page, and the check of the page below would then say
    // nothing. It could come from LikePatternSyntax::problem finding no fault in a pattern.
    QVERIFY(!message.isEmpty());
    const auto api = m_server->get(QStringLiteral("/api/search?") + query);
    QCOMPARE(api.status, 400);
    QCOMPARE(QJsonDocument::fromJson(api.body).object().value(QStringLiteral("error")).toString(), message);
    const auto page = m_server->get(QStringLiteral("/search?") + query);
    QCOMPARE(page.status, 400);
    // The page is HTML, so the message stands in it escaped; the JSON above carries it as it is.
    QVERIFY(QString::fromUtf8(page.body).contains(message.toHtmlEscaped()));
}

// The start of a TLS handshake sent to the plain-HTTP port.
constexpr char tlsHello[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage\r\n\r\n";

void TestCatalogueServer::hostileRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status"); // 0: the connection is closed without an answer
    const auto get = [](const QByteArray &target) {
        // The target goes into the request line untouched, whereas a URL class might tidy up the
        // dots first. "Connection: close" lets exchange return as soon as the answer is there
        // instead of waiting out its time.
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    };
    QTest::newRow("dot dot") << get("/api/documents/1/../../../../etc/passwd") << 404;
    QTest::newRow("encoded dot dot") << get("/api/documents/%2e%2e/%2e%2e/etc/passwd/pdf") << 404;
    QTest::newRow("encoded slash") << get("/api/documents/1%2f..%2f..%2fetc%2fpasswd/pdf") << 404;
    QTest::newRow("absolute path") << get("//etc/passwd") << 404;
    // The file exists and is served under its document's number; its own path must lead nowhere.
    QTest::newRow("a file of the folder by name") << get("/PDF/96_123.pdf") << 404;
    QTest::newRow("nul in the path") << get("/api/documents/1%00/pdf") << 400;
    QTest::newRow("nul in a parameter") << get("/api/search?type=title&q=a%00b") << 400;
    // Thirty digits, far beyond the largest 64-bit number, which has nineteen. It has to count as
    // no document and not wrap round to some other number.
    QTest::newRow("number too long") << get("/api/documents/123456789012345678901234567890") << 404;
    QTest::newRow("signed number") << get("/api/documents/-1") << 404;
    // The search at the end is valid, so the refusal can only come from the 10,000 parameters,
    // 40,000 bytes, before it.
    QTest::newRow("10,000 parameters") << get("/api/search?" + QByteArray("a=1&").repeated(10000) + "type=year&year=1") << 400;
    QTest::newRow("a long target") << get("/search?type=title&q=" + QByteArray(5000, 'x')) << 400;
    QTest::newRow("a 1 MB header") << "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + QByteArray(1 << 20, 'x') + "\r\n\r\n"
                                   << 400;
    // Each header is just 8 bytes, but together they make 160,000. The row above has one huge
    // header, this one a great many small ones.
    QTest::newRow("many headers") << "GET / HTTP/1.1\r\nHost: x\r\n" + QByteArray("X-A: b\r\n").repeated(20000) + "\r\n"
                                  << 400;
    QTest::newRow("a body") << "POST /api/search HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000\r\n\r\n"
            + QByteArray(2000000, 'x')
                            << 400;
    QTest::newRow("another method") << QByteArray("DELETE /api/documents/1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n") << 405;
    // The length is given because the bytes include zeros: taken as a C string, the request would
    // end after four bytes. The 1 taken off is the literal's own closing zero. fromRawData does
    // not copy, which is fine for a constant that lives as long as the program.
    QTest::newRow("not HTTP") << QByteArray::fromRawData(tlsHello, sizeof tlsHello - 1) << 0;
}

void TestCatalogueServer::hostileRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    bool closed = false;
    const QByteArray answer = m_server->exchange(request, 5000, &closed);
    // With no HTTP in the request, the server may answer something or nothing; what counts is that
    // it closes the connection and does not treat the bytes as a valid request.
    if (status == 0) {
        QVERIFY(closed);
        QVERIFY(!answer.contains("200 OK"));
    } else {
        QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), answer.left(200).constData());
        // Short, Russian, and nothing of the server's insides.
        const qsizetype bodyAt = answer.indexOf("\r\n\r\n");
        // indexOf gives -1 when the headers never end, and the body would then be cut from the
        // wrong place.
        QVERIFY(bodyAt > 0);
        const QString body = QString::fromUtf8(answer.mid(bodyAt + 4));
        QVERIFY(body.size() < 2000);
        QVERIFY(body.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))));
        // Neither the folder of the catalogue nor a line of /etc/passwd, which begins with
        // "root:", may show up in an error text.
        QVERIFY(!body.contains(m_folder.path()));
        QVERIFY(!body.contains(QLatin1String("root:")));
    }
    // The server answers the next reader as before.
    QCOMPARE(m_server->get(QStringLiteral("/api/years")).status, 200);
}

void TestCatalogueServer::slowClientsHoldUpNobody()
{
    // Clients that send a request a byte at a time, and never end it.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    // Every one of these stays open until the function returns, so all hundred are waiting while
    // the requests below are answered.
    for (int i = 0; i < 100; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, quint16(m_server->url.port()));
        QVERIFY(socket->waitForConnected(5000));
        // The request line has no end, so the server cannot answer yet and has to keep what it has
        // received. flush sends it now, as no event loop is running here.
        socket->write("GET /api/search?type=title&q=");
        socket->flush();
        slow.push_back(std::move(socket));
    }
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i) {
        // Another byte for each connection in every round, so that none of them is merely idle.
        for (auto &socket : slow)
            socket->write("a");
        QCOMPARE(m_server->get(QStringLiteral("/api/search?type=year&year=2005")).status, 200);
    }
    // Answered between the slow ones, not after them (they have seconds left).
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void TestCatalogueServer::catalogueMarkupNeverReachesThePage()
{
    // Document 4 appears both in a list of results and on its own page, and both have to treat its
    // texts alike.
    const QList<QString> paths{QStringLiteral("/search?type=year&year=1999"), QStringLiteral("/documents/4")};
    for (const QString &path : paths) {
        const auto reply = m_server->get(path);
        QCOMPARE(reply.status, 200);
        const QString html = QString::fromUtf8(reply.body);
        // These checks cover the whole page, not just the catalogue's texts, so the server's own
        // markup cannot use a script, an img or a b tag without failing them.
        QVERIFY2(!html.contains(QLatin1String("<script")), qPrintable(path));
        QVERIFY(!html.contains(QLatin1String("<img")));
        QVERIFY(!html.contains(QLatin1String("<b>")));
        QVERIFY(!html.contains(QLatin1String("javascript:")));
        QVERIFY(!html.contains(QLatin1String("onerror")));
        // The texts stay, their markup stripped as the list strips it, the rest escaped.
        QVERIFY2(html.contains(QStringLiteral("Жирный заголовок &amp; &quot;кавычки&quot;")), qPrintable(html));
        // The script tag written with entities is not stripped: it is decoded to plain text and
        // escaped again, so the reader sees its characters and the browser sees no tag.
        QVERIFY(html.contains(QStringLiteral("Текст &lt;script&gt;alert(3)&lt;/script&gt; ссылка")));
    }
    const auto json = QJsonDocument::fromJson(m_server->get(QStringLiteral("/api/documents/4")).body).object();
    // In JSON the texts are plain: tags removed, entities decoded, nothing escaped for HTML. Only
    // the tags go, not what stands between them, which is why "alert(1)" remains in front of the
    // title.
    QCOMPARE(json.value(QStringLiteral("title")).toString(), QStringLiteral("alert(1)Жирный заголовок & \"кавычки\""));
    // Here "<script>" is text that came from entities. Whoever puts this value into HTML has to
    // escape it first.
    QCOMPARE(json.value(QStringLiteral("annotation")).toString(), QStringLiteral("Текст <script>alert(3)</script> ссылка"));
}

void TestCatalogueServer::pdfServedByItsDocumentOnly()
{
    const auto reply = m_server->get(QStringLiteral("/api/documents/1/pdf"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), QByteArray("application/pdf"));
    QFile file(m_folder.filePath(QStringLiteral("PDF/96_123.pdf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(reply.body, file.readAll());
    QCOMPARE(reply.header("X-Content-Type-Options"), QByteArray("nosniff"));

    const auto document = QJsonDocument::fromJson(m_server->get(QStringLiteral("/api/documents/1")).body).object();
    QCOMPARE(document.value(QStringLiteral("has_pdf")).toBool(), true);
    // A link out of the folder, a catalogue name with "..", no file, no document: nothing.
    for (const int id : {2, 3, 5, 999}) {
        // The same 404 for all four cases, though for documents 2 and 3 a readable file does exist
        // behind the name.
        const auto refused = m_server->get(QStringLiteral("/api/documents/%1/pdf").arg(id));
        QCOMPARE(refused.status, 404);
        QVERIFY(!refused.body.contains("секрет"));
        QVERIFY(!refused.body.startsWith("%PDF"));
    }
    // The document's description has to agree with the refusal above and not offer a PDF that
    // cannot be fetched.
    QCOMPARE(QJsonDocument::fromJson(m_server->get(QStringLiteral("/api/documents/2")).body).object().value(QStringLiteral("has_pdf")).toBool(), false);
    QCOMPARE(m_server->get(QStringLiteral("/api/documents/999")).status, 404);
}

void TestCatalogueServer::largePdfToASlowReaderInItsTurn()
{
    // Far more than the sockets hold between them: sent over many turns.
    const QString pdf = m_folder.filePath(QStringLiteral("PDF/2003_7.pdf"));
    // The file of document 8. Its numbers keep growing, so a block that is lost, repeated or
    // misplaced changes the content. They need 64 bits: the product passes the range of a 32-bit
    // int at about the 271,000th number, well before 8 MiB are reached.
    QByteArray bytes("%PDF-1.4\n");
    for (int i = 0; bytes.size() < 8 * 1024 * 1024; ++i)
        bytes += QByteArray::number(qint64(i) * 7919) + ' ';
    {
        // The inner block closes the file, and so writes out its last bytes, before anyone asks
        // for it.
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // A reader that asks for the PDF and, on the same connection, a document,
    // and then takes a long while before it reads.
    QTcpSocket reader;
    // Without a limit, Qt would take in all that arrives whenever events are processed, and the
    // reader would not be slow at all. With it, the data backs up to the server.
    reader.setReadBufferSize(64 * 1024);
    reader.connectToHost(QHostAddress::LocalHost, quint16(m_server->url.port()));
    QVERIFY(reader.waitForConnected(5000));
    // Both requests are sent at once. HTTP wants the answers in the same order, so the short
    // second one has to wait for the end of the file. Its "Connection: close" is what ends the
    // loop below.
    reader.write("GET /api/documents/8/pdf HTTP/1.1\r\nHost: x\r\n\r\n"
                 "GET /api/documents/8 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QVERIFY(reader.waitForBytesWritten(5000));
    QElapsedTimer clock;
    clock.start();
    // Asked while the large answer is still unread; the server must not wait for that reader.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m_server->get(QStringLiteral("/api/documents/1")).status, 200);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));

    QByteArray received;
    clock.restart();
    while (reader.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 20000) {
        reader.waitForReadyRead(100);
        received += reader.readAll();
    }
    received += reader.readAll();
    // Readers that go in the middle of the file cost the server nothing of its answers to the others.
    for (int i = 0; i < 20; ++i) {
        QTcpSocket leaving;
        leaving.connectToHost(QHostAddress::LocalHost, quint16(m_server->url.port()));
        QVERIFY(leaving.waitForConnected(5000));
        leaving.write("GET /api/documents/8/pdf HTTP/1.1\r\nHost: x\r\n\r\n");
        // Waits for the first bytes, so that the file is being sent when abort drops the
        // connection without a proper end.
        QVERIFY(leaving.waitForReadyRead(5000));
        leaving.abort();
    }
    QCOMPARE(m_server->get(QStringLiteral("/api/documents/8/pdf")).body == bytes, true);
    // Done ahead of the checks on what was received, because a failing check leaves the function
    // at once and the file would stay for later tests.
    QFile::remove(pdf);
    // The whole file, then the answer asked for after it, whole too.
    const qsizetype bodyAt = received.indexOf("\r\n\r\n") + 4;
    QVERIFY(received.startsWith("HTTP/1.1 200 "));
    QVERIFY(received.left(bodyAt).contains("Content-Length: " + QByteArray::number(bytes.size()) + "\r\n"));
    QCOMPARE(received.mid(bodyAt, bytes.size()) == bytes, true);
    // Content-Length tells where the first body ends, so the second answer has to begin at exactly
    // that byte. One byte too many or too few in the PDF would spoil its status line.
    const QByteArray second = received.mid(bodyAt + bytes.size());
    QVERIFY2(second.startsWith("HTTP/1.1 200 "), second.left(100).constData());
    const QJsonObject document = QJsonDocument::fromJson(second.mid(second.indexOf("\r\n\r\n") + 4)).object();
    QCOMPARE(document.value(QStringLiteral("id")).toInteger(), 8);
    QCOMPARE(document.value(QStringLiteral("has_pdf")).toBool(), true);
}

void TestCatalogueServer::securityHeadersOnEveryAnswer_data()
{
    QTest::addColumn<QString>("path");
    // One row for each kind of answer: pages, errors, JSON, a file and an export, which may each
    // be put together in a different way.
    QTest::newRow("search form") << QStringLiteral("/");
    QTest::newRow("results") << QStringLiteral("/search?type=year&year=2005");
    QTest::newRow("document") << QStringLiteral("/documents/1");
    QTest::newRow("error page") << QStringLiteral("/search?type=nothing");
    QTest::newRow("missing page") << QStringLiteral("/nowhere");
    QTest::newRow("API") << QStringLiteral("/api/rubrics");
    QTest::newRow("PDF") << QStringLiteral("/api/documents/1/pdf");
    QTest::newRow("export") << QStringLiteral("/export/csv?type=year&year=2005");
}

void TestCatalogueServer::securityHeadersOnEveryAnswer()
{
    QFETCH(QString, path);
    const auto reply = m_server->get(path);
    // Reply::status is 0 when no answer came, and the missing headers would then be blamed instead
    // of the connection.
    QVERIFY(reply.status != 0);
    QCOMPARE(reply.header("X-Content-Type-Options"), QByteArray("nosniff"));
    QCOMPARE(reply.header("Referrer-Policy"), QByteArray("no-referrer"));
    const QByteArray policy = reply.header("Content-Security-Policy");
    QVERIFY2(policy.startsWith("default-src 'none'"), policy.constData());
    // Rules out 'unsafe-inline' and 'unsafe-eval' alike, so pages have to do without inline
    // scripts and styles.
    QVERIFY(!policy.contains("unsafe"));
}

void TestCatalogueServer::fullTextHitsWithTheirPages()
{
    // The server indexes the PDF files in the background from its start.
    QJsonObject found;
    QElapsedTimer clock;
    clock.start();
    const QString query = QStringLiteral("/api/search?type=fulltext&q=") + encoded(QStringLiteral("сыворотка"));
    // Indexing goes on while the test asks, so the first answers may find nothing or just one
    // document. The loop ends when both are there, or after a minute, and the check below then
    // reports what was found.
    while (clock.elapsed() < 60000) {
        found = QJsonDocument::fromJson(m_server->get(query).body).object();
        if (found.value(QStringLiteral("count")).toInt() > 1)
            break;
        QTest::qWait(300);
    }
    QCOMPARE(found.value(QStringLiteral("count")).toInt(), 2);
    // The document that says it three times ranks first.
    QCOMPARE(found.value(QStringLiteral("documents")).toArray().first().toObject().value(QStringLiteral("id")).toInteger(), 12);
    // The search was for "сыворотка", the page has "сыворотки": the index has to match other forms
    // of a word. The hit names the page of the file, counted from 1.
    const QJsonObject hit = found.value(QStringLiteral("documents")).toArray().at(1).toObject();
    QCOMPARE(hit.value(QStringLiteral("id")).toInteger(), 1);
    QCOMPARE(hit.value(QStringLiteral("page")).toInt(), 2);
    QVERIFY(hit.value(QStringLiteral("snippet")).toString().contains(QStringLiteral("сыворотки")));

    const QString page = QString::fromUtf8(m_server->get(QStringLiteral("/search?type=fulltext&q=") + encoded(QStringLiteral("сыворотка"))).body);
    QVERIFY2(page.contains(QStringLiteral("<mark>сыворотки</mark>")), qPrintable(page));
    // The page number travels from the hit to the document's link, and from there into the
    // "#page=2" of the PDF's address, which the browser's viewer reads; the server never receives
    // that part.
    QVERIFY(page.contains(QStringLiteral("href=\"/documents/1?page=2\"")));
    const QString document = QString::fromUtf8(m_server->get(QStringLiteral("/documents/1?page=2")).body);
    QVERIFY(document.contains(QStringLiteral("src=\"/api/documents/1/pdf#page=2\"")));

    // A query that does not parse is told in Russian.
    const auto refused = m_server->get(QStringLiteral("/api/search?type=fulltext&q=") + encoded(QStringLiteral("\"незакрытая")));
    QCOMPARE(refused.status, 400);
    QVERIFY(!QJsonDocument::fromJson(refused.body).object().value(QStringLiteral("error")).toString().isEmpty());
}

void TestCatalogueServer::exportsUseTheListsWriters()
{
    // A page's documents carry their own authors, looked up together.
    const auto byAuthor = QJsonDocument::fromJson(m_server->get(QStringLiteral("/api/search?type=author&id=6")).body)
                              .object()
                              .value(QStringLiteral("documents"))
                              .toArray();
    QCOMPARE(byAuthor.size(), 2);
    // The authors are fetched for the whole page at once, so this would show names that were given
    // to the wrong document or to the first one only.
    for (const QJsonValue &document : byAuthor)
        QVERIFY(document.toObject().value(QStringLiteral("authors")).toArray().contains(QStringLiteral("Смирнов А.В.")));
    const auto first = QJsonDocument::fromJson(m_server->get(QStringLiteral("/api/documents/1")).body).object();
    QCOMPARE(first.value(QStringLiteral("authors")).toArray(), QJsonArray{QStringLiteral("Смирнов А.В.")});
    QCOMPARE(first.value(QStringLiteral("institutions")).toArray().size(), 1);

    const auto csv = m_server->get(QStringLiteral("/export/csv?type=year&year=2005"));
    QCOMPARE(csv.status, 200);
    QVERIFY(csv.body.startsWith("\xEF\xBB\xBF")); // the writer's byte-order mark
    QVERIFY(QString::fromUtf8(csv.body).contains(QStringLiteral("ГРИПП: вакцинопрофилактика")));
    // Makes a browser save the list as a file instead of showing it.
    QVERIFY(csv.header("Content-Disposition").startsWith("attachment"));
    const auto bibtex = m_server->get(QStringLiteral("/export/bibtex?type=year&year=2005"));
    QVERIFY(bibtex.body.contains("@techreport"));
    const auto ris = m_server->get(QStringLiteral("/export/ris?type=year&year=2005"));
    QVERIFY(ris.body.contains("TY  - RPRT"));
    // The document page gives its reference.
    const QString document = QString::fromUtf8(m_server->get(QStringLiteral("/documents/12")).body);
    QVERIFY(document.contains(QStringLiteral("Библиографическая ссылка")));
}

// What a reader receives on a connection of its own, taking at most 64 KiB
// at a time and pausing `pauseMs` between, until the server closes the connection.
QByteArray readAllOf(QTcpSocket &socket, int timeoutMs, int pauseMs)
{
    // Works as a slow reader only when the socket's read buffer is limited by the caller. With 64
    // KiB a time, 16 MiB take at least 256 reads, so a pause of 2 ms adds at least half a second.
    // When the time runs out, what has come so far is returned, and dechunked then finds it
    // incomplete.
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        socket.waitForReadyRead(100);
        received += socket.read(64 * 1024);
        QThread::msleep(pauseMs);
    }
    // Bytes that arrived before the server closed the connection are still in the buffer after the
    // loop.
    return received + socket.readAll();
}

// A chunked body decoded; nothing when it is malformed or cut off before its last chunk.
std::optional<QByteArray> dechunked(const QByteArray &body)
{
    // Each chunk is its size in hexadecimal, a line end, the data and another line end. For
    // "5\r\nhello\r\n0\r\n\r\n" the first size line ends at 1, the next chunk starts at 1 + 2 + 5
    // + 2 = 10, and the closing one ends at 15, the length of the body.
    QByteArray whole;
    qsizetype at = 0;
    while (true) {
        const qsizetype lineEnd = body.indexOf("\r\n", at);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        const qsizetype size = body.mid(at, lineEnd - at).toLongLong(&ok, 16);
        // Checks that the data and the line end after it are all there before anything is taken. A
        // size followed by an extension, as in "5;x", does not parse as a number and counts as
        // malformed.
        if (!ok || size < 0 || body.size() < lineEnd + 2 + size + 2 || body.mid(lineEnd + 2 + size, 2) != "\r\n")
            return std::nullopt;
        // The last chunk has no data, just its size line and an empty line, 4 bytes from lineEnd.
        // Anything after that, trailing headers included, is not accepted.
        if (size == 0)
            return lineEnd + 4 == body.size() ? std::optional(whole) : std::nullopt;
        whole += body.mid(lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
    }
}

void TestCatalogueServer::exportToASlowReaderArrivesWhole_data()
{
    QTest::addColumn<QString>("format");
    // The format is passed as an int, which QTest can hold without a metatype for the enum, and is
    // cast back in the test.
    QTest::addColumn<int>("written");
    QTest::newRow("CSV") << QStringLiteral("csv") << int(ReferenceExport::Format::Csv);
    QTest::newRow("BibTeX") << QStringLiteral("bibtex") << int(ReferenceExport::Format::BibTeX);
    QTest::newRow("RIS") << QStringLiteral("ris") << int(ReferenceExport::Format::Ris);
}

void TestCatalogueServer::exportToASlowReaderArrivesWhole()
{
    QFETCH(QString, format);
    QFETCH(int, written);
    // A catalogue whose whole list is far more than the server buffers for
    // a reader, with registration numbers that give the same BibTeX key
    // far apart in the list.
    const QString catalogue = fixturePath(QStringLiteral("books-20k.mdb"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A folder of its own keeps this large catalogue out of the shared server's cache.
    ServerProcess server(folder.path());
    QVERIFY2(server.start({catalogue}), qPrintable(server.failure));

    // The window's export of the same list, the query's order, written at once.
    CatalogueConnection window;
    window.setDatabaseFile(catalogue);
    window.open();
    // The same pattern that an empty title search gives, so this is the list of "type=title&q=" in
    // the request below.
    const BookQuery all = BookQuery::text(QStringLiteral("%%"), BookQuery::Title | BookQuery::Annotation);
    const BookQuerySql::Statement ordered = BookQuerySql::orderedIdStatement(all, BookQuerySql::Order::Found, false);
    QList<BookQuery::Hit> found;
    // The ids are collected in their order first and then handed over as the hits of a full-text
    // query, whose order the export's rows follow.
    for (const QVariantList &row : window.prepare(ordered.sql).run(ordered.parameters).rows)
        found.append({row.first().toLongLong(), 0});
    QVERIFY(found.size() > 10000);
    const CatalogueResult rows = BookQuerySql::run(window, BookQuery::fullText(found));
    BookComposer composer(window);
    composer.bindColumns(rows);
    const QList<BookRecord> records = composer.read(rows, 0, int(rows.rows.size()), true);
    std::vector<qint64> ids;
    for (const BookRecord &record : records)
        ids.push_back(record.bookId);
    // Looked up for all books together; a book without names gets empty lists from value() below.
    const QHash<qint64, BookComposer::NameLists> names = composer.nameListsOf(ids);
    QList<ExportedDocument> documents;
    for (const BookRecord &record : records)
        documents.append(ExportedDocument::of(record, names.value(record.bookId)));
    // Written in one go, while the server sends its export in parts. Whatever has to be remembered
    // from part to part, such as BibTeX keys already used, must lead to the very same bytes.
    const QByteArray expected = ReferenceExport::encoded(ReferenceExport::Format(written), documents);
    // Makes sure that the list is large enough for the test to mean something; a small one could
    // fit into the buffers whole.
    QVERIFY(expected.size() > 16 * 1024 * 1024);

    QTcpSocket reader;
    reader.setReadBufferSize(64 * 1024);
    reader.connectToHost(QHostAddress::LocalHost, quint16(server.url.port()));
    QVERIFY(reader.waitForConnected(5000));
    reader.write("GET /export/" + format.toLatin1() + "?type=title&q= HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const QByteArray received = readAllOf(reader, 120000, 2);
    QVERIFY2(received.startsWith("HTTP/1.1 200 "), received.left(200).constData());
    const qsizetype bodyAt = received.indexOf("\r\n\r\n") + 4;
    // The length is not announced in advance, so only the closing chunk tells a complete export
    // from one that was cut off.
    QVERIFY(received.left(bodyAt).contains("Transfer-Encoding: chunked\r\n"));
    const std::optional<QByteArray> body = dechunked(received.mid(bodyAt));
    QVERIFY2(body, "the body is not whole");
    // The sizes are compared first because they say more in a failure than the plain true or false
    // of the next check.
    QCOMPARE(body->size(), expected.size());
    QVERIFY(*body == expected);
    QCOMPARE(server.stop(), 0);
}

void TestCatalogueServer::exportsInFlightAreBounded()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ServerProcess server(folder.path());
    QVERIFY2(server.start({fixturePath(QStringLiteral("books-20k.mdb"))}), qPrintable(server.failure));
    const QString exportPath = QStringLiteral("/export/csv?type=title&q=");
    // As many readers as may export at once, who take their time over their lists.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    // The number comes from the server's own default limits, so the test follows when they change.
    for (int i = 0; i < CatalogueServer::Limits().exports; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->setReadBufferSize(64 * 1024);
        socket->connectToHost(QHostAddress::LocalHost, quint16(server.url.port()));
        QVERIFY(socket->waitForConnected(5000));
        socket->write("GET " + exportPath.toLatin1() + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        // The first bytes show that this export has begun and counts towards the limit. Without
        // the wait, the request below could be served before the others and not be refused.
        QVERIFY(socket->waitForReadyRead(30000)); // its list is on its way
        slow.push_back(std::move(socket));
    }
    // One export more than allowed. It is refused at once instead of being queued, and the next
    // check shows that other requests are not affected.
    const auto refused = server.get(exportPath);
    QCOMPARE(refused.status, 503);
    QVERIFY(QString::fromUtf8(refused.body).contains(QStringLiteral("Сервер занят")));
    QCOMPARE(server.get(QStringLiteral("/api/documents/1")).status, 200);

    // Each reader gets the whole of its list; then lists are made again.
    QByteArray first;
    for (const auto &socket : slow) {
        const QByteArray received = readAllOf(*socket, 60000, 0);
        QVERIFY(received.startsWith("HTTP/1.1 200 "));
        const std::optional<QByteArray> body = dechunked(received.mid(received.indexOf("\r\n\r\n") + 4));
        QVERIFY(body);
        QVERIFY(body->size() > 16 * 1024 * 1024);
        // The first list becomes the measure for the others, so exports that run side by side must
        // not mix their data.
        if (first.isEmpty())
            first = *body;
        QVERIFY(*body == first);
    }
    // The finished exports must have given back their places, or this request would be refused as
    // well.
    const auto again = server.get(exportPath);
    QCOMPARE(again.status, 200);
    QVERIFY(again.body == first);
    QCOMPARE(server.stop(), 0);
}

void TestCatalogueServer::passwordsFromAnHtpasswdFile()
{
    QFile passwords(m_folder.filePath(QStringLiteral("passwords")));
    QVERIFY(passwords.open(QIODevice::WriteOnly));
    // htpasswd -nbB reader 'секрет-1'
    passwords.write("reader:$2y$05$resIcQSnVmiCdJfLGU5CSe9M6H9y4A9mvUsyQVww0bEvX6RVoxFLe\n");
    // Closing writes the line to disk; the server reads the file when it starts.
    passwords.close();
    ServerProcess guarded(m_folder.path());
    QVERIFY2(guarded.start({QStringLiteral("--passwords"), passwords.fileName(), catalogueFile()}), qPrintable(guarded.failure));
    const auto basic = [](const QString &user, const QString &password) {
        // Basic authentication: "user:password" as UTF-8, then base64. The encoding matters
        // because the password here has Cyrillic letters.
        return QList<QPair<QByteArray, QByteArray>>{{"Authorization", "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64()}};
    };
    const auto none = guarded.get(QStringLiteral("/api/years"));
    QCOMPARE(none.status, 401);
    // This header is what makes a browser ask for a name and password.
    QVERIFY(none.header("WWW-Authenticate").startsWith("Basic "));
    QCOMPARE(guarded.get(QStringLiteral("/api/years"), basic(QStringLiteral("reader"), QStringLiteral("неверно"))).status, 401);
    // An unknown user with a password that is right for another gets the same status as a wrong
    // password.
    QCOMPARE(guarded.get(QStringLiteral("/api/years"), basic(QStringLiteral("other"), QStringLiteral("секрет-1"))).status, 401);
    QCOMPARE(guarded.get(QStringLiteral("/api/years"), basic(QStringLiteral("reader"), QStringLiteral("секрет-1"))).status, 200);
    QCOMPARE(guarded.get(QStringLiteral("/api/documents/1/pdf")).status, 401);
    QCOMPARE(guarded.stop(), 0);

    // A file that holds no bcrypt hash is refused at the start.
    QVERIFY(passwords.open(QIODevice::WriteOnly));
    passwords.write("reader:plaintext\n");
    passwords.close();
    ServerProcess refused(m_folder.path());
    // start returns false because no line with an address comes, and failure then holds what the
    // server wrote to stderr.
    QVERIFY(!refused.start({QStringLiteral("--passwords"), passwords.fileName(), catalogueFile()}));
    QVERIFY2(refused.failure.contains(QStringLiteral("bcrypt")), qPrintable(refused.failure));
}

void TestCatalogueServer::commandLine()
{
    QProcess help;
    // Run as a plain QProcess, since ServerProcess::start waits for an address, which these calls
    // never print.
    help.start(ServerProcess::program(), {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(10000));
    QCOMPARE(help.exitCode(), 0);
    QVERIFY(QString::fromUtf8(help.readAllStandardOutput()).startsWith(QStringLiteral("Использование: folioscope-server")));

    QProcess wrong;
    wrong.start(ServerProcess::program(), {QStringLiteral("--listen"), QStringLiteral("localhost")});
    QVERIFY(wrong.waitForFinished(10000));
    // A wrong argument has an exit code of its own, 2, and its message goes to stderr, not to the
    // output where the address would be.
    QCOMPARE(wrong.exitCode(), 2);
    QVERIFY(QString::fromUtf8(wrong.readAllStandardError()).contains(QStringLiteral("неверный адрес")));

    // A catalogue that does not open: said on stderr, no address printed.
    ServerProcess broken(m_folder.path());
    QVERIFY(!broken.start({fixturePath(QStringLiteral("not-a-database.mdb"))}));
    QVERIFY(!broken.failure.isEmpty());
}

// The moc output is included below because a class with Q_OBJECT is declared in a .cpp file and
// not in a header.
FOLIO_TEST_MAIN(TestCatalogueServer)
#include "tst_catalogueserver.moc"
