#pragma once

#include <QList>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// Work that one owner runs on threads of their own: each job's result is
// handed to `done` on the owner's thread, unless the owner has dropped its
// jobs since. The destructor drops the jobs and waits for them.
//
//   m_jobs.start([file](const ThreadJobs::Job &job) { return read(file, job); },
//                [this](Contents contents) { show(contents); });
class ThreadJobs : public QObject
{
    Q_OBJECT

public:
    // What a job's work can ask while it runs.
    class Job
    {
    public:
        // True once the job has been dropped: its result will not be used.
        bool isDropped() const { return m_current->load() != m_generation; }

    private:
        friend class ThreadJobs;
        Job(std::shared_ptr<std::atomic<quint64>> current, quint64 generation)
            : m_current(std::move(current)), m_generation(generation) {}
        std::shared_ptr<std::atomic<quint64>> m_current;
        quint64 m_generation;
    };

    explicit ThreadJobs(QObject *parent = nullptr);
    ~ThreadJobs() override;

    // Runs `work(job)` on a thread of its own, then `done(result)` here.
    template <class Work, class Done>
    void start(Work work, Done done, QThread::Priority priority = QThread::InheritPriority)
    {
        launch(
            [work = std::move(work), done = std::move(done)](const Job &job) mutable -> std::function<void()> {
                auto result = std::make_shared<decltype(work(job))>(work(job));
                return [done = std::move(done), result]() mutable { done(std::move(*result)); };
            },
            priority);
    }

    // The jobs running now are dropped: their results are not handed over.
    void drop();
    bool isRunning() const;

private:
    void launch(std::function<std::function<void()>(const Job &)> work, QThread::Priority priority);

    quint64 m_generation = 1; // before m_current, which starts from it
    std::shared_ptr<std::atomic<quint64>> m_current;
    QList<QThread *> m_threads;
};
