// The book list's controller on its own, without the main window: a search
// loads on the search thread and ends with the count; a search that fails
// has the catalogue reopened once and is tried again; the list shown is
// freed on the search thread before the next one is read.

#include "BookQueryText.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "BookListWindow.h"

#include "app/BookListController.h"
#include "app/CollapsibleSplitter.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListView.h"
#include "booklist/EmptyListHint.h"
#include "booklist/MissingFileCheck.h"
#include "catalogue/CatalogueConnection.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

class TestBookListController : public QObject
{
    Q_OBJECT

private slots:
    void loadsOnTheSearchThreadAndEndsWithTheCount()
    {
        BookListWindow list;
        list.showAuthors.setCheckable(true);
        list.showAuthors.setChecked(true);
        list.controller->run(BookQuery::year(2003));
        QVERIFY(list.controller->isLoading());
        QCOMPARE(list.status->text(), QStringLiteral("Поиск…"));
        QVERIFY(list.waitForList());
        QCOMPARE(list.status->text(), QStringLiteral("2 документа"));
        QCOMPARE(list.books.count(), 2);
        QVERIFY(list.showDocument.isEnabled());
        QVERIFY(!list.progress->isVisible());
        // Composed on the search thread, the authors included.
        for (int row = 0; row < list.books.count(); ++row)
            QVERIFY(!list.books.record(row).names.isEmpty());
        // An equal query runs nothing.
        list.status->setText(QStringLiteral("marker"));
        list.controller->run(BookQuery::year(2003));
        QVERIFY(!list.controller->isLoading());
        QCOMPARE(list.status->text(), QStringLiteral("marker"));
        QCOMPARE(list.reconnects, 0);
    }

    void aFailedSearchReopensTheCatalogueOnceAndRunsAgain()
    {
        BookListWindow list;
        list.catalogue.close(); // unreachable until the reconnect opens it
        list.controller->run(BookQuery::year(2003));
        QVERIFY(list.waitForList());
        QCOMPARE(list.reconnects, 1);
        QCOMPARE(list.status->text(), QStringLiteral("2 документа"));
        QCOMPARE(list.books.count(), 2);
    }

    // A reload of a long list must not hold two lists at once, nor stall
    // the window freeing the old one.
    void theListShownIsFreedOnTheSearchThreadBeforeTheNextIsRead()
    {
        BookListWindow list;
        list.controller->run(BookQuery::year(2003));
        QVERIFY(list.waitForList());
        // A row of the shown list that tells where and when its last copy goes.
        std::atomic<bool> freed = false;
        std::atomic<QThread *> freedOn = nullptr;
        BookRecord probe;
        probe.bookId = -1;
        probe.regNo = QVariant::fromValue(std::shared_ptr<int>(new int(0), [&](int *value) {
            freedOn = QThread::currentThread();
            freed = true;
            delete value;
        }));
        list.books.append({std::exchange(probe, {})});
        QVERIFY(!freed);
        int rowsBeforeFreed = 0;
        connect(&list.books, &QAbstractItemModel::rowsInserted, this, [&] {
            if (!freed)
                ++rowsBeforeFreed;
        });
        list.controller->refresh();
        QVERIFY(list.waitForList());
        QCOMPARE(list.books.count(), 2);
        QVERIFY(freed);
        QCOMPARE(rowsBeforeFreed, 0);
        QVERIFY(freedOn != QThread::currentThread());
    }
};

FOLIO_TEST_MAIN(TestBookListController)
#include "tst_booklistcontroller.moc"
