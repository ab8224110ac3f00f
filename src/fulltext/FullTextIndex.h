#pragma once

#include "fulltext/StemTokenizer.h"
#include "fulltext/TopDocuments.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FullTextQuery;

// One document as the index keeps it: which catalogue record, which file
// (relative to the PDF folder) in which version, and what came of reading it.
struct FullTextDocument
{
    enum class State {
        Text = 0,
        NoText = 1,
        Failed = 2
    };

    qint64 bookId = 0;
    QString regNo;
    QString file;
    qint64 size = 0;
    qint64 modified = 0; // ms since the epoch
    State state = State::Text;
    int pages = 0;
    QString message; // why a failed file failed
};

// A document found: the page (from 1) of its first hit and that page's
// words in context.
struct FullTextHit
{
    qint64 documentId = 0; // the index's own key of the document
    qint64 bookId = 0;
    QString regNo;
    int page = 0;
    double score = 0; // BM25 of its best page (PageScores): lower is better
    QString snippet;  // plain text, the words found between the markers below; see addSnippets()

    static constexpr QChar hitStart = QChar(0x02);
    static constexpr QChar hitEnd = QChar(0x03);
    // The snippet as HTML, the words found in <b>.
    QString snippetHtml() const;
};

// The full-text index: an SQLite file with one FTS5 row per page of each
// document (its rowid tells the document and the page), searched through
// StemTokenizer, and the pages' text kept compressed beside it. Failures
// throw CatalogueError.
class FullTextIndex
{
public:
    enum class Access {
        ReadWrite, // created if missing; an index of another format is made anew
        ReadOnly,  // may be written meanwhile by another connection
        Shipped    // a prebuilt file that nobody writes (on a disc, say)
    };

    FullTextIndex();
    ~FullTextIndex();
    FullTextIndex(const FullTextIndex &) = delete;
    FullTextIndex &operator=(const FullTextIndex &) = delete;

    void open(const QString &file, Access access);
    void close();
    bool isOpen() const;
    // The file opened (absolute); another connection may open it too.
    QString file() const;

    // Has the statements of this connection stop and fail once `cancelled`
    // says so (asked every few thousand of SQLite's steps, on the thread
    // that runs them): a search superseded ends at once. Empty: never.
    void setCancelled(std::function<bool()> cancelled);

    QHash<qint64, FullTextDocument> documents() const;
    // The documents found, best first, without snippets; all of them when
    // limit < 0. The first few of a query of one word or prefix come from
    // the lists of common terms where these tell them (refreshTopDocuments()).
    QList<FullTextHit> search(const FullTextQuery &query, int limit = -1) const;
    // Adds the snippets to `count` hits from `first` (all the rest when
    // count < 0): a list shows the ones in view, not a thousand at once.
    void addSnippets(const FullTextQuery &query, QList<FullTextHit> &hits, qsizetype first = 0, qsizetype count = -1) const;
    // The words that `query` found on the hit's page, as the page writes
    // them (a phrase as one, a line's end in it kept), each once whatever
    // its letter case, in the page's order: the whole page, not the snippet,
    // which may end inside a phrase or leave out words further on.
    QStringList foundWords(const FullTextQuery &query, const FullTextHit &hit) const;

    // Writing, a batch at a time (one transaction): a kill in the middle of
    // a batch leaves the index as the last committed batch left it. A batch
    // left without commit() is rolled back.
    class Batch
    {
    public:
        explicit Batch(FullTextIndex &index);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        void commit();

    private:
        FullTextIndex &m_index;
        bool m_open = true;
    };
    // A page's text as it is stored: in UTF-8, compressed, and its words'
    // terms, made on any thread, so that a writer given many pages need
    // neither compress them nor look their words up.
    struct PageText
    {
        QByteArray text; // empty for a page without words
        QByteArray compressed;
        StemTokenizer::PageTerms terms;
    };
    static PageText pageText(const QString &text);

    // Stores a document with the texts of its pages, replacing what the
    // index had of the same record.
    void store(const FullTextDocument &document, const QStringList &pages);
    void store(const FullTextDocument &document, const QList<PageText> &pages);
    void remove(qint64 bookId);
    // Makes anew the lists of the documents where each common term occurs
    // most, from which a word's first documents come without a pass over
    // all its pages (TopDocuments); the documents stored after are read in
    // full until the next time. FullTextIndexer does it when a build ends.
    void refreshTopDocuments(const TopDocuments::Limits &limits = {});
    // Leaves the index one self-contained file, ready to be shipped (no
    // write-ahead log), its free pages given back when it was written since
    // it was opened (through this connection or another). FTS5's segments
    // are left as its automatic merging keeps them: merging them into one
    // rewrote the whole index (a tenth of the build) and made no query
    // measurably faster.
    void compact();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
