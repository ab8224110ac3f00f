#pragma once

#include "base/HelperProcess.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextPlan.h"
#include "pdfprotocol/PageTextFrames.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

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

    // Starts ahead what a build needs, the helpers and the dictionaries of
    // the threads that look the words up, while the caller reads the
    // catalogue (start() does it otherwise): for a build that will read
    // many files, since it takes a twentieth of a second of each thread and
    // helper even where there is nothing to read.
    void warmUp();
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
        QList<FullTextIndex::PageText> pages;
    };

    // A document whose pages are prepared as they arrive, each on a thread
    // of the pool: it goes to the writer once its answer is whole and its
    // last page back.
    struct Preparing
    {
        Read read;
        int unprepared = 0; // pages on the pool's threads
        bool hasText = false;
        bool whole = false;   // its answer is complete
        bool dropped = false; // failed or skipped: not written as read
    };

    // One helper process, the files given to it (the first is being read)
    // and the document of the first so far.
    struct Reader
    {
        HelperProcess process;
        PageTextFrames::Reader frames;
        QList<FullTextPlan::Work> given;
        int givenInAll = 0; // to this process
        std::shared_ptr<Preparing> document;
    };

    void addReader();
    // Starts its helper, without files.
    void launch(Reader *reader);
    // Starts its helper with files, where there are any left.
    void startReader(Reader *reader);
    void giveFiles(Reader *reader);
    void readAnswers(Reader *reader, const QByteArray &output);
    void readerFinished(Reader *reader, const HelperProcess::Result &result);
    // Has a page of the reader's first file prepared on the pool's threads.
    void prepare(Reader *reader, const QString &page);
    void prepared(const std::shared_ptr<Preparing> &document, qsizetype page, FullTextIndex::PageText text);
    // Ends the reader's first file: read whole, or skipped for `failure`.
    void take(Reader *reader, const QString &failure = QString());
    // Hands a document to the writing thread, whose batch takes it; and
    // there, stores it and commits the batch once it is full or old.
    void write(Read read);
    void storeOnWriter(const Read &read, const QString &file);
    // The writing thread's connection, opened at its first use.
    FullTextIndex &writerIndex(const QString &file);
    void commitOnWriter();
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
    // Works out the terms of each document's words and its pages' stored
    // text as soon as it is read, several documents at once, so that the
    // writer, which then takes them, neither looks words up nor compresses.
    QThreadPool m_preparing;
    int m_inPreparation = 0; // pages on its threads
    int m_unstored = 0;      // handed to the writer, not yet committed
    bool m_flushed = false;  // the writer was asked to commit what it holds
    // The writing thread, and what it alone uses: its connection and the
    // batch it is filling.
    QThread m_writer;
    QObject *m_writerContext;
    std::unique_ptr<FullTextIndex> m_writerIndex;
    std::unique_ptr<FullTextIndex::Batch> m_writerBatch;
    int m_inBatch = 0;
    int m_batches = 0; // begun
    bool m_writerFailed = false;
    bool m_listsMade = false;   // this run's lists of the common terms
    bool m_makingLists = false; // on the writing thread
    Summary m_summary;
    bool m_running = false;
    bool m_stopping = false;
};
Q_DECLARE_METATYPE(FullTextIndexer::Summary)
