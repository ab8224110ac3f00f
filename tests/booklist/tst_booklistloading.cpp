/*
 * Runs queries through the main window and checks the list, the status text, the progress bar and
 * the actions when a loading ends, fails, is replaced or is stopped. Each test builds a
 * MainWindowFixture of its own, so no window state passes between them. loadList is used where the
 * test needs a finished loading. runBookQuery only starts one, so the tests that step in halfway
 * call it, wait for the progress bar to move, and then search again or press Esc.
 */
#include "booklist/BookListView.h"
#include "BookQueryText.h"
#include "TestMain.h"
#include "app/BookListController.h"
#include "app/MainWindow.h"
#include "sqlite/CatalogueTables.h"
#include "ui_MainWindow.h"

#include "MainWindowFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include <sqlite3.h>

namespace {
const BookQuery AllBooks = BookQuery::allBooks();
const BookQuery Year2003 = BookQuery::year(2003);

// Every book many times over: a list long enough to be caught loading.
BookQuery manyBooks()
{
    // 4000 rounds of the ids 1 to 25 put 100,000 ids into the query. With far fewer the loading
    // could be over before a test steps in, and its isLoading() check would fail.
    QList<qint64> ids;
    for (int round = 0; round < 4000; ++round)
        for (qint64 id = 1; id <= 25; ++id)
            ids.append(id);
    return booksInOrder(ids);
}
} // namespace

// The book list of the main window: what runBookQuery does with the queries
// that the search panels hand over.
class TestBookListLoading : public QObject
{
    Q_OBJECT

private slots:
    void loadsCountsAndSortsByTitle()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        // Whatever order the query gives, the list is sorted by title.
        QList<qint64> descending;
        for (qint64 id = 25; id >= 1; --id)
            descending.append(id);
        QVERIFY(loadList(window, booksInOrder(descending)));
        // The noun follows the Russian plural for the number: 25 takes "документов", while 2 takes
        // "документа" in the tests below.
        QCOMPARE(window.statusText()->text(), QStringLiteral("25 документов"));
        QVERIFY(!window.progressBar()->isVisible());
        QVERIFY(window.ui()->actionShowDocument->isEnabled());
        QVERIFY(window.ui()->actionNewWindow->isEnabled());
        BookListView *grid = window.ui()->bookListView;
        QCOMPARE(grid->model()->rowCount(), 25);
        QStringList titles;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            titles.append(grid->model()->index(row, BookListModel::TitleColumn).data().toString());
        // Book 11 has no title and sorts first; the others follow in Russian order.
        QVERIFY(titles.first().isEmpty());
        // There must be a current row before currentRecord() is dereferenced below. It is the top
        // row, so its title is the first of the sorted ones.
        QCOMPARE(grid->currentSourceRow() >= 0, true);
        QCOMPARE(grid->currentRecord()->title2, titles.first());
        // The window remembers the query in the order it was handed over, not in the order of the
        // sorted list.
        QCOMPARE(window.lastQuery(), booksInOrder(descending));
    }

    void anEqualTextChangesNothing()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        QVERIFY(loadList(window, Year2003));
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
        // A loading would write the count over this text, so the marker surviving the second call
        // shows that an equal query was not run again.
        window.statusText()->setText(QStringLiteral("marker"));
        QVERIFY(loadList(window, Year2003));
        QCOMPARE(window.statusText()->text(), QStringLiteral("marker"));
        QCOMPARE(fixture.shownBookIds().size(), 2);
        // A reconnect runs the same query again all the same.
        window.reconnect();
        QVERIFY(waitForList(window));
        // The count has replaced the marker, so the reconnect did load the list again.
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
        QCOMPARE(window.lastQuery(), Year2003);
    }

    void anEmptyResult()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        QVERIFY(loadList(window, AllBooks));
        // The list is filled first, so the empty result has rows, enabled actions and a status
        // text to clear away.
        QVERIFY(loadList(window, BookQuery::year(1800)));
        QVERIFY(window.statusText()->text().isEmpty());
        QVERIFY(!window.ui()->actionShowDocument->isEnabled());
        QVERIFY(!window.ui()->actionNewWindow->isEnabled());
        QVERIFY(!window.progressBar()->isVisible());
        QCOMPARE(window.ui()->bookListView->model()->rowCount(), 0);
    }

    void aFailingQueryIsRetriedOnceAndLeft_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<BookQuery>("query");
        QTest::addColumn<bool>("othersWork");
        // Without Book_Rubrica only searches that use that table fail, so a search by year still
        // works afterwards. Without a column of Book every list fails, hence the false in the row
        // below.
        QTest::newRow("a table it needs is missing") << QByteArray("DROP TABLE Book_Rubrica") << BookQuery::rubric(76, 29, 0) << true;
        QTest::newRow("not the columns of Book") << QByteArray("ALTER TABLE Book DROP COLUMN PDFName") << Year2003 << false;
    }

    void aFailingQueryIsRetriedOnceAndLeft()
    {
        QFETCH(QByteArray, damage);
        QFETCH(BookQuery, query);
        QFETCH(bool, othersWork);
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        QVERIFY(loadList(window, AllBooks));
        // The catalogue's copy changed while closed, and the import's record
        // of it too, so that it opens all the same.
        const QString copy = window.catalogue().openedFile();
        window.catalogue().close();
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const int damaged = sqlite3_exec(db, damage.constData(), nullptr, nullptr, nullptr);
        const QByteArray record = QByteArray("\"") + importRecordTable + '"';
        // The DELETE drops the record of a table that is gone, and the UPDATE copies the present
        // definition of those that remain. In the first case the DELETE does the work; in the
        // second no table is missing, and the UPDATE carries over the definition of Book without
        // its column.
        const QByteArray follow = "DELETE FROM " + record + " WHERE name NOT IN (SELECT name FROM sqlite_master); UPDATE " + record
            + " SET sql = (SELECT sql FROM sqlite_master m WHERE m.name = " + record + ".name)";
        const int recorded = sqlite3_exec(db, follow.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(damaged, SQLITE_OK);
        QCOMPARE(recorded, SQLITE_OK);
        window.catalogue().open();

        // The spy is made after the close() above, so it counts only what the search itself
        // causes. One signal means one reconnect: the query is tried a second time and then given
        // up.
        QSignalSpy reconnects(&window.catalogue(), &CatalogueConnection::closed);
        // True here means that the loading came to an end, not that the query succeeded; the
        // status text below tells of the failure.
        QVERIFY(loadList(window, query));
        QCOMPARE(reconnects.count(), 1);
        QVERIFY(window.catalogue().isOpen());
        QCOMPARE(window.statusText()->text(), QStringLiteral("Поиск не выполнен"));
        QVERIFY(!QApplication::overrideCursor());
        // The rows of the earlier, successful search must not stay under the message of a failed
        // one.
        QCOMPARE(window.ui()->bookListView->model()->rowCount(), 0);
        // The next search that the copy can answer works as ever.
        if (othersWork) {
            QVERIFY(loadList(window, Year2003));
            QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
        }
    }

    void aSearchDuringLoadingReplacesIt()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        // While the first list loads (its rows arriving), a panel hands over another query.
        window.runBookQuery(manyBooks());
        // A value above 0 shows that rows have begun to arrive, so the next query really
        // interrupts a loading. The macro runs the event loop while it waits.
        QTRY_VERIFY(window.progressBar()->value() > 0);
        QVERIFY(window.bookListController().isLoading());
        window.runBookQuery(Year2003);
        QVERIFY(waitForList(window));
        QCOMPARE(window.lastQuery(), Year2003);
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
        QList<qint64> shown = fixture.shownBookIds();
        // The list is in title order, so the ids are sorted to compare which books are shown and
        // not how they are placed.
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, (QList<qint64>{8, 9}));
        QVERIFY(!window.progressBar()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
    }

    void escapeStopsTheLoadingKeepingTheRowsShown()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        // Esc outside a loading does nothing to the list.
        QVERIFY(loadList(window, Year2003));
        // Were Esc to act on a finished list, the count would give way to the text about an
        // interrupted loading.
        QTest::keyClick(window.ui()->bookListView, Qt::Key_Escape);
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));

        // Pressed once the rows of a long list arrive, Esc stops it.
        const BookQuery many = manyBooks();
        const int total = int(many.hits().size());
        window.runBookQuery(many);
        QTRY_VERIFY(window.progressBar()->value() > 0);
        QVERIFY(window.bookListController().isLoading());
        QTest::keyClick(window.ui()->bookListView, Qt::Key_Escape);
        // Checked without running the event loop in between: the key press itself must end the
        // loading.
        QVERIFY(!window.bookListController().isLoading());
        // Nothing of the stopped search arrives after.
        const int stoppedAt = window.ui()->bookListView->model()->rowCount();
        // The wait runs the event loop, so rows still queued by the stopped search would be
        // delivered now and change the count.
        QTest::qWait(100);
        QCOMPARE(window.ui()->bookListView->model()->rowCount(), stoppedAt);
        const int shown = window.ui()->bookListView->model()->rowCount();
        // Both bounds matter: no rows would mean that Esc threw the loaded ones away, and all
        // 100,000 that it came too late.
        QVERIFY2(shown > 0 && shown < total, qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(total)));
        QCOMPARE(window.statusText()->text(), QStringLiteral("Загрузка прервана"));
        QVERIFY(!window.progressBar()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        // The rows read are sorted by title, the top one current.
        QCOMPARE(window.ui()->bookListView->currentIndex().row(), 0);
        QVERIFY(window.ui()->actionShowDocument->isEnabled());
        // The next search loads as ever.
        QVERIFY(loadList(window, Year2003));
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
    }

    void aSearchOpensACollapsedList()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        // The list is collapsed before the search, and the height is checked as well as the flag,
        // so that the rows really have room on the screen.
        window.ui()->listSplitter->setCollapsed(true);
        QVERIFY(loadList(window, AllBooks));
        QVERIFY(!window.ui()->listSplitter->isCollapsed());
        QVERIFY(window.ui()->bookListView->height() > 0);
    }

    void togglingAuthorsRecomposesLoadedRows()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        // A list of one book makes that book the current record without any selecting.
        QVERIFY(loadList(window, booksInOrder({17})));
        const BookRecord *record = window.ui()->bookListView->currentRecord();
        QVERIFY(record);
        QVERIFY(!record->fullAnn().contains(QStringLiteral("Петров")));
        window.ui()->actionShowAuthors->trigger();
        // The record is fetched again after the toggle, since composing the rows anew need not
        // leave the earlier pointer valid.
        record = window.ui()->bookListView->currentRecord();
        QVERIFY(record->fullAnn().startsWith(QStringLiteral("Петров") + QChar(0xA0) + QStringLiteral("П.П., Иванов")));
        // Annotations are shown at the start, so one trigger has to hide them.
        window.ui()->actionShowAnnotations->trigger();
        QVERIFY(!window.ui()->bookListView->showsAnnotations());
    }
};

FOLIO_TEST_MAIN(TestBookListLoading)
#include "tst_booklistloading.moc"
