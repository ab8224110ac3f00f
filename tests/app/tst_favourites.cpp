// Favourites: a star before every title, set and taken away by a click on
// it or by Ctrl+D; «Избранное», the last search type, lists the starred
// documents and follows the stars; kept per user by registration number, so
// that they survive a restart and a new edition of the catalogue.

#include "MainWindowFixture.h"
#include "BookQueryText.h"

#include "base/Favourites.h"
#include "base/SettingsStore.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListSortFilter.h"
#include "booklist/BookListView.h"
#include "booklist/FavouriteMarks.h"
#include "app/CatalogueMenu.h"
#include "ui_MainWindow.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QTest>
#include "TestMain.h"

#include <algorithm>

namespace {

const BookQuery AllBooks = BookQuery::allBooks();
constexpr int FavouritesType = 7;

// The book list's documents, in Book_ID order.
QList<qint64> listed(MainWindow &window)
{
    QList<qint64> ids;
    if (!waitForList(window))
        return ids;
    for (int row = 0; row < window.bookList().count(); ++row)
        ids.append(window.bookList().record(row).bookId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The grid's index of a document's title.
QModelIndex titleOf(MainWindow &window, qint64 bookId)
{
    BookListView *grid = window.ui()->bookListView;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex index = grid->model()->index(row, BookListModel::TitleColumn);
        if (window.bookList().record(grid->sortFilter()->mapToSource(index).row()).bookId == bookId)
            return index;
    }
    return {};
}

const BookRecord &recordOf(MainWindow &window, qint64 bookId)
{
    BookListView *grid = window.ui()->bookListView;
    return window.bookList().record(grid->sortFilter()->mapToSource(titleOf(window, bookId)).row());
}

} // namespace

class TestFavourites : public QObject
{
    Q_OBJECT

private slots:
    void starsAreSetByClickAndCommand();
    void favouritesSearchTypeListsThem();
    void keptAcrossRestartAndNewEdition();
};

void TestFavourites::starsAreSetByClickAndCommand()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(loadList(window, AllBooks));
    BookListView *grid = window.ui()->bookListView;
    QAction *command = window.ui()->actionFavourite;
    QCOMPARE(command->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));

    // Every document with a registration number shows a star, none filled yet.
    for (int row = 0; row < window.bookList().count(); ++row) {
        const BookRecord &record = window.bookList().record(row);
        const QModelIndex title = window.bookList().index(row, BookListModel::TitleColumn);
        QCOMPARE(title.data(Qt::DecorationRole).value<QIcon>().isNull(), record.bookId == 4); // blank number
        QVERIFY(!window.favouriteMarks().isFavourite(record));
    }

    // A click on the star of book 3 stars it, and makes its row current.
    const QModelIndex third = titleOf(window, 3);
    grid->scrollTo(third);
    const QRect cell = grid->visualRect(third);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(9, 9));
    QVERIFY(window.favouriteMarks().isFavourite(recordOf(window, 3)));
    QCOMPARE(window.favourites().regNos(), QStringList{QStringLiteral("98/12")});
    // A screen reader hears the star in words, in the table it is shown:
    // the columns with their headers, and no column of bare numbers.
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(grid)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), BookListModel::ColumnCount);
    for (int column = 0; column < table->columnCount(); ++column)
        QVERIFY(!grid->model()->headerData(column, Qt::Horizontal).toString().isEmpty());
    const int row = third.row();
    QAccessibleInterface *starred = table->cellAt(row, BookListModel::TitleColumn);
    QCOMPARE(starred->text(QAccessible::Name), third.data().toString() + QStringLiteral(", в избранном"));
    const int other = row == 0 ? 1 : 0;
    QVERIFY(!table->cellAt(other, BookListModel::TitleColumn)->text(QAccessible::Name).contains(QStringLiteral("избранном")));
    QCOMPARE(grid->currentRecord()->bookId, 3);
    QVERIFY(command->isEnabled());
    QVERIFY(command->isChecked());
    // A click on the title's text elsewhere stars nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(cell.width() / 2, 9));
    QCOMPARE(window.favourites().regNos(), QStringList{QStringLiteral("98/12")});

    // Ctrl+D on another row stars it; again takes the star away.
    grid->setCurrentIndex(titleOf(window, 5));
    QVERIFY(!command->isChecked());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(window.favourites().regNos(), (QStringList{QStringLiteral("98/12"), QStringLiteral("123")}));
    QVERIFY(command->isChecked());
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(window.favourites().regNos(), QStringList{QStringLiteral("98/12")});

    // A document without a registration number cannot be starred.
    grid->setCurrentIndex(titleOf(window, 4));
    QVERIFY(!command->isEnabled());
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(window.favourites().regNos(), QStringList{QStringLiteral("98/12")});
}

void TestFavourites::favouritesSearchTypeListsThem()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    QComboBox *selector = window.searchTypeSelector();
    QCOMPARE(selector->itemText(FavouritesType), QStringLiteral("Избранное"));
    QVERIFY(!selector->itemIcon(FavouritesType).isNull());

    // None starred: the panel says how to star one, the list is empty.
    selector->setCurrentIndex(FavouritesType);
    QWidget *panel = window.searchPanel(FavouritesType);
    QVERIFY(panel && panel->isVisible());
    auto *note = panel->findChild<QLabel *>(QStringLiteral("favouritesLabel"));
    QVERIFY(note->text().contains(QStringLiteral("Ctrl+D")));
    QCOMPARE(window.bookList().count(), 0);

    window.favourites().setFavourite(QStringLiteral("96/123"), true);
    window.favourites().setFavourite(QStringLiteral("МУ 3.1.1.2232-07"), true);
    window.favourites().setFavourite(QStringLiteral("2001/3"), true);
    // The shown list follows every star.
    QCOMPARE(listed(window), (QList<qint64>{1, 7, 17}));
    window.favourites().setFavourite(QStringLiteral("96/123"), false);
    QCOMPARE(listed(window), (QList<qint64>{7, 17}));

    // Hidden, it follows nothing; shown again, it lists the stars of now.
    selector->setCurrentIndex(0);
    QVERIFY(loadList(window, AllBooks));
    window.favourites().setFavourite(QStringLiteral("97/45"), true);
    QCOMPARE(window.bookList().count(), 25);
    selector->setCurrentIndex(FavouritesType);
    QCOMPARE(listed(window), (QList<qint64>{2, 7, 17}));
    QVERIFY(window.favouriteMarks().isFavourite(recordOf(window, 2)));
}

void TestFavourites::keptAcrossRestartAndNewEdition()
{
    MainWindowFixture fixture;
    {
        MainWindow &window = fixture.window();
        QVERIFY(loadList(window, AllBooks));
        window.favouriteMarks().toggle(recordOf(window, 7));
        window.favouriteMarks().toggle(recordOf(window, 11));
        window.close();
    }
    // Kept by registration number, for this user.
    QCOMPARE(SettingsStore::stored(Settings::Favourites),
             std::optional<QStringList>(QStringList{QStringLiteral("МУ 3.1.1.2232-07"), QStringLiteral("95/18")}));

    MainWindow again;
    QVERIFY(again.initialize());
    again.show();
    QCOMPARE(again.favourites().regNos(), (QStringList{QStringLiteral("МУ 3.1.1.2232-07"), QStringLiteral("95/18")}));
    again.searchTypeSelector()->setCurrentIndex(FavouritesType);
    QCOMPARE(listed(again), (QList<qint64>{7, 11}));

    // A new edition of the catalogue, its names in other letter case: the
    // same registration numbers keep their stars.
    const QString edition = fixture.folder() + QStringLiteral("/edition/books.mdb");
    QVERIFY(QDir().mkpath(fixture.folder() + QStringLiteral("/edition")));
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-case.mdb")), edition));
    QVERIFY(again.catalogueMenu().openCatalogue(edition));
    QCOMPARE(again.catalogue().databaseFile(), QDir::toNativeSeparators(edition));
    QCOMPARE(listed(again), (QList<qint64>{7, 11}));
    again.close();
}

FOLIO_TEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
