#pragma once

#include "base/HelperProcess.h"
#include "fulltext/FullTextPlan.h"
#include "pdfprotocol/PageTextFrames.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class FullTextIndex;

// Reads the text of the plan's files into the index through several helper
// processes at once (folioscope-pdfhelper texts), each reading one file
// after another under a time limit per file and a memory limit. A file that
// hangs or crashes its helper is skipped and listed, and a new helper goes
// on with the rest, so it never stops them. What is read is committed a batch at a
// time, so a kill leaves an index that opens, holds every finished batch,
// and resumes with a new plan. Runs in the thread's event loop; the batches
// are stored on a thread of their own, through a connection of its own, so
// that neither the helpers nor a window wait while a batch is stemmed and
// written.
class FullTextIndexer : public QObject
{
    Q_OBJECT

public:
    struct Summary
    {
        int read = 0;      // documents read and stored in this run
        int unchanged = 0; // already up to date
        int removed = 0;
        QStringList missing; // files that the catalogue names and the folder lacks
        QStringList noText;  // files without a text layer (scans)
        QStringList failed;  // "file: why", files skipped
        bool cancelled = false;
        QString error; // the run could not go on (the helper does not start, the index cannot be written)
    };

    explicit FullTextIndexer(FullTextIndex &index, QObject *parent = nullptr);
    ~FullTextIndexer() override;

    // How many files are read at once (default: the number of cores).
    void setParallelism(int processes);
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }
    // The helper program; by default the one beside the running program.
    void setHelper(const QString &path) { m_helper = path; }
    // A helper ends after this many files and a new one goes on (default
    // 256): Qt PDF keeps a little memory of every page without text, which
    // a helper reading a folder of scans would pile up.
    void setFilesPerHelper(int files) { m_filesPerHelper = std::max(1, files); }

    // Starts the work; `finished` follows from the event loop, once.
    void start(const FullTextPlan &plan);
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    // `done` of `total` documents of the plan have been read.
    void progress(int done, int total);
    void finished(const FullTextIndexer::Summary &summary);

private:
    struct Read
    {
        FullTextDocument document;
        QStringList pages;
    };

    // One helper process, the files given to it (the first is being read)
    // and the pages of the first so far.
    struct Reader
    {
        HelperProcess process;
        PageTextFrames::Reader frames;
        QList<FullTextPlan::Work> given;
        int givenInAll = 0; // to this process
        QStringList pages;
    };

    void startReader(Reader *reader);
    void giveFiles(Reader *reader);
    void readAnswers(Reader *reader, const QByteArray &output);
    void readerFinished(Reader *reader, const HelperProcess::Result &result);
    // Keeps the answer for the reader's first file: its pages, or why it was skipped.
    void take(Reader *reader, const std::optional<QStringList> &pages, const QString &failure);
    // Hands what was read to the writing thread, as one batch.
    void commitRead();
    void batchStored(int documents, const QString &error);
    void stop(const QString &error);
    void finishIfDone();

    FullTextIndex &m_index;
    int m_parallelism;
    std::chrono::milliseconds m_timeLimit{60000};
    qint64 m_memoryLimit = qint64(1) << 30;
    QString m_helper;
    int m_filesPerHelper = 256;

    std::vector<std::unique_ptr<Reader>> m_readers;
    QList<FullTextPlan::Work> m_pending; // not given to a helper yet
    qsizetype m_total = 0;
    int m_busy = 0;
    int m_done = 0;
    QList<Read> m_read;
    // The writing thread, and the connection it alone uses.
    QThread m_writer;
    QObject *m_writerContext;
    std::unique_ptr<FullTextIndex> m_writerIndex;
    // Works out the terms of the pages read while they wait for the writer,
    // which then takes them rather than look every word up itself.
    QThreadPool m_priming;
    int m_storing = 0; // batches handed over, not yet stored
    QElapsedTimer m_sinceCommit;
    bool m_listsMade = false; // this run's lists of the common terms
    Summary m_summary;
    bool m_running = false;
    bool m_stopping = false;
};
Q_DECLARE_METATYPE(FullTextIndexer::Summary)
