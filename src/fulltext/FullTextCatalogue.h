#pragma once

#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextIndexer.h"

#include <QObject>
#include <QString>

#include <memory>

class CatalogueConnection;
class FullTextQuery;

// The full-text index of the open catalogue for the window: the prebuilt one
// beside the catalogue when it matches, else the program's own, which is
// brought up to date in the background (all cores) from the first use on.
// Searches run on the same connection between the indexer's batches, so
// they find what is indexed so far.
class FullTextCatalogue : public QObject
{
    Q_OBJECT

public:
    explicit FullTextCatalogue(QObject *parent = nullptr);
    ~FullTextCatalogue() override;

    // Opens the index of the catalogue file and starts building what it
    // lacks; nothing when it is already open for that file (built, building
    // or cancelled). Throws CatalogueError.
    void start(CatalogueConnection &catalogue, const QString &catalogueFile, const QString &pdfFolder);
    void cancel();
    // Reads what the index still lacks, after a build was stopped; nothing
    // while one runs or for a prebuilt index. Throws CatalogueError.
    void resume();
    bool isBuilding() const { return m_indexer && m_indexer->isRunning(); }
    bool isPrebuilt() const { return m_prebuilt; }
    QString file() const { return m_file; }

    // The documents found, best first. Throws CatalogueError.
    QList<FullTextHit> search(const FullTextQuery &query) const;
    // See FullTextIndex::addSnippets. Throws CatalogueError.
    void addSnippets(const FullTextQuery &query, QList<FullTextHit> &hits, qsizetype first, qsizetype count) const;
    // See FullTextIndex::foundWords. Throws CatalogueError.
    QStringList foundWords(const FullTextQuery &query, const FullTextHit &hit) const;

    // The helper program that reads the files; by default the one beside the program.
    void setHelper(const QString &path) { m_helper = path; }

signals:
    // A build started or went on: `done` of `total` documents read.
    void progress(int done, int total);
    void finished(const FullTextIndexer::Summary &summary);

private:
    void close();
    void build(const QList<FullTextSource> &sources);

    CatalogueConnection *m_catalogue = nullptr;
    QString m_pdfFolder;
    QString m_catalogueFile;
    QString m_file;
    bool m_prebuilt = false;
    QString m_helper;
    FullTextIndex m_index;
    std::unique_ptr<FullTextIndexer> m_indexer;
};
