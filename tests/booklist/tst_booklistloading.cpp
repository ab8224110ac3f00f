#include "booklist/BookListView.h"
#include "BookQueryText.h"
#include "TestMain.h"
#include "app/MainWindow.h"
#include "base/PrivateMessages.h"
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
        window.runBookQuery(booksInOrder(descending));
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
        QCOMPARE(grid->currentSourceRow() >= 0, true);
        QCOMPARE(grid->currentRecord()->title2, titles.first());
        QCOMPARE(window.lastQuery(), booksInOrder(descending));
    }

    void anEqualTextChangesNothing()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        window.runBookQuery(Year2003);
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
        window.statusText()->setText(QStringLiteral("marker"));
        window.runBookQuery(Year2003);
        QCOMPARE(window.statusText()->text(), QStringLiteral("marker"));
        QCOMPARE(fixture.shownBookIds().size(), 2);
        // The refresh message runs the same text again all the same.
        PrivateMessages::send(&window, PrivateMessages::Refresh);
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
        QCOMPARE(window.lastQuery(), Year2003);
    }

    void anEmptyResult()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        window.runBookQuery(AllBooks);
        window.runBookQuery(BookQuery::year(1800));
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
        window.runBookQuery(AllBooks);
        // The catalogue's copy changed while closed, and the import's record
        // of it too, so that it opens all the same.
        const QString copy = window.catalogue().openedFile();
        window.catalogue().close();
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const int damaged = sqlite3_exec(db, damage.constData(), nullptr, nullptr, nullptr);
        const QByteArray record = QByteArray("\"") + importRecordTable + '"';
        const QByteArray follow = "DELETE FROM " + record + " WHERE name NOT IN (SELECT name FROM sqlite_master); UPDATE " + record
                                  + " SET sql = (SELECT sql FROM sqlite_master m WHERE m.name = " + record + ".name)";
        const int recorded = sqlite3_exec(db, follow.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(damaged, SQLITE_OK);
        QCOMPARE(recorded, SQLITE_OK);
        window.catalogue().open();

        QSignalSpy reconnects(&window.catalogue(), &CatalogueConnection::closed);
        window.runBookQuery(query);
        QCOMPARE(reconnects.count(), 1);
        QVERIFY(window.catalogue().isOpen());
        QCOMPARE(window.statusText()->text(), QStringLiteral("Поиск не выполнен"));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(window.ui()->bookListView->model()->rowCount(), 0);
        // The next search that the copy can answer works as ever.
        if (othersWork) {
            window.runBookQuery(Year2003);
            QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
        }
    }

    void aSearchDuringLoadingReplacesIt()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        // While the first list loads, a panel hands over another text.
        bool replaced = false;
        QMetaObject::Connection hook = connect(window.progressBar(), &QProgressBar::valueChanged, &window, [&](int value) {
            if (value > 0 && !replaced) {
                replaced = true;
                QTimer::singleShot(0, &window, [&] { window.runBookQuery(Year2003); });
            }
        });
        window.runBookQuery(AllBooks);
        disconnect(hook);
        QVERIFY(replaced);
        QCOMPARE(window.lastQuery(), Year2003);
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
        QList<qint64> shown = fixture.shownBookIds();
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
        window.runBookQuery(Year2003);
        QTest::keyClick(window.ui()->bookListView, Qt::Key_Escape);
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));

        // Pressed when the loading of a long list serves the queue for the first time, Esc stops it.
        // Every book many times over.
        QList<qint64> ids;
        for (int round = 0; round < 4000; ++round)
            for (qint64 id = 1; id <= 25; ++id)
                ids.append(id);
        const BookQuery manyBooks = booksInOrder(ids);
        const int total = int(ids.size());
        bool pressed = false;
        QMetaObject::Connection hook = connect(window.progressBar(), &QProgressBar::valueChanged, &window, [&](int value) {
            if (value > 0 && !pressed) {
                pressed = true;
                QTimer::singleShot(0, &window, [&] { QTest::keyClick(window.ui()->bookListView, Qt::Key_Escape); });
            }
        });
        window.runBookQuery(manyBooks);
        disconnect(hook);
        QVERIFY(pressed);
        const int shown = window.ui()->bookListView->model()->rowCount();
        QVERIFY2(shown > 0 && shown < total, qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(total)));
        QCOMPARE(window.statusText()->text(), QStringLiteral("Загрузка прервана"));
        QVERIFY(!window.progressBar()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        // The rows read are sorted by title, the top one current.
        QCOMPARE(window.ui()->bookListView->currentIndex().row(), 0);
        QVERIFY(window.ui()->actionShowDocument->isEnabled());
        // The next search loads as ever.
        window.runBookQuery(Year2003);
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
    }

    void aSearchOpensACollapsedList()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        window.ui()->listSplitter->setCollapsed(true);
        window.runBookQuery(AllBooks);
        QVERIFY(!window.ui()->listSplitter->isCollapsed());
        QVERIFY(window.ui()->bookListView->height() > 0);
    }

    void togglingAuthorsRecomposesLoadedRows()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        window.runBookQuery(booksInOrder({17}));
        const BookRecord *record = window.ui()->bookListView->currentRecord();
        QVERIFY(record);
        QVERIFY(!record->fullAnn().contains(QStringLiteral("Петров")));
        window.ui()->actionShowAuthors->trigger();
        record = window.ui()->bookListView->currentRecord();
        QVERIFY(record->fullAnn().startsWith(QStringLiteral("Петров") + QChar(0xA0) + QStringLiteral("П.П., Иванов")));
        window.ui()->actionShowAnnotations->trigger();
        QVERIFY(!window.ui()->bookListView->showsAnnotations());
    }
};

FOLIO_TEST_MAIN(TestBookListLoading)
#include "tst_booklistloading.moc"
