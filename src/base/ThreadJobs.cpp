/*
 * Tells wanted jobs from dropped ones by a generation number shared with every Job, and hands
 * results over through the finished signal.
 */
#include "base/ThreadJobs.h"

ThreadJobs::ThreadJobs(QObject *parent)
    : QObject(parent), m_current(std::make_shared<std::atomic<quint64>>(m_generation))
{
}

ThreadJobs::~ThreadJobs()
{
    drop();
    for (QThread *thread : std::as_const(m_threads))
        thread->wait();
    // Threads whose finished signal was not yet handled are still listed and are deleted here.
    qDeleteAll(m_threads);
}

void ThreadJobs::drop()
{
    // Jobs launched under generation 1 see 2 here and count as dropped; later ones start with 2.
    m_current->store(++m_generation);
}

bool ThreadJobs::isRunning() const
{
    for (const QThread *thread : m_threads)
        if (thread->isRunning())
            return true;
    // Can be false while a result still waits in the event queue.
    return false;
}

void ThreadJobs::launch(std::function<std::function<void()>(const Job &)> work, QThread::Priority priority)
{
    const Job job(m_current, m_generation);
    // Written by the job's thread, read here once it has finished.
    auto delivery = std::make_shared<std::function<void()>>();
    QThread *thread = QThread::create([work = std::move(work), job, delivery] { *delivery = work(job); });
    m_threads.append(thread);
    connect(thread, &QThread::finished, this, [this, thread, job, delivery] {
        m_threads.removeAll(thread);
        thread->deleteLater();
        if (!job.isDropped() && *delivery)
            (*delivery)();
    });
    thread->start(priority);
}
