/*
 * Starts a MainWindow on a copied catalogue and reads its book list back for tests. Both list
 * readers wait for loading to end, then walk the rows as the view shows them and map each one to
 * its row in bookModel(), because sorting and filtering make the two numberings differ.
 */
#include "MainWindowFixture.h"

#include "app/BookListController.h"
#include "booklist/BookListSortFilter.h"
#include "booklist/BookListView.h"
#include "base/PathSettings.h"
#include "ui_MainWindow.h"

#include <QFile>
#include <QtTest>

bool waitForList(MainWindow &window)
{
    return QTest::qWaitFor([&window] { return !window.bookListController().isLoading(); }, 30000);
}

bool loadList(MainWindow &window, const BookQuery &query)
{
    window.runBookQuery(query);
    return waitForList(window);
}

MainWindowFixture::MainWindowFixture(const QString &fixture)
{
    m_catalogue = m_dir.filePath(QStringLiteral("books.mdb"));
    QFile::copy(fixturePath(fixture), m_catalogue);
    // PathSettings::current() is shared, so it is reset before the paths are set, and both steps
    // come before the window is created.
    PathSettings::current().setDefaults();
    PathSettings::current().databaseFile = m_catalogue;
    PathSettings::current().pdfFolder = m_dir.path() + QStringLiteral("/PDF/");
    m_window = std::make_unique<MainWindow>();
    // The window reads the machine-wide values; none are stored, so the
    // paths above stay in force.
    if (!m_window->initialize())
        qWarning("the main window did not start");
    m_window->show();
}

MainWindowFixture::~MainWindowFixture()
{
    // The window goes while its paths are still set; left to the member destructors, it would
    // outlive the reset below.
    m_window.reset();
    PathSettings::current().setDefaults();
}

bool MainWindowFixture::selectBook(qint64 bookId)
{
    if (!waitForList(*m_window))
        return false;
    BookListView *view = m_window->ui()->bookListView;
    QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QModelIndex source = view->sortFilter()->mapToSource(index);
        if (view->bookModel()->record(source.row()).bookId == bookId) {
            view->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

// An empty result can also mean that loading timed out or that the view has no book model.
QList<qint64> MainWindowFixture::shownBookIds()
{
    QList<qint64> ids;
    if (!waitForList(*m_window))
        return ids;
    BookListView *view = m_window->ui()->bookListView;
    if (!view->bookModel())
        return ids;
    QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        ids.append(view->bookModel()->record(view->sortFilter()->mapToSource(model->index(row, 0)).row()).bookId);
    return ids;
}
