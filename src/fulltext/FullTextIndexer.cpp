#include "fulltext/FullTextIndexer.h"

#include "catalogue/CatalogueError.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/StemTokenizer.h"
#include "pdfprotocol/PageTextFrames.h"

#include <QFile>
#include <QThread>
#include <QTimer>

namespace {

// A batch is committed after this many documents or this long, whichever
// comes first: few enough transactions to be fast, often enough that a kill
// loses little and a reader sees progress.
constexpr int batchDocuments = 64;
constexpr std::chrono::milliseconds batchAge{2000};
// Files a helper holds at once: the one it reads and the next ones.
constexpr qsizetype filesGivenAhead = 3;

QString failure(const HelperProcess::Result &result, std::chrono::milliseconds limit)
{
    switch (result.outcome) {
    case HelperProcess::Outcome::TimedOut:
        return QStringLiteral("чтение не закончилось за %1 с и прервано").arg(limit.count() / 1000.0, 0, 'g', 3);
    case HelperProcess::Outcome::Crashed:
        return QStringLiteral("программа чтения PDF аварийно завершилась");
    case HelperProcess::Outcome::Cancelled: // by readAnswers: the output was not in the format
        return QStringLiteral("программа чтения PDF ответила не по формату");
    default:
        break;
    }
    if (result.exitCode != 0) {
        const QString message = result.lastMessage("folioscope-pdfhelper: ");
        return message.isEmpty() ? QStringLiteral("программа чтения PDF завершилась с кодом %1").arg(result.exitCode) : message;
    }
    return QStringLiteral("текст документа прочитан не полностью");
}

} // namespace

FullTextIndexer::FullTextIndexer(FullTextIndex &index, QObject *parent)
    : QObject(parent), m_index(index), m_parallelism(std::max(1, QThread::idealThreadCount())), m_helper(HelperProcess::helperPath(QStringLiteral("folioscope-pdfhelper"))), m_writerContext(new QObject)
{
    m_writerContext->moveToThread(&m_writer);
    connect(&m_writer, &QThread::finished, m_writerContext, &QObject::deleteLater);
    m_writer.start();
    setParallelism(m_parallelism);
}

FullTextIndexer::~FullTextIndexer()
{
    // A batch being stored is finished; the helpers end with their objects.
    m_preparing.clear();
    m_preparing.waitForDone();
    m_writer.quit();
    m_writer.wait();
}

void FullTextIndexer::setParallelism(int processes)
{
    m_parallelism = std::max(1, processes);
    // A document's words take about as long to look up for the first time
    // as its text takes a helper to read: as many threads as helpers keep
    // up with them. Each has a dictionary of its own (a dozen megabytes, a
    // twentieth of a second to load, one at a time); beyond four they
    // gained nothing on running text.
    m_preparing.setMaxThreadCount(std::clamp(m_parallelism, 2, 4));
}

void FullTextIndexer::warmUp()
{
    for (int i = 0; i < m_preparing.maxThreadCount(); ++i)
        m_preparing.start(&StemTokenizer::prepareThread);
    if (m_running)
        return;
    // The helpers start too, and wait for their files.
    while (m_readers.size() < std::size_t(m_parallelism))
        addReader();
    for (const auto &reader : m_readers) {
        if (!reader->process.isRunning())
            launch(reader.get());
    }
}

void FullTextIndexer::start(const FullTextPlan &plan)
{
    m_summary = Summary();
    m_listsMade = false;
    m_summary.unchanged = plan.unchanged;
    m_summary.missing = plan.missing;
    m_pending = plan.toRead;
    m_total = plan.toRead.size();
    m_done = 0;
    m_inPreparation = 0;
    m_unstored = 0;
    m_flushed = false;
    m_running = true;
    m_stopping = false;
    try {
        if (!plan.toRemove.isEmpty()) {
            FullTextIndex::Batch batch(m_index);
            for (const qint64 bookId : plan.toRemove)
                m_index.remove(bookId);
            batch.commit();
            m_summary.removed = static_cast<int>(plan.toRemove.size());
        }
    } catch (const CatalogueError &error) {
        // Reported from the event loop, as every other ending.
        QTimer::singleShot(0, this, [this, message = error.message()] { stop(message); finishIfDone(); });
        return;
    }
    emit progress(0, static_cast<int>(m_total));
    const auto count = static_cast<std::size_t>(std::min<qsizetype>(m_parallelism, m_total));
    // The dictionaries load while the helpers start and read their first files.
    if (m_total > 0)
        warmUp();
    while (m_readers.size() < count)
        addReader();
    for (std::size_t i = 0; i < m_readers.size(); ++i) {
        Reader *reader = m_readers[i].get();
        if (reader->process.isRunning()) {
            // Started ahead: its time limit counts from its first file; one
            // left without files ends.
            reader->process.restartTimeLimit();
            giveFiles(reader);
        } else if (i < count) {
            startReader(reader);
        }
    }
    QTimer::singleShot(0, this, &FullTextIndexer::finishIfDone);
}

void FullTextIndexer::addReader()
{
    auto reader = std::make_unique<Reader>();
    reader->process.setTimeLimit(m_timeLimit);
    reader->process.setMemoryLimit(m_memoryLimit);
    Reader *raw = reader.get();
    // The answers are read as they come, not kept whole.
    reader->process.setOutputLimit(0);
    reader->process.setOutputListener([this, raw](const QByteArray &output) { readAnswers(raw, output); });
    connect(&raw->process, &HelperProcess::finished, this,
            [this, raw](const HelperProcess::Result &result) { readerFinished(raw, result); });
    m_readers.push_back(std::move(reader));
}

void FullTextIndexer::launch(Reader *reader)
{
    reader->given.clear(); // what a cancelled run gave it, read again from the plan
    reader->frames = PageTextFrames::Reader();
    reader->document.reset();
    reader->givenInAll = 0;
    ++m_busy;
    reader->process.start(m_helper, {QString::fromLatin1(PageTextFrames::batchCommand)});
}

void FullTextIndexer::startReader(Reader *reader)
{
    if (m_stopping || m_pending.isEmpty())
        return;
    launch(reader);
    giveFiles(reader);
}

void FullTextIndexer::giveFiles(Reader *reader)
{
    // The next file waits in the helper's input while this thread stores
    // a batch, so the helper need not wait for it.
    while (!m_stopping && reader->given.size() < filesGivenAhead && reader->givenInAll < m_filesPerHelper
           && !m_pending.isEmpty()) {
        reader->given.append(m_pending.takeFirst());
        ++reader->givenInAll;
        reader->process.write(QFile::encodeName(reader->given.last().path) + '\0');
    }
    // The helper ends once it has answered; a new one takes the files left.
    if (reader->given.isEmpty())
        reader->process.closeInput();
}

void FullTextIndexer::readAnswers(Reader *reader, const QByteArray &output)
{
    if (m_stopping)
        return;
    reader->frames.append(output);
    while (!m_stopping) {
        const PageTextFrames::Reader::Event event = reader->frames.next();
        if (event == PageTextFrames::Reader::Event::NeedMore)
            return;
        if (event == PageTextFrames::Reader::Event::Malformed || reader->given.isEmpty()) {
            // Output in no order asked for: the file in hand is skipped once
            // the helper has ended, and a new helper goes on.
            reader->process.cancel();
            return;
        }
        if (event == PageTextFrames::Reader::Event::Page) {
            prepare(reader, reader->frames.page());
        } else {
            if (event == PageTextFrames::Reader::Event::Document)
                take(reader);
            else
                take(reader, reader->frames.refusal());
            reader->process.restartTimeLimit(); // for the next file
            giveFiles(reader);
        }
    }
}

void FullTextIndexer::readerFinished(Reader *reader, const HelperProcess::Result &result)
{
    --m_busy;
    if (!m_stopping) {
        if (result.outcome == HelperProcess::Outcome::NotStarted) {
            stop(QStringLiteral("Не удалось запустить %1: %2").arg(m_helper, result.startError));
        } else {
            if (!reader->given.isEmpty()) {
                // The file being read is the culprit; the others go to the next helper.
                take(reader, failure(result, m_timeLimit));
                m_pending = reader->given + m_pending;
                reader->given.clear();
            }
            // Started from the event loop, not inside the process's own signal.
            QMetaObject::invokeMethod(
                this, [this, reader] { startReader(reader); finishIfDone(); }, Qt::QueuedConnection);
            return;
        }
    }
    finishIfDone();
}

void FullTextIndexer::prepare(Reader *reader, const QString &page)
{
    if (!reader->document)
        reader->document = std::make_shared<Preparing>();
    Preparing &document = *reader->document;
    document.hasText = document.hasText || !page.trimmed().isEmpty();
    const qsizetype index = document.read.pages.size();
    document.read.pages.emplaceBack();
    ++document.unprepared;
    ++m_inPreparation;
    m_preparing.start([this, document = reader->document, index, page] {
        FullTextIndex::PageText text = FullTextIndex::pageText(page);
        QMetaObject::invokeMethod(this, [this, document, index, text = std::move(text)]() mutable { prepared(document, index, std::move(text)); });
    });
}

void FullTextIndexer::prepared(const std::shared_ptr<Preparing> &document, qsizetype page, FullTextIndex::PageText text)
{
    --m_inPreparation;
    document->read.pages[page] = std::move(text);
    if (--document->unprepared == 0 && document->whole && !document->dropped)
        write(std::move(document->read));
    finishIfDone();
}

void FullTextIndexer::take(Reader *reader, const QString &failure)
{
    const FullTextPlan::Work work = reader->given.takeFirst();
    const std::shared_ptr<Preparing> document = reader->document ? std::exchange(reader->document, {}) : std::make_shared<Preparing>();
    FullTextDocument &read = document->read.document;
    read = work.document;
    if (failure.isEmpty()) {
        read.pages = static_cast<int>(document->read.pages.size());
        read.state = document->hasText ? FullTextDocument::State::Text : FullTextDocument::State::NoText;
        if (read.state == FullTextDocument::State::NoText)
            m_summary.noText.append(work.path);
    } else {
        // Kept as failed in this version, so that the next run does not
        // wait for the same file again; the pages read of it are dropped.
        document->dropped = true;
        read.state = FullTextDocument::State::Failed;
        read.message = failure;
        m_summary.failed.append(QStringLiteral("%1: %2").arg(work.path, failure));
        write({read, {}});
    }
    document->whole = true;
    ++m_done;
    emit progress(m_done, static_cast<int>(m_total));
    if (document->unprepared == 0 && !document->dropped)
        write(std::move(document->read));
}

void FullTextIndexer::write(Read read)
{
    // After a failure of the index nothing more is written.
    if (!m_summary.error.isEmpty())
        return;
    ++m_unstored;
    QMetaObject::invokeMethod(m_writerContext, [this, read = std::move(read), file = m_index.file()] { storeOnWriter(read, file); });
}

FullTextIndex &FullTextIndexer::writerIndex(const QString &file)
{
    if (!m_writerIndex) {
        m_writerIndex = std::make_unique<FullTextIndex>();
        m_writerIndex->open(file, FullTextIndex::Access::ReadWrite);
    }
    return *m_writerIndex;
}

void FullTextIndexer::storeOnWriter(const Read &read, const QString &file)
{
    if (m_writerFailed)
        return;
    try {
        if (!m_writerBatch) {
            m_writerBatch = std::make_unique<FullTextIndex::Batch>(writerIndex(file));
            // Committed when it is old even if no document follows (a file
            // that takes long to read): readers see it, a kill keeps it.
            QTimer::singleShot(batchAge, m_writerContext, [this, batch = ++m_batches] {
                if (m_writerBatch && batch == m_batches)
                    commitOnWriter();
            });
        }
        writerIndex(file).store(read.document, read.pages);
        ++m_inBatch;
    } catch (const CatalogueError &failure) {
        m_writerFailed = true;
        m_writerBatch.reset(); // rolled back
        QMetaObject::invokeMethod(this, [this, error = failure.message()] { batchStored(0, error); });
        return;
    }
    if (m_inBatch >= batchDocuments)
        commitOnWriter();
}

void FullTextIndexer::commitOnWriter()
{
    if (m_writerFailed)
        return;
    QString error;
    try {
        if (m_writerBatch)
            m_writerBatch->commit();
    } catch (const CatalogueError &failure) {
        m_writerFailed = true;
        error = failure.message();
    }
    m_writerBatch.reset();
    QMetaObject::invokeMethod(this, [this, documents = std::exchange(m_inBatch, 0), error] { batchStored(documents, error); });
}

void FullTextIndexer::batchStored(int documents, const QString &error)
{
    m_unstored -= documents;
    if (error.isEmpty())
        m_summary.read += documents;
    else
        stop(error);
    finishIfDone();
}

void FullTextIndexer::cancel()
{
    if (!m_running || m_stopping)
        return;
    m_summary.cancelled = true;
    stop(QString());
}

void FullTextIndexer::stop(const QString &error)
{
    if (m_summary.error.isEmpty())
        m_summary.error = error;
    m_stopping = true;
    for (const auto &reader : m_readers)
        reader->process.cancel();
}

void FullTextIndexer::finishIfDone()
{
    if (!m_running || m_busy > 0 || m_inPreparation > 0 || (!m_stopping && m_done < m_total))
        return;
    // What was read before a cancel is kept; after a failure of the index
    // nothing more is written.
    if (m_summary.error.isEmpty() && m_unstored > 0) {
        if (!std::exchange(m_flushed, true))
            QMetaObject::invokeMethod(m_writerContext, [this] { commitOnWriter(); });
        return; // once the last batch is stored
    }
    // A build that ran to its end leaves the lists of the common terms made
    // anew, on the writing thread.
    if (m_makingLists)
        return;
    if (!m_listsMade && m_summary.error.isEmpty() && !m_summary.cancelled && m_summary.read + m_summary.removed > 0) {
        m_listsMade = true;
        m_makingLists = true;
        QMetaObject::invokeMethod(m_writerContext, [this, file = m_index.file()] {
            try {
                writerIndex(file).refreshTopDocuments();
            } catch (const CatalogueError &) {
                // The lists only speed queries up: without them every page found is ranked.
            }
            QMetaObject::invokeMethod(this, [this] {
                m_makingLists = false;
                finishIfDone();
            });
        });
        return;
    }
    // The writing connection closes first: whoever gets `finished` may
    // change the file's journal.
    QMetaObject::invokeMethod(
        m_writerContext, [this] {
            m_writerBatch.reset();
            m_writerIndex.reset();
            m_writerFailed = false;
        },
        Qt::BlockingQueuedConnection);
    m_running = false;
    emit finished(m_summary);
}
