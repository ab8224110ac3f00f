// What the user sets in one run comes back in the next: the three options,
// changed through the "&Настройки" menu; the widths set by dragging and
// collapsing the splitters; the chosen search type. The options come back
// working, not only ticked.

#include "ui_MainWindow.h"
#include "TestMain.h"
#include "DemoProgram.h"
#include "TestEnvironment.h"

#include "app/CollapsibleSplitter.h"
#include "booklist/BookListRoles.h"
#include "viewer/DocumentViewer.h"

#include <QSplitterHandle>
#include <QtTest>

using namespace Demo;

namespace {

// Drags a splitter's handle by `distance` pixels along the splitter.
void drag(CollapsibleSplitter *splitter, int distance)
{
    QSplitterHandle *handle = splitter->handle(1);
    // The handle moves along: each point is taken from where the mouse is on the splitter.
    const QPoint from = handle->mapTo(splitter, handle->rect().center());
    const QPoint by = splitter->orientation() == Qt::Horizontal ? QPoint(distance, 0) : QPoint(0, distance);
    const auto on = [&](QPoint point) { return handle->mapFrom(splitter, point); };
    QTest::mousePress(handle, Qt::LeftButton, {}, on(from));
    QTest::mouseMove(handle, on(from + by / 2));
    QTest::mouseMove(handle, on(from + by));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, on(from + by));
}

void clickHandle(CollapsibleSplitter *splitter)
{
    QTest::mouseClick(splitter->handle(1), Qt::LeftButton);
}

} // namespace

class TestRestart : public QObject
{
    Q_OBJECT

private slots:
    void settingsComeBack()
    {
        ScopedSettings settings;
        int searchWidth = 0;
        int listHeight = 0;
        {
            Start first;
            QVERIFY(first.shown);
            Ui::MainWindow &ui = first.ui();
            QVERIFY(clickMenuItem(first.window(), ui.menuSettings, ui.actionShowAnnotations));
            QVERIFY(clickMenuItem(first.window(), ui.menuSettings, ui.actionShowAuthors));
            QVERIFY(clickMenuItem(first.window(), ui.menuSettings, ui.actionAutoShow));
            QVERIFY(!ui.actionShowAnnotations->isChecked());
            QVERIFY(!ui.bookListView->showsAnnotations());
            QVERIFY(ui.actionShowAuthors->isChecked());
            QVERIFY(ui.actionAutoShow->isChecked());

            drag(ui.searchSplitter, 70);
            searchWidth = ui.searchPanelPlace->width();
            QCOMPARE(ui.searchSplitter->controlledSize(), searchWidth);
            QVERIFY2(qAbs(searchWidth - (216 + 70)) <= 2, qPrintable(QString::number(searchWidth)));
            drag(ui.listSplitter, -80);
            listHeight = ui.bookListView->height();
            QCOMPARE(ui.listSplitter->controlledSize(), listHeight);
            QVERIFY2(qAbs(listHeight - (276 - 80)) <= 2, qPrintable(QString::number(listHeight)));
            clickHandle(ui.listSplitter);
            QVERIFY(ui.listSplitter->isCollapsed());
            QCOMPARE(ui.bookListView->height(), 0);

            QVERIFY(chooseSearchType(first.window(), Years));
            QVERIFY(clickMenuItem(first.window(), ui.menuFile, ui.actionExit));
            QVERIFY(!first.window().isVisible());
        }

        Start second;
        QVERIFY(second.shown);
        Ui::MainWindow &ui = second.ui();
        QVERIFY(!ui.actionShowAnnotations->isChecked());
        QVERIFY(!ui.bookListView->showsAnnotations());
        QVERIFY(ui.actionShowAuthors->isChecked());
        QVERIFY(ui.actionAutoShow->isChecked());
        QCOMPARE(second.window().searchTypeSelector()->currentIndex(), int(Years));
        QWidget *years = second.window().searchPanel(Years);
        QVERIFY(years && years->isVisible());
        QVERIFY(!ui.searchSplitter->isCollapsed());
        QCOMPARE(ui.searchPanelPlace->width(), searchWidth);
        QVERIFY(ui.listSplitter->isCollapsed());
        QCOMPARE(ui.bookListView->height(), 0);
        QCOMPARE(ui.listSplitter->controlledSize(), listHeight);

        // A search opens the collapsed list at its stored height; entering
        // the list shows the current document by itself, and its annotation
        // begins with its authors.
        auto *list = years->findChild<QAbstractItemView *>();
        QVERIFY(tabTo(list));
        QTRY_VERIFY(statusCount(second.window()) > 0);
        QVERIFY(!ui.listSplitter->isCollapsed());
        QCOMPARE(ui.bookListView->height(), listHeight);
        QVERIFY(tabTo(ui.bookListView));
        const qint64 book = currentBook(second.window());
        QTRY_COMPARE(second.window().loadedFile(), PathSettings::current().pdfFolder + pdfFileOf(book));
        QVERIFY(second.window().viewer()->control()->isVisible());
        // Shown by itself, the document leaves the focus in the list.
        QVERIFY(documentOpened(second.window()));
        QCOMPARE(QApplication::focusWidget(), ui.bookListView);
        const QString authors = authorLine(book);
        QVERIFY(!authors.isEmpty());
        const QString annotation = ui.bookListView->currentIndex().data(BookListRoles::Annotation).toString();
        QVERIFY2(annotation.startsWith(authors + QLatin1Char('\r')), qPrintable(annotation));
    }

    // A list panel chosen in the run before comes back with its first row
    // highlighted over an empty book list; a click on that row searches it.
    void rememberedListSearchesTheClickedRow()
    {
        ScopedSettings settings;
        {
            Start first;
            QVERIFY(first.shown);
            QVERIFY(chooseSearchType(first.window(), Years));
            QVERIFY(clickMenuItem(first.window(), first.ui().menuFile, first.ui().actionExit));
        }

        Start second;
        QVERIFY(second.shown);
        QWidget *years = second.window().searchPanel(Years);
        QVERIFY(years && years->isVisible());
        auto *list = years->findChild<QAbstractItemView *>();
        const QModelIndex current = list->currentIndex();
        QVERIFY(current.isValid());
        QCOMPARE(statusCount(second.window()), 0);
        // Where a desktop's activation of the window puts the focus (the
        // offscreen platform leaves it elsewhere).
        list->setFocus(Qt::ActiveWindowFocusReason);
        QCOMPARE(statusCount(second.window()), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(current).center());
        QTRY_VERIFY(statusCount(second.window()) > 0);
        QCOMPARE(shownBooks(second.window()), booksOfListRow(Years, current.data().toString()));
    }

    // The search pane collapsed at the end (by Ctrl+F4) comes back collapsed,
    // and a click on its handle restores it at its width with its panel.
    void collapsedSearchPaneComesBack()
    {
        ScopedSettings settings;
        int searchWidth = 0;
        {
            Start first;
            QVERIFY(first.shown);
            Ui::MainWindow &ui = first.ui();
            QVERIFY(chooseSearchType(first.window(), Authors));
            drag(ui.searchSplitter, 50);
            searchWidth = ui.searchPanelPlace->width();
            clickHandle(ui.searchSplitter);
            QVERIFY(ui.searchSplitter->isCollapsed());
            QCOMPARE(ui.searchPanelPlace->width(), 0);
            QTest::keyClick(&first.window(), Qt::Key_F4, Qt::ControlModifier);
            QVERIFY(!first.window().isVisible());
        }

        Start second;
        QVERIFY(second.shown);
        Ui::MainWindow &ui = second.ui();
        QVERIFY(ui.searchSplitter->isCollapsed());
        QCOMPARE(ui.searchPanelPlace->width(), 0);
        QVERIFY(!ui.listSplitter->isCollapsed());
        QCOMPARE(ui.bookListView->height(), 276);
        clickHandle(ui.searchSplitter);
        QVERIFY(!ui.searchSplitter->isCollapsed());
        QCOMPARE(ui.searchPanelPlace->width(), searchWidth);
        QWidget *authors = second.window().searchPanel(Authors);
        QVERIFY(authors && authors->isVisible());
        QVERIFY(chooseSearchType(second.window(), Authors));
        QVERIFY(tabTo(authors->findChild<QAbstractItemView *>()));
        QTRY_VERIFY(statusCount(second.window()) > 0);
    }
};

FOLIO_TEST_MAIN(TestRestart)
#include "tst_restart.moc"
