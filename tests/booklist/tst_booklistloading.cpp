#include "booklist/BookListView.h"
#include "TestMain.h"
#include "app/MainWindow.h"
#include "base/PrivateMessages.h"
#include "ui_MainWindow.h"

#include "MainWindowFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

namespace {
const QString AllBooks = QStringLiteral("SELECT b.* FROM Book b");
const QString Year2003 = QStringLiteral("SELECT b.* FROM Book b WHERE b.Year=2003");
} // namespace

// The book list of the main window: what runBookQuery does with the texts
// that the search panels hand over.
class TestBookListLoading : public QObject
{
    Q_OBJECT

private slots:
    void loadsCountsAndSortsByTitle()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        // Whatever order the statement returns, the list is sorted by title.
        window.runBookQuery(QStringLiteral("SELECT b.* FROM Book b ORDER BY b.Book_ID DESC"));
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
        QCOMPARE(window.lastSql(), QStringLiteral("SELECT b.* FROM Book b ORDER BY b.Book_ID DESC"));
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
        QCOMPARE(window.lastSql(), Year2003);
    }

    void anEmptyResult()
    {
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        window.runBookQuery(AllBooks);
        window.runBookQuery(QStringLiteral("SELECT b.* FROM Book b WHERE b.Year=1800"));
        QVERIFY(window.statusText()->text().isEmpty());
        QVERIFY(!window.ui()->actionShowDocument->isEnabled());
        QVERIFY(!window.ui()->actionNewWindow->isEnabled());
        QVERIFY(!window.progressBar()->isVisible());
        QCOMPARE(window.ui()->bookListView->model()->rowCount(), 0);
    }

    void aFailingTextIsRetriedOnceAndLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("broken statement") << QStringLiteral("SELECT b.* FROM Nowhere b");
        QTest::newRow("not the columns of Book") << QStringLiteral("SELECT a.* FROM Author a");
    }

    void aFailingTextIsRetriedOnceAndLeft()
    {
        QFETCH(QString, text);
        MainWindowFixture fixture;
        MainWindow &window = fixture.window();
        window.runBookQuery(AllBooks);
        QSignalSpy reconnects(&window.catalogue(), &CatalogueConnection::closed);
        window.runBookQuery(text);
        QCOMPARE(reconnects.count(), 1);
        QVERIFY(window.catalogue().isOpen());
        QCOMPARE(window.statusText()->text(), QStringLiteral("Поиск не выполнен"));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(window.ui()->bookListView->model()->rowCount(), 0);
        // The next good search works as ever.
        window.runBookQuery(Year2003);
        QCOMPARE(window.statusText()->text(), QStringLiteral("2 документа"));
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
        QCOMPARE(window.lastSql(), Year2003);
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
        const QString manyBooks = QStringLiteral("SELECT b.* FROM Book b, Book c, Book d, Rubrica r");
        const int total = int(window.catalogue().query(QStringLiteral("SELECT count(*) FROM Book b, Book c, Book d, Rubrica r"))
                                  .rows.at(0).at(0).toLongLong());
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
        window.runBookQuery(QStringLiteral("SELECT b.* FROM Book b WHERE b.Book_ID=17"));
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
