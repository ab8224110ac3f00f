#include "viewer/DocumentLoader.h"

#include <QThread>

// What one opening reads; the thread writes it, the GUI thread reads it
// once the thread has finished.
struct DocumentLoader::Job
{
    std::unique_ptr<QPdfDocument> document;
    QList<QSizeF> pagePoints;
    QPdfDocument::Error error = QPdfDocument::Error::None;
};

DocumentLoader::DocumentLoader(QObject *parent) : QObject(parent) {}

DocumentLoader::~DocumentLoader()
{
    m_pending.reset();
    for (const QPointer<QThread> &thread : std::as_const(m_threads))
        if (thread)
            thread->wait();
    qDeleteAll(m_threads);
}

void DocumentLoader::open(const QString &path)
{
    auto job = std::make_shared<Job>();
    job->document = std::make_unique<QPdfDocument>();
    m_pending = job;
    // Loaded by its name, as the probe in the helper loads it: the engine
    // reads a file it is handed as a device otherwise, and refused some
    // files that the probe had accepted.
    QThread *thread = QThread::create([job, path] {
        job->error = job->document->load(path);
        if (job->document->status() != QPdfDocument::Status::Ready)
            return;
        const int count = job->document->pageCount();
        job->pagePoints.reserve(count);
        for (int page = 0; page < count; ++page)
            job->pagePoints.append(job->document->pagePointSize(page));
    });
    m_threads.append(thread);
    connect(thread, &QThread::finished, this, [this, thread, job] {
        m_threads.removeAll(thread);
        thread->deleteLater();
        finished(job);
    });
    thread->start();
}

void DocumentLoader::cancel()
{
    m_pending.reset();
}

void DocumentLoader::finished(const std::shared_ptr<Job> &job)
{
    // A dropped opening takes its document with it.
    if (job != m_pending)
        return;
    m_pending.reset();
    Opened result;
    result.error = job->error;
    if (job->error == QPdfDocument::Error::None && job->document->status() == QPdfDocument::Status::Ready) {
        result.pagePoints = job->pagePoints;
        result.document = job->document.release();
    } else if (result.error == QPdfDocument::Error::None) {
        result.error = QPdfDocument::Error::Unknown;
    }
    emit opened(result);
}
