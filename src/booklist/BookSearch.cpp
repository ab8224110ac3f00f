/*
 * Carries each search to a worker object and its results back, both ways by queued calls. The
 * number given to a search in start() travels with it: the worker compares it with the shared
 * wanted number to see whether to give up, and deliver() checks it again before a signal goes out.
 * Closing the connection and freeing old records use the same queue, so they take their turn
 * between searches.
 */
#include "booklist/BookSearch.h"

#include "booklist/BookComposer.h"
#include "booklist/BookLoader.h"
#include "catalogue/BookQueryRows.h"
#include "catalogue/CatalogueConnection.h"

#include <malloc.h>

// Lives on the search thread with its connection and composer; the thread
// runs one search after another in the order they were started.
class BookSearch::Worker : public QObject
{
public:
    Worker(BookSearch *owner, std::shared_ptr<const std::atomic<quint64>> wanted)
        : m_owner(owner), m_wanted(std::move(wanted)), m_connection(new CatalogueConnection(this)), m_composer(*m_connection)
    {
        // The same test serves the connection and the loader, so a replaced search stops inside a
        // statement as well as between parts.
        m_connection->setCancelCheck([this] { return isReplaced(); });
    }

    void run(quint64 search, const QString &copyFile, const BookQuery &query, bool showAuthors)
    {
        // Set before the first check, because isReplaced() compares the wanted number with this
        // one. A search overtaken while still queued returns without touching the catalogue.
        m_running = search;
        if (isReplaced())
            return;
        try {
            // The connection stays open from one search to the next and is opened anew only after
            // a close or for another copy.
            if (!m_connection->isOpen() || m_connection->openedFile() != copyFile)
                m_connection->openCopy(copyFile);
            BookQueryRows rows(*m_connection, query);
            const int count = rows.count();
            m_owner->deliver(search, [count](BookSearch *owner) { emit owner->opened(count); });
            BookLoader loader(m_composer);
            const auto take = [this, search](QList<BookRecord> batch, int rowsRead) {
                m_owner->deliver(search, [batch = std::move(batch), rowsRead](BookSearch *owner) {
                    emit owner->rowsRead(batch, rowsRead);
                });
                return !isReplaced();
            };
            if (loader.load(rows, showAuthors, take, [this] { return isReplaced(); }))
                m_owner->deliver(search, [count](BookSearch *owner) {
                    // Ended before the signal, so that a slot that starts the next search does not
                    // have that one ended here.
                    owner->m_searches.end();
                    emit owner->finished(count);
                });
        } catch (const CatalogueError &error) {
            // An interrupted statement is no failure: a newer search wanted the thread.
            if (!isReplaced())
                m_owner->deliver(search, [message = error.message()](BookSearch *owner) {
                    owner->m_searches.end();
                    emit owner->failed(message);
                });
        }
    }

    void closeCatalogue() { m_connection->close(); }

private:
    bool isReplaced() const { return m_wanted->load() != m_running; }

    BookSearch *m_owner;
    std::shared_ptr<const std::atomic<quint64>> m_wanted;
    quint64 m_running = 0;
    CatalogueConnection *m_connection;
    BookComposer m_composer;
};

BookSearch::BookSearch(QObject *parent)
    : QObject(parent), m_searches(QStringLiteral("BookSearch"))
{
    m_worker = new Worker(this, m_searches.wanted());
    m_searches.adopt(m_worker);
}

BookSearch::~BookSearch() = default;

// The number is checked when the queued call runs on this object's thread, not when it is posted,
// so results already waiting in the queue are dropped once their search is replaced.
template <class Deliver>
void BookSearch::deliver(quint64 search, Deliver deliver)
{
    QMetaObject::invokeMethod(
        this,
        [this, search, deliver = std::move(deliver)]() mutable {
            if (m_searches.isCurrent(search))
                deliver(this);
        },
        Qt::QueuedConnection);
}

void BookSearch::start(const QString &copyFile, const BookQuery &query, bool showAuthors)
{
    const quint64 search = m_searches.begin();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, search, copyFile, query, showAuthors] { worker->run(search, copyFile, query, showAuthors); },
        Qt::QueuedConnection);
}

void BookSearch::closeCatalogue()
{
    // Cancelling first lets the running search give up early; the close is queued behind it and
    // ahead of a later start().
    cancel();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->closeCatalogue(); }, Qt::QueuedConnection);
}

void BookSearch::release(QList<BookRecord> records)
{
    if (records.isEmpty())
        return;
    QMetaObject::invokeMethod(
        m_worker, [records = std::move(records)]() mutable {
            // Emptied here rather than with the lambda, so that the memory is already free when
            // the heap is trimmed.
            records = {};
            // The freed list's pages go back to the system: the next list
            // is laid out a little differently in this thread's heap, and
            // each reload would otherwise raise the peak by what no longer fits.
            malloc_trim(0);
        },
        Qt::QueuedConnection);
}

void BookSearch::cancel()
{
    m_searches.cancel();
}
