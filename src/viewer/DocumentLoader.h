#pragma once

#include "base/ThreadJobs.h"
#include "pdfprotocol/ProbeAnswer.h"

#include <QList>
#include <QObject>
#include <QPdfDocument>
#include <QSizeF>

#include <memory>

// Opens PDF files for the viewer in a thread of its own: the engine reads
// the file and the size of each of its pages there (tens of milliseconds
// for a long document, most of it the page sizes), and the event loop goes
// on meanwhile. The document is touched by nobody else until it is handed
// over.
class DocumentLoader : public QObject
{
    Q_OBJECT

public:
    struct Opened
    {
        // Null when the file cannot be opened; the receiver of opened() owns it.
        QPdfDocument *document = nullptr;
        QList<QSizeF> pagePoints;
        // Why it cannot be shown, when it cannot.
        ProbeAnswer::Reason refusal = ProbeAnswer::Reason::Unknown;
    };

    explicit DocumentLoader(QObject *parent = nullptr);
    // Waits for an opening under way: the engine cannot be stopped.
    ~DocumentLoader() override;

    // Starts opening a file; an opening started before is dropped.
    void open(const QString &path);
    // Drops the opening under way, if any.
    void cancel();
    bool isOpening() const { return m_opening; }

signals:
    void opened(const DocumentLoader::Opened &result);

private:
    struct Job;
    void finished(const std::shared_ptr<Job> &job);

    ThreadJobs *m_jobs;
    bool m_opening = false;
};
