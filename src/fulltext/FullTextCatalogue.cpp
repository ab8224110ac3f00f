#include "fulltext/FullTextCatalogue.h"

#include "catalogue/CatalogueConnection.h"
#include "fulltext/FullTextLocation.h"
#include "fulltext/FullTextSources.h"
#include "pdfprotocol/RussianDictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

FullTextCatalogue::FullTextCatalogue(QObject *parent)
    : QObject(parent) {}

FullTextCatalogue::~FullTextCatalogue()
{
    // The indexer's helpers end before the index they write to closes.
    m_indexer.reset();
}

void FullTextCatalogue::start(CatalogueConnection &catalogue, const QString &catalogueFile, const QString &pdfFolder)
{
    if (m_index.isOpen() && catalogueFile == m_catalogueFile)
        return;
    close();
    const QList<FullTextSource> sources = FullTextSources::read(catalogue, pdfFolder);
    const FullTextLocation::Choice choice = FullTextLocation::choose(catalogueFile, sources, pdfFolder);
    if (!choice.prebuilt())
        QDir().mkpath(QFileInfo(choice.file).absolutePath());
    m_index.open(choice.file, choice.access);
    // Query words are looked up in the dictionary: it loads (a tenth of a
    // second) while the user types the first query, not in its search.
    QThreadPool::globalInstance()->start([] { RussianDictionary::shared().isLoaded(); });
    m_catalogue = &catalogue;
    m_pdfFolder = pdfFolder;
    m_catalogueFile = catalogueFile;
    m_file = choice.file;
    m_prebuilt = choice.prebuilt();
    if (m_prebuilt)
        return; // it matches the catalogue and its files: nothing to read

    m_indexer = std::make_unique<FullTextIndexer>(m_index);
    if (!m_helper.isEmpty())
        m_indexer->setHelper(m_helper);
    connect(m_indexer.get(), &FullTextIndexer::progress, this, &FullTextCatalogue::progress);
    connect(m_indexer.get(), &FullTextIndexer::finished, this, &FullTextCatalogue::finished);
    build(sources);
}

void FullTextCatalogue::build(const QList<FullTextSource> &sources)
{
    m_indexer->start(FullTextPlan::make(sources, m_pdfFolder, m_index.documents(), FullTextPlan::Compare::SizeAndTime));
}

void FullTextCatalogue::resume()
{
    if (!m_indexer || m_indexer->isRunning())
        return;
    build(FullTextSources::read(*m_catalogue, m_pdfFolder));
}

void FullTextCatalogue::cancel()
{
    if (isBuilding())
        m_indexer->cancel();
}

void FullTextCatalogue::close()
{
    m_indexer.reset();
    m_index.close();
    m_catalogue = nullptr;
    m_pdfFolder.clear();
    m_catalogueFile.clear();
    m_file.clear();
    m_prebuilt = false;
}

QList<FullTextHit> FullTextCatalogue::search(const FullTextQuery &query) const
{
    if (!m_index.isOpen())
        return {};
    return m_index.search(query);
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
