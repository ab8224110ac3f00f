#pragma once

#include "base/LatestSearchThread.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextQuery.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

// Runs full-text searches on a thread of its own, with a read-only
// connection of its own to the index file, so that the window never waits
// for the index: a cold disk or a large index takes its time there. The
// hits are handed back by a queued signal. A newer search supersedes the
// older ones: only the last one started is ever handed back, and one still
// waiting for the thread does not run at all.
class FullTextSearch : public QObject
{
    Q_OBJECT

public:
    // Where to search: the index file as FullTextCatalogue has opened it.
    // `opening` tells one opening of the file from the next (a damaged own
    // index is removed and made anew under the same name).
    struct Target
    {
        QString file; // empty when no index is open: nothing is found
        FullTextIndex::Access access = FullTextIndex::Access::ReadOnly;
        quint64 opening = 0;
    };

    explicit FullTextSearch(QObject *parent = nullptr);
    // Drops the running search and waits for it to end.
    ~FullTextSearch() override;

    void start(const Target &target, const FullTextQuery &query);
    // The running search is dropped: nothing of it is handed back.
    void cancel();
    bool isRunning() const { return m_searches.isRunning(); }

    // Runs on the search thread before each search: lets a test hold a search.
    void setBeforeSearch(std::function<void(const FullTextQuery &)> beforeSearch);

signals:
    // The documents found, best first, for the last search started.
    void found(const FullTextQuery &query, const QList<FullTextHit> &hits);
    // The index could not be opened or searched: the index's message.
    void failed(const QString &message);

private:
    class Worker;

    Worker *m_worker;
    LatestSearchThread m_searches;
};
