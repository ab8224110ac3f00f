// What the window says while it has nothing to show: on a first start the
// empty search pane and the empty list tell the user to choose a search
// type; a search that finds nothing, or a filter that leaves nothing, says
// «Документы не найдены»; a list with rows says nothing.

#include "MainWindowFixture.h"
#include "BookQueryText.h"

#include "booklist/BookListModel.h"
#include "booklist/BookListSortFilter.h"
#include "booklist/BookListView.h"
#include "booklist/EmptyListHint.h"
#include "ui_MainWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include "TestMain.h"

namespace {
const QString ChooseText = QStringLiteral("Выберите тип поиска в поле «Тип поиска» на панели инструментов");
const QString NothingText = QStringLiteral("Документы не найдены");
} // namespace

class TestEmptyStates : public QObject
{
    Q_OBJECT

private slots:
    void firstStartSaysWhatToDo();
    void emptyResultSaysNothingFound();
};

void TestEmptyStates::firstStartSaysWhatToDo()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first start itself stays as it was: no search type, no panel.
    QCOMPARE(window.searchTypeSelector()->currentIndex(), -1);
    QLabel *paneHint = window.ui()->searchHintLabel;
    QVERIFY(paneHint->isVisible());
    QCOMPARE(paneHint->text(), ChooseText);
    QCOMPARE(paneHint->parentWidget(), window.ui()->searchPanelPlace);
    auto *listHint = window.ui()->bookListView->viewport()->findChild<QLabel *>(QStringLiteral("emptyListHint"));
    QVERIFY(listHint);
    QVERIFY(listHint->isVisible());
    QCOMPARE(listHint->text(), ChooseText);
    QVERIFY(listHint->width() > listHint->fontMetrics().horizontalAdvance(ChooseText) / 2);

    // A chosen type shows its panel: both hints go, and nothing has been searched yet.
    window.searchTypeSelector()->setCurrentIndex(5);
    QVERIFY(window.searchPanel(5)->isVisible());
    QVERIFY(!paneHint->isVisible());
    QVERIFY(!listHint->isVisible());
    QVERIFY(window.lastQuery().isNone());
}

void TestEmptyStates::emptyResultSaysNothingFound()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *listHint = window.ui()->bookListView->viewport()->findChild<QLabel *>(QStringLiteral("emptyListHint"));
    QVERIFY(listHint);
    window.searchTypeSelector()->setCurrentIndex(5);

    QVERIFY(loadList(window, booksInOrder({})));
    QCOMPARE(window.bookList().count(), 0);
    QVERIFY(listHint->isVisible());
    QCOMPARE(listHint->text(), NothingText);

    QVERIFY(loadList(window, BookQuery::year(2003)));
    QVERIFY(window.bookList().count() > 0);
    QVERIFY(!listHint->isVisible());

    // A filter that keeps nothing empties the shown list: the same words.
    BookListSortFilter *filter = window.ui()->bookListView->sortFilter();
    filter->setKeptValues(BookListModel::YearColumn, {QStringLiteral("1800")});
    QCOMPARE(filter->rowCount(), 0);
    QVERIFY(listHint->isVisible());
    QCOMPARE(listHint->text(), NothingText);
    filter->clearFilter(BookListModel::YearColumn);
    QVERIFY(!listHint->isVisible());
}

FOLIO_TEST_MAIN(TestEmptyStates)
#include "tst_emptystates.moc"
