// The shown document's controller on its own, without the main window: the
// current row's file is loaded once, the page and print commands follow it,
// and a missing list or file shows nothing.

#include "BookListWindow.h"
#include "CountingBackend.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include "app/ShownDocumentController.h"
#include "base/PathSettings.h"
#include "catalogue/BookQuery.h"
#include "viewer/DocumentViewer.h"
#include "booklist/BookListSortFilter.h"

#include <QTemporaryDir>

namespace {

// The controller with the parts it needs and no main window. The order of the members is the order
// of need: the controller, declared last, is destroyed first, while the viewer, the print action
// and the list still exist, and loads outlives the viewer whose backends write to it.
struct Shown
{
    Shown()
    {
        PathSettings::current().pdfFolder = pdfFolder.path() + QLatin1Char('/');
        place->setLayout(new QVBoxLayout);
        list.window.layout()->addWidget(place);
        // Built without an owner, so its control has no parent until the controller places it; the
        // tests use that to tell whether a showing got that far.
        viewer = std::make_unique<DocumentViewer>(
            nullptr, QList<DocumentViewer::BackendFactory>{[this] { return std::make_unique<CountingBackend>(&loads); }});
        // The viewer is passed as a function to call, not as a pointer, and the print action as
        // the list of commands to switch with the document.
        controller = std::make_unique<ShownDocumentController>(
            ShownDocumentController::Parts{&list.window, place, list.view, list.books, *list.controller, list.missingFileCheck, {&print}, [this] { return viewer.get(); }});
    }

    bool selectBook(qint64 bookId)
    {
        QAbstractItemModel *model = list.view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // The view shows rows sorted and filtered, while the records are counted in source
            // order, so the index is mapped back before the record is read. A book filtered out of
            // the view is not found, and the result is false.
            if (list.books.record(list.view->sortFilter()->mapToSource(index).row()).bookId == bookId) {
                list.view->setCurrentIndex(index);
                return true;
            }
        }
        return false;
    }

    BookListWindow list;
    QTemporaryDir pdfFolder;
    QWidget *place = new QWidget(&list.window);
    QAction print{nullptr};
    QStringList loads;
    std::unique_ptr<DocumentViewer> viewer;
    std::unique_ptr<ShownDocumentController> controller;
};

} // namespace

class TestShownDocumentController : public QObject
{
    Q_OBJECT

private slots:
    void showsTheCurrentRowsFileOnce()
    {
        Shown s;
        s.list.controller->run(BookQuery::allBooks());
        QVERIFY(s.list.waitForList());
        const QString file = s.pdfFolder.path() + QStringLiteral("/123.pdf");
        writePdf(file);
        QVERIFY(s.selectBook(5)); // blank PDFName: its RegNo names the file
        s.controller->show();
        QCOMPARE(s.controller->loadedFile(), file);
        QVERIFY(QTest::qWaitFor([&s] { return !s.viewer->isOpening(); }, 10000));
        QVERIFY(s.controller->isShown());
        QVERIFY(s.print.isEnabled());
        QCOMPARE(s.viewer->control()->parentWidget(), s.place);
        s.controller->show();
        // The second show() finds its file already loaded, so the list keeps a single entry.
        QCOMPARE(s.loads, QStringList{file});
    }

    void showsNothingWithoutAListOrABaseName()
    {
        Shown s;
        // Without a list the call must return before it places the viewer.
        s.controller->show(); // no list attached yet
        QVERIFY(!s.viewer->control()->parentWidget());
        s.list.controller->run(BookQuery::allBooks());
        QVERIFY(s.list.waitForList());
        QVERIFY(s.selectBook(4)); // blank RegNo and PDFName: no file to name
        s.print.setEnabled(false);
        s.controller->show();
        QVERIFY(s.controller->loadedFile().isEmpty());
        QVERIFY(!s.controller->isShown());
        QVERIFY(s.loads.isEmpty());
    }
};

FOLIO_TEST_MAIN(TestShownDocumentController)
#include "tst_showndocumentcontroller.moc"
