#include "viewer/DocumentLoader.h"

#include "pdfprotocol/ProbeReason.h"

// What one opening reads; the thread writes it, the GUI thread reads it
// once the thread has finished.
struct DocumentLoader::Job
{
    std::unique_ptr<QPdfDocument> document;
    QList<QSizeF> pagePoints;
    std::optional<ProbeAnswer::Reason> refusal;
};

DocumentLoader::DocumentLoader(QObject *parent)
    : QObject(parent), m_jobs(new ThreadJobs(this)) {}

DocumentLoader::~DocumentLoader() = default;

void DocumentLoader::open(const QString &path)
{
    m_jobs->drop();
    m_opening = true;
    auto job = std::make_shared<Job>();
    job->document = std::make_unique<QPdfDocument>();
    // Loaded by its name, as the probe in the helper loads it: the engine
    // reads a file it is handed as a device otherwise, and refused some
    // files that the probe had accepted.
    m_jobs->start(
        [job, path](const ThreadJobs::Job &) {
            const QPdfDocument::Error error = job->document->load(path);
            // As the probe judges it.
            job->refusal = ProbeAnswer::refusalOf(*job->document, error);
            if (job->refusal)
                return job;
            const int count = job->document->pageCount();
            job->pagePoints.reserve(count);
            for (int page = 0; page < count; ++page)
                job->pagePoints.append(job->document->pagePointSize(page));
            return job;
        },
        [this](const std::shared_ptr<Job> &opened) { finished(opened); });
}

void DocumentLoader::cancel()
{
    // A dropped opening takes its document with it.
    m_jobs->drop();
    m_opening = false;
}

void DocumentLoader::finished(const std::shared_ptr<Job> &job)
{
    m_opening = false;
    Opened result;
    if (job->refusal) {
        result.refusal = *job->refusal;
    } else {
        result.pagePoints = job->pagePoints;
        result.document = job->document.release();
    }
    emit opened(result);
}
