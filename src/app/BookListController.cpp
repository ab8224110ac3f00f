/*
 * Takes a query from the search to a sorted list, with m_loading, m_attached and m_loaded telling
 * how far it has come. start clears the old list through detach and hands the query to BookSearch,
 * whose signals lead from there: opened attaches the model, rowsRead fills m_arrived, and a timer
 * moves the rows into the model in portions. Loading ends in finished, in failed, by a newer start
 * or by the catalogue closing, and whichever it is takes back the one wait cursor that start has
 * set.
 */
#include "app/BookListController.h"

#include "app/CollapsibleSplitter.h"
#include "widgets/GeneralErrorReport.h"
#include "widgets/Announcer.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListView.h"
#include "booklist/BookSearch.h"
#include "booklist/DocumentNoun.h"
#include "booklist/EmptyListHint.h"
#include "booklist/MissingFileCheck.h"
#include "catalogue/CatalogueConnection.h"
#include "fulltext/FullTextResult.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>

namespace {

const QString SearchingText = QStringLiteral("Поиск…");
const QString LoadingText = QStringLiteral("Загрузка…");
const QString SearchFailedText = QStringLiteral("Поиск не выполнен");
const QString StoppedText = QStringLiteral("Загрузка прервана");
const QString NothingFoundText = QStringLiteral("Документы не найдены");

} // namespace

BookListController::BookListController(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_search(new BookSearch(this))
{
    connect(m_search, &BookSearch::opened, this, &BookListController::opened);
    connect(m_search, &BookSearch::rowsRead, this, [this](const QList<BookRecord> &rows) {
        m_arrived.append(rows);
        if (!m_appendTimer.isActive())
            m_appendTimer.start();
    });
    // The end of the search goes through the same timer as the rows, so rows still waiting in
    // m_arrived are appended before the list is finished. It also ends a search that brought no
    // rows.
    connect(m_search, &BookSearch::finished, this, [this] {
        m_searchFinished = true;
        if (!m_appendTimer.isActive())
            m_appendTimer.start();
    });
    // An interval of 0 fires on the next turn of the event loop; being single-shot, the timer has
    // to be started again for each further portion.
    m_appendTimer.setInterval(0);
    m_appendTimer.setSingleShot(true);
    connect(&m_appendTimer, &QTimer::timeout, this, &BookListController::appendArrived);
    connect(m_search, &BookSearch::failed, this, &BookListController::failed);

    // Esc while a list loads stops it; the rows shown so far stay.
    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), m_parts.view->window());
    m_stopShortcut->setContext(Qt::WindowShortcut);
    m_stopShortcut->setEnabled(false);
    connect(m_stopShortcut, &QShortcut::activated, this, &BookListController::stop);

    // Loading and sorting move the current row too; m_loaded is false during both, so those
    // changes are not passed on.
    connect(m_parts.view, &BookListView::currentRowChanged, this, [this] {
        if (m_loaded)
            emit currentBookChanged();
    });
    // Closing the connection closes the book list on it as well.
    connect(&m_parts.catalogue, &CatalogueConnection::closed, this, [this] {
        m_search->closeCatalogue();
        if (m_loading) {
            m_loading = false;
            m_stopShortcut->setEnabled(false);
            QApplication::restoreOverrideCursor();
        }
        detach();
    });
}

BookListController::~BookListController() = default;

void BookListController::run(const BookQuery &query)
{
    if (query == m_lastQuery)
        return;
    start(query, nullptr);
}

void BookListController::runRanked(const BookQuery &query, std::shared_ptr<FullTextResult> found)
{
    start(query, std::move(found));
}

void BookListController::refresh()
{
    // m_foundText is passed by value, so start receives its own reference to the hits before it
    // overwrites the member.
    if (!m_lastQuery.isNone())
        start(m_lastQuery, m_foundText);
}

void BookListController::start(const BookQuery &query, std::shared_ptr<FullTextResult> found)
{
    m_lastQuery = query;
    m_foundText = std::move(found);
    // Override cursors stack up. The search being replaced has set one already, and without this
    // step it would remain after the new list has loaded.
    if (m_loading)
        QApplication::restoreOverrideCursor();
    m_search->cancel();
    m_loaded = false;
    m_parts.hint->setText(QString());
    m_parts.missingFiles->clear();
    detach();
    // The lambda holds its own shared pointer, so the hits stay alive as long as the model can ask
    // for snippets, even after m_foundText changes.
    if (m_foundText)
        m_parts.books.setSnippetSource([found = m_foundText](qint64 bookId) { return found->snippet(bookId); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_parts.status->setText(SearchingText);
    // A closed catalogue is treated as a failed search: failed takes back the cursor just set and
    // asks for a reconnect.
    if (!m_parts.catalogue.isOpen()) {
        m_loading = true;
        failed();
        return;
    }
    m_loading = true;
    m_stopShortcut->setEnabled(true);
    m_search->start(m_parts.catalogue.openedFile(), query, m_parts.showAuthors->isChecked());
}

void BookListController::opened(int count)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so an empty result still gets a
    // maximum of 1.
    m_parts.progress->setRange(0, qMax(count, 1));
    m_parts.progress->setValue(0);
    m_parts.progress->show();
    m_parts.showDocument->setEnabled(count > 0);
    m_parts.newWindow->setEnabled(count > 0);
    m_parts.status->setText(LoadingText);
    if (m_parts.listSplitter->isCollapsed())
        m_parts.listSplitter->setCollapsed(false);
    // Room for every row at once: a long list grown batch by batch would
    // hold its old and its new room together at each step.
    m_parts.books.reserve(count);
    m_parts.view->setBookModel(&m_parts.books);
    m_attached = true;
}

// With 10,000 rows waiting, three turns append 4000, 4000 and 2000. The list is finished when
// nothing waits and the search has ended; if the search is still running, the next rowsRead starts
// the timer again.
void BookListController::appendArrived()
{
    if (!m_loading)
        return;
    if (m_arrived.size() <= RowsPerTurn) {
        m_parts.books.append(std::exchange(m_arrived, {}));
    } else {
        m_parts.books.append(m_arrived.first(RowsPerTurn));
        m_arrived.remove(0, RowsPerTurn);
    }
    m_parts.progress->setValue(m_parts.books.count());
    if (!m_arrived.isEmpty())
        m_appendTimer.start();
    else if (m_searchFinished)
        finished(false);
}

void BookListController::stop()
{
    if (!m_loading)
        return;
    // Rows that have arrived but are not yet in the model are dropped by finished, so the list
    // keeps what was appended up to now.
    m_search->cancel();
    if (!m_attached) {
        // Stopped before the first row: an empty list, as one that found nothing.
        m_parts.view->setBookModel(&m_parts.books);
        m_attached = true;
    }
    finished(true);
}

void BookListController::finished(bool stopped)
{
    m_loading = false;
    m_appendTimer.stop();
    m_arrived = {};
    m_searchFinished = false;
    m_stopShortcut->setEnabled(false);
    // A list that ended without failing clears the mark, so a later failure of the same query gets
    // its own reconnect.
    m_failedQuery = BookQuery();
    // Full-text hits keep the order in which they were read; sorting them by title would lose
    // their ranking.
    if (m_parts.books.hasSnippets())
        m_parts.view->showReadOrder();
    else
        m_parts.view->sortByTitle();
    m_parts.hint->setText(NothingFoundText);
    m_parts.missingFileCheck->start(m_parts.pdfFolder());
    m_parts.progress->setRange(0, 100);
    m_parts.progress->setValue(0);
    m_parts.progress->hide();
    QApplication::restoreOverrideCursor();
    const int count = m_parts.books.count();
    if (stopped)
        m_parts.status->setText(StoppedText);
    else
        m_parts.status->setText(count == 0 ? QString() : QString::number(count) + QLatin1Char(' ') + DocumentNoun(count));
    // The count reaches a screen reader while the keyboard stays in the search.
    Announcer::announce(m_parts.status);
    // Set after the sorting and before the signal, so listeners of loadingEnded already find a
    // list whose row changes are reported.
    m_loaded = true;
    emit loadingEnded();
}

void BookListController::failed()
{
    m_loading = false;
    m_stopShortcut->setEnabled(false);
    QApplication::restoreOverrideCursor();
    detach();
    const BookQuery query = m_lastQuery;
    // A query is retried once after a successful reconnect, and then left.
    if (m_failedQuery == query) {
        m_parts.status->setText(SearchFailedText);
        emit loadingEnded();
        return;
    }
    // Marked before reconnect is called: if a refresh run from inside it fails again, it ends in
    // the branch above instead of reconnecting without end.
    m_failedQuery = query;
    try {
        m_parts.reconnect();
    } catch (const std::exception &error) {
        m_parts.status->setText(SearchFailedText);
        emit loadingEnded();
        GeneralErrorReport::report(error);
    }
}

void BookListController::detach()
{
    m_loaded = false;
    m_attached = false;
    m_appendTimer.stop();
    m_arrived = {};
    m_searchFinished = false;
    // The view lets go of the model before its records are taken out, so it is not attached to
    // rows that vanish under it.
    m_parts.view->setBookModel(nullptr);
    m_search->release(m_parts.books.takeRecords());
}
