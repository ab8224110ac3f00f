/*
 * Opens the full-text index belonging to a catalogue, keeps it current and answers searches from
 * it. start() chooses between a prebuilt index, used as it is, and the program's own, which gets
 * an indexer that brings it up to date with the PDF files. Each opened index also has its pages
 * checked in the background. Damage leads through pagesDamaged() back into start(), after the
 * prebuilt file is set aside or the own one deleted. While no index is open, searches return
 * nothing.
 */
#include "fulltext/FullTextCatalogue.h"

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueCopyCheck.h"
#include "fulltext/FullTextSources.h"
#include "pdfprotocol/RussianDictionary.h"
#include "sqlite/SqliteDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QUrl>

#include <sqlite3.h>

namespace {

// What is wrong with the pages of an index file (SQLite's integrity check),
// read through a connection of its own; nothing when they are whole or the
// check was stopped.
std::optional<QString> pageProblemOf(const QString &file, const std::atomic<bool> *stop)
{
    try {
        // Encoding keeps characters of the path from being read as parts of the URI: a file named
        // a?b.sqlite is passed as a%3Fb.sqlite, where a bare question mark would begin the
        // parameters.
        const std::string uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toStdString();
        SqliteDatabase db(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        return CatalogueCopyCheck::pageProblem(db, stop);
    } catch (const SqliteError &error) {
        // Only these two codes say something about the contents. Other failures, such as a file
        // that cannot be opened, must not count as damage, because damage makes pagesDamaged()
        // delete the own index.
        if (error.code() == SQLITE_NOTADB || error.code() == SQLITE_CORRUPT)
            return QStringLiteral("страницы файла повреждены");
        return std::nullopt; // not opened: nothing known of its pages
    }
}

QString nativePath(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

} // namespace

FullTextCatalogue::FullTextCatalogue(QObject *parent)
    : QObject(parent) {}

FullTextCatalogue::~FullTextCatalogue()
{
    stopPageCheck();
    // The indexer's helpers end before the index they write to closes.
    m_indexer.reset();
}

void FullTextCatalogue::start(CatalogueConnection &catalogue, const QString &catalogueFile, const QString &pdfFolder)
{
    if (m_index.isOpen() && catalogueFile == m_catalogueFile)
        return;
    // Worked out before the members are overwritten. A restart for the same catalogue, as after
    // damage, keeps the set-aside prebuilt index and the notice; another catalogue starts without
    // either.
    const bool sameCatalogue = catalogueFile == m_catalogueFile && &catalogue == m_catalogue;
    close();
    if (!sameCatalogue) {
        m_setAside.clear();
        setNotice(QString());
    }
    // Stored before anything below can throw: when opening fails, the page check may still report
    // damage later, and pagesDamaged() restarts from these members. The catalogue is kept by
    // address and must stay alive for that and for resume().
    m_catalogue = &catalogue;
    m_pdfFolder = pdfFolder;
    m_catalogueFile = catalogueFile;
    const QList<FullTextSource> sources = FullTextSources::read(catalogue, pdfFolder);
    // A prebuilt index found damaged earlier is not considered again; without this the restart
    // could choose the same file once more.
    const FullTextLocation::Choice choice = m_setAside == FullTextLocation::prebuiltFile(catalogueFile)
        ? FullTextLocation::ownIndex(catalogueFile)
        : FullTextLocation::choose(catalogueFile, sources, pdfFolder);
    if (!choice.prebuiltProblem.isEmpty())
        setNotice(QStringLiteral("%1. Вместо него строится собственный индекс программы по файлам документов").arg(choice.prebuiltProblem));
    // Looked at before open(), because opening an empty file for writing may fill it. A file that
    // does not exist yet is an ordinary first build and gives no notice.
    const QFileInfo chosen(choice.file);
    if (!choice.prebuilt() && chosen.isFile() && chosen.size() == 0)
        setNotice(QStringLiteral("Полнотекстовый индекс %1 был пуст (0 байт): он строится заново").arg(nativePath(choice.file)));
    const QHash<qint64, FullTextDocument> indexed = open(choice);
    if (m_prebuilt)
        return; // it matches the catalogue and its files: nothing to read

    m_indexer = std::make_unique<FullTextIndexer>(m_index);
    if (!m_helper.isEmpty())
        m_indexer->setHelper(m_helper);
    // Connected before build() starts the indexer, so no signal of the run is missed.
    connect(m_indexer.get(), &FullTextIndexer::progress, this, &FullTextCatalogue::progress);
    connect(m_indexer.get(), &FullTextIndexer::finished, this, &FullTextCatalogue::finished);
    build(sources, indexed);
}

QHash<qint64, FullTextDocument> FullTextCatalogue::open(const FullTextLocation::Choice &choice)
{
    // Only the own index may need its folder created; nothing is made beside a prebuilt one.
    if (!choice.prebuilt())
        QDir().mkpath(QFileInfo(choice.file).absolutePath());
    QHash<qint64, FullTextDocument> indexed;
    try {
        m_index.open(choice.file, choice.access);
        indexed = m_index.documents(); // the first table read: a damaged file may fail here
    } catch (const CatalogueError &) {
        // The caller gets the error at once, while the page check goes on by itself. If it finds
        // damage, pagesDamaged() replaces the index and starts again.
        m_index.close();
        // Its pages tell whether it is damaged, and then it is built anew.
        if (QFileInfo(choice.file).isFile())
            checkPages(choice.file);
        throw;
    }
    // Query words are looked up in the dictionary: it loads (a tenth of a
    // second) while the user types the first query, not in its search.
    QThreadPool::globalInstance()->start([] { RussianDictionary::shared().isLoaded(); });
    m_file = choice.file;
    m_prebuilt = choice.prebuilt();
    // A rebuilt index has the same path as the one before it. This count, handed out in
    // searchTarget(), tells the two openings apart.
    ++m_opening;
    checkPages(choice.file);
    return indexed;
}

void FullTextCatalogue::build(const QList<FullTextSource> &sources, const QHash<qint64, FullTextDocument> &indexed)
{
    m_indexer->start(FullTextPlan::make(sources, m_pdfFolder, indexed, FullTextPlan::Compare::SizeAndTime));
}

// Does nothing with a prebuilt index, which has no indexer, or during a running build. Otherwise
// the plan is made afresh from the catalogue and from what the index holds now, not from the lists
// start() used.
void FullTextCatalogue::resume()
{
    if (!m_indexer || m_indexer->isRunning())
        return;
    build(FullTextSources::read(*m_catalogue, m_pdfFolder), m_index.documents());
}

void FullTextCatalogue::cancel()
{
    if (isBuilding())
        m_indexer->cancel();
}

// The check and the indexer both work on the index, so they end before it closes. Catalogue, file
// name, set-aside index and notice are kept, since start() compares against them.
void FullTextCatalogue::close()
{
    stopPageCheck();
    m_indexer.reset();
    m_index.close();
    m_file.clear();
    m_prebuilt = false;
}

void FullTextCatalogue::setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    emit noticeChanged(m_notice);
}

void FullTextCatalogue::checkPages(const QString &file)
{
    stopPageCheck();
    // Each check has a flag of its own, shared with its job. The job can still read it after this
    // object has let go, and starting a new check cannot clear the stop given to an old one.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopPageCheck = stop;
    m_pageCheck.start([file, stop](const ThreadJobs::Job &) { return pageProblemOf(file, stop.get()); },
                      [this, file](std::optional<QString> problem) {
                          if (problem)
                              pagesDamaged(file, *problem);
                      },
                      QThread::LowPriority);
}

void FullTextCatalogue::stopPageCheck()
{
    if (m_stopPageCheck)
        m_stopPageCheck->store(true);
    m_stopPageCheck.reset();
    m_pageCheck.drop();
}

void FullTextCatalogue::pagesDamaged(const QString &file, const QString &problem)
{
    if (!m_catalogue)
        return;
    // start() takes its arguments by reference and assigns these very members, so it is given
    // copies.
    const QString catalogueFile = m_catalogueFile;
    const QString pdfFolder = m_pdfFolder;
    CatalogueConnection &catalogue = *m_catalogue;
    close();
    QString notice;
    // Decided by the path and not by m_prebuilt, which is still false when the damage already made
    // open() fail.
    if (file == FullTextLocation::prebuiltFile(catalogueFile)) {
        m_setAside = file;
        notice = QStringLiteral("Полнотекстовый индекс %1 повреждён (%2). Вместо него строится собственный индекс программы по файлам документов")
                     .arg(nativePath(file), problem);
    } else {
        // The own index is only a cache: it is made again from the files.
        const bool removed = QFile::remove(file);
        // The write-ahead log and its shared-memory file belong to the deleted database; a log
        // left behind could be taken for that of the new file with the same name.
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        // Restarting here would open the same damaged file, find the damage again and go round
        // without end.
        if (!removed) {
            setNotice(QStringLiteral("Полнотекстовый индекс %1 повреждён (%2), и его не удаётся удалить").arg(nativePath(file), problem));
            return;
        }
        notice = QStringLiteral("Полнотекстовый индекс %1 был повреждён (%2): он строится заново").arg(nativePath(file), problem);
    }
    try {
        start(catalogue, catalogueFile, pdfFolder);
        // Set after start(), which may put up a notice of its own; the one naming the damage is to
        // remain. If the restart fails, its error is appended to the same notice.
        setNotice(notice);
    } catch (const CatalogueError &error) {
        setNotice(notice + QStringLiteral(". ") + error.message());
    }
}
QList<FullTextHit> FullTextCatalogue::search(const FullTextQuery &query) const
{
    if (!m_index.isOpen())
        return {};
    return m_index.search(query);
}

FullTextSearch::Target FullTextCatalogue::searchTarget() const
{
    if (!m_index.isOpen())
        return {};
    // A prebuilt index is nobody's to write; the own one is written by the build meanwhile.
    return {m_index.file(), m_prebuilt ? FullTextIndex::Access::Shipped : FullTextIndex::Access::ReadOnly, m_opening};
}

QStringList FullTextCatalogue::foundWords(const FullTextQuery &query, const FullTextHit &hit) const
{
    return m_index.isOpen() ? m_index.foundWords(query, hit) : QStringList();
}

void FullTextCatalogue::addSnippets(const FullTextQuery &query, QList<FullTextHit> &hits, qsizetype first,
                                    qsizetype count) const
{
    if (m_index.isOpen())
        m_index.addSnippets(query, hits, first, count);
}
