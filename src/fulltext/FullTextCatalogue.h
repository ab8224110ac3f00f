#pragma once

#include "base/ThreadJobs.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextIndexer.h"
#include "fulltext/FullTextLocation.h"
#include "fulltext/FullTextSearch.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class CatalogueConnection;
class FullTextQuery;

// The full-text index of the open catalogue for the window: the prebuilt one
// beside the catalogue when it matches, else the program's own, which is
// brought up to date in the background (all cores) from the first use on.
// Searches run on the same connection between the indexer's batches, so
// they find what is indexed so far. The pages of the index opened are
// checked on a thread of their own: a damaged own index is removed and
// built anew, a damaged prebuilt one is set aside for the own index, and
// notice() tells which file and what was wrong, as it tells of an empty
// own index or a prebuilt one that does not open.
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
    // What was wrong with an index file of the open catalogue and what is
    // done instead; empty when nothing was.
    QString notice() const { return m_notice; }

    // The documents found, best first. Throws CatalogueError.
    QList<FullTextHit> search(const FullTextQuery &query) const;
    // The index open now, for a FullTextSearch of another thread; no file when none is.
    FullTextSearch::Target searchTarget() const;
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
    void noticeChanged(const QString &notice);

private:
    // Opens the chosen index and reads what it holds; throws CatalogueError.
    QHash<qint64, FullTextDocument> open(const FullTextLocation::Choice &choice);
    void close();
    void build(const QList<FullTextSource> &sources, const QHash<qint64, FullTextDocument> &indexed);
    void setNotice(const QString &notice);
    // Checks the pages of `file` behind; damage found is handled by pagesDamaged().
    void checkPages(const QString &file);
    void stopPageCheck();
    void pagesDamaged(const QString &file, const QString &problem);

    CatalogueConnection *m_catalogue = nullptr;
    QString m_pdfFolder;
    QString m_catalogueFile;
    QString m_file;
    bool m_prebuilt = false;
    quint64 m_opening = 0; // counts the openings: a file of the same name may be another index
    QString m_helper;
    FullTextIndex m_index;
    std::unique_ptr<FullTextIndexer> m_indexer;
    QString m_notice;
    QString m_setAside; // a damaged prebuilt index, not taken again in this run
    ThreadJobs m_pageCheck;
    std::shared_ptr<std::atomic<bool>> m_stopPageCheck;
};
