/*
 * Gives each search a rising number and stores the newest in `m_wanted`, so that an earlier number
 * no longer matches after `begin` or `cancel`.
 */
#include "base/LatestSearchThread.h"

LatestSearchThread::LatestSearchThread(const QString &name)
{
    m_thread.setObjectName(name);
}

LatestSearchThread::~LatestSearchThread()
{
    cancel();
    m_thread.quit();
    m_thread.wait();
}

void LatestSearchThread::adopt(QObject *worker)
{
    worker->moveToThread(&m_thread);
    // The worker lives in the thread and is deleted as the thread finishes, which the destructor
    // waits for.
    QObject::connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_thread.start();
}

quint64 LatestSearchThread::begin()
{
    m_wanted->store(++m_search);
    m_running = true;
    return m_search;
}

void LatestSearchThread::cancel()
{
    // No search has this number.
    m_wanted->store(++m_search);
    m_running = false;
}
