#pragma once

#include "base/LatestSearchThread.h"
#include "booklist/BookRecord.h"
#include "catalogue/BookQuery.h"

#include <QList>
#include <QObject>

// Runs the book list's searches on a thread of its own, with a read-only
// connection of its own to the catalogue's copy: the query, the rows read
// and composed (authors and institutions included when asked), handed back
// in batches by queued signals, so that the window never waits for the
// catalogue. A new search, or cancel(), stops the running one at once: no
// signal of it arrives after, and its statement is interrupted.
class BookSearch : public QObject
{
    Q_OBJECT

public:
    // A batch is handed over after about this much work, and grows with the
    // rows handed over (a quarter of them at least), so that a long list is
    // merged into the shown order a few times, not once per batch.
    static constexpr int BatchIntervalMs = 30;

    explicit BookSearch(QObject *parent = nullptr);
    // Cancels the running search and ends the thread.
    ~BookSearch() override;

    // Searches the copy `copyFile` (CatalogueConnection::openedFile()).
    void start(const QString &copyFile, const BookQuery &query, bool showAuthors);
    void cancel();
    // Cancels and closes the search's own connection: the catalogue's copy
    // may be replaced (a reconnect), and the next search opens it anew.
    void closeCatalogue();
    bool isRunning() const { return m_searches.isRunning(); }
    // Frees records on the search thread: a long list takes a while.
    void release(QList<BookRecord> records);

signals:
    // The query has run: `count` rows follow.
    void opened(int count);
    // The next rows in the query's order; `rowsRead` counts every row so far.
    void rowsRead(const QList<BookRecord> &rows, int rowsRead);
    void finished(int count);
    // The query or the composition failed: the catalogue's message.
    void failed(const QString &message);

private:
    class Worker;

    // Delivers on this object's thread, unless the search has been replaced.
    template <class Deliver>
    void deliver(quint64 search, Deliver deliver);

    Worker *m_worker;
    LatestSearchThread m_searches;
};
