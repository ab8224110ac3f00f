#pragma once

#include "catalogue/BookQuery.h"

#include "booklist/BookRecord.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class BookListModel;
class BookListView;
class BookSearch;
class CatalogueConnection;
class CollapsibleSplitter;
class EmptyListHint;
class FullTextResult;
class MissingFileCheck;
class QAction;
class QLabel;
class QProgressBar;
class QShortcut;

// The book list: runs a search on the search thread (BookSearch), shows its
// rows as they arrive, reports the search and the loading in the status bar
// with its progress, and ends with the count of documents found. A search
// replaces the one still loading at once; Esc stops a loading list, keeping
// the rows shown. A failed search has the catalogue reopened once, through
// `reconnect`, and is tried again by the refresh that follows; failing
// again, it is left.
class BookListController : public QObject
{
    Q_OBJECT

public:
    // At most this many arrived rows are appended in one turn of the event loop.
    static constexpr int RowsPerTurn = 4000;

    // What the list works with; the window owns them.
    struct Parts
    {
        CatalogueConnection &catalogue;
        BookListModel &books;
        BookListView *view;
        QLabel *status;       // status panel 0
        QLabel *missingFiles; // status panel 2
        QProgressBar *progress;
        QAction *showDocument; // enabled with a list that has rows
        QAction *newWindow;
        QAction *showAuthors; // read at each search
        CollapsibleSplitter *listSplitter;
        EmptyListHint *hint;
        MissingFileCheck *missingFileCheck;
        std::function<QString()> pdfFolder;
        std::function<void()> reconnect; // throws when the catalogue cannot be opened
    };

    explicit BookListController(Parts parts, QObject *parent = nullptr);
    ~BookListController() override;

    // Runs a query; one equal to the last one is ignored.
    void run(const BookQuery &query);
    // Runs a query of full-text hits, always: the rows show what `found` found.
    void runRanked(const BookQuery &query, std::shared_ptr<FullTextResult> found);
    // Runs the last query again although it has not changed; none before the first.
    void refresh();
    // Stops a loading list; the rows shown so far stay.
    void stop();

    const BookQuery &lastQuery() const { return m_lastQuery; }
    // What the full-text search of the list shown found; null for other searches.
    const std::shared_ptr<FullTextResult> &foundText() const { return m_foundText; }
    // A list is attached to the grid (loading or loaded).
    bool isAttached() const { return m_attached; }
    bool isLoading() const { return m_loading; }

signals:
    // The list has loaded (or was stopped, or failed): the status bar tells.
    void loadingEnded();
    // The current row changed in a loaded list.
    void currentBookChanged();

private:
    void start(const BookQuery &query, std::shared_ptr<FullTextResult> found);
    void opened(int count);
    void finished(bool stopped);
    void failed();
    void detach();

    void appendArrived(); // some of the rows arrived, as many as one turn of the event loop takes

    Parts m_parts;
    // Rows arrived from the search thread, appended a part per turn of the
    // event loop so that input and painting go on between the parts.
    QList<BookRecord> m_arrived;
    bool m_searchFinished = false;
    QTimer m_appendTimer;
    BookSearch *m_search;
    QShortcut *m_stopShortcut;
    BookQuery m_lastQuery;
    BookQuery m_failedQuery; // failed once and retried after a reconnect
    std::shared_ptr<FullTextResult> m_foundText;
    bool m_attached = false;
    bool m_loading = false;
    bool m_loaded = false; // the rows follow the user: a row change is the user's
};
