#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// A worker object on a thread of its own, for searches of which only the
// latest started counts. Each start is numbered; the worker asks, through
// wanted(), whether its number is still the one wanted, and the owner asks
// isCurrent() before handing a result on. The destructor drops the search
// under way and waits for the thread, which deletes the worker.
class LatestSearchThread
{
public:
    explicit LatestSearchThread(const QString &name);
    ~LatestSearchThread();
    LatestSearchThread(const LatestSearchThread &) = delete;
    LatestSearchThread &operator=(const LatestSearchThread &) = delete;

    // Moves the worker onto the thread and starts it.
    void adopt(QObject *worker);

    // The number of a new search, which supersedes every earlier one.
    quint64 begin();
    // No search is wanted any more: the worker stops at its next check.
    void cancel();
    // The search has handed back its end.
    void end() { m_running = false; }

    bool isRunning() const { return m_running; }
    bool isCurrent(quint64 search) const { return m_running && search == m_search; }
    // The number of the search the worker should still run.
    std::shared_ptr<const std::atomic<quint64>> wanted() const { return m_wanted; }

private:
    QThread m_thread;
    std::shared_ptr<std::atomic<quint64>> m_wanted = std::make_shared<std::atomic<quint64>>(0);
    quint64 m_search = 0;
    bool m_running = false;
};
