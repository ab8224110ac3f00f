#pragma once

#include "server/FoundBooks.h"
#include "server/SearchRequest.h"
#include "server/ServedDocument.h"

#include "booklist/BookComposer.h"
#include "booklist/ExportedDocument.h"
#include "catalogue/BookQuery.h"
#include "catalogue/CatalogueConnection.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextQuery.h"

#include <QString>

#include <memory>
#include <optional>

// Where a search's answers come from: the catalogue file, its PDF folder and
// the full-text index file (empty when there is none), shared by every worker.
struct CatalogueSources
{
    QString catalogueFile;
    QString pdfFolder;
    QString fullTextFile;
    FullTextIndex::Access fullTextAccess = FullTextIndex::Access::ReadOnly;
};

// A search that the reader asked for, refused with a Russian message
// (a malformed pattern, a full-text query that does not parse).
class BookRubrics;

class SearchRefused : public std::runtime_error
{
public:
    explicit SearchRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The catalogue as one worker thread reads it: its own read-only connection
// and full-text index, the searches and the lists the pages and the API
// show. A search is the window's BookQuery, made into SQL by BookQuerySql
// (paged and ordered around it here); every outside value is bound.
// Throws CatalogueError when the catalogue fails, SearchRefused for a
// search that cannot run.
class CatalogueSearch
{
public:
    explicit CatalogueSearch(const CatalogueSources &sources);
    ~CatalogueSearch();
    CatalogueSearch(const CatalogueSearch &) = delete;
    CatalogueSearch &operator=(const CatalogueSearch &) = delete;

    const CatalogueSources &sources() const { return m_sources; }

    // The request's page of documents. Without nameLists the documents
    // have their annotation line (authors and institutions in it) but no
    // lists of them, which a page of results does not show.
    SearchPage search(const SearchRequest &request, bool nameLists);
    // The numbers of all the books the request finds, in its order.
    FoundBooks::Ids foundBooks(const SearchRequest &request);
    // Books by their numbers, in that order, as the list exports them.
    QList<ExportedDocument> exportedDocuments(const QList<qint64> &ids);
    std::optional<ServedDocument> document(qint64 id);
    // The PDF file of a document, found as the window finds it; empty when
    // there is none inside the PDF folder.
    QString pdfFile(qint64 id);

    struct Rubric
    {
        int code1, code2, code3;
        QString name;
        QString code() const;  // "76.29.47"
        QString shown() const; // "76.29.47. Name", as the window's list shows it
    };
    struct NamedEntry
    {
        qint64 id;
        QString name; // an author: surname, a blank and the initials
    };
    struct DocumentTypeEntry
    {
        QString code, name;
    };
    QList<Rubric> rubrics();
    // Those whose shown text holds `filter` (letter case aside), in the
    // order of their texts.
    QList<NamedEntry> authors(const QString &filter);
    QList<NamedEntry> institutions(const QString &filter);
    QList<QVariant> years();
    QList<DocumentTypeEntry> documentTypes();

private:
    // The window's query for the request; for full text, the parsed query and the hits too.
    BookQuery bookQuery(const SearchRequest &request, std::optional<FullTextQuery> &fullTextQuery, QList<FullTextHit> &hits);
    FoundBooks::Ids foundBooks(const SearchRequest &request, std::optional<FullTextQuery> &fullTextQuery, QList<FullTextHit> &hits);
    QList<ServedDocument> compose(const CatalogueResult &result, int first, int count, bool nameLists);
    FullTextIndex &fullText();
    // "76.29.47. Name" of each rubric of a book.
    QStringList rubricsOf(qint64 bookId);

    CatalogueSources m_sources;
    CatalogueConnection m_catalogue;
    std::unique_ptr<BookComposer> m_composer;
    FullTextIndex m_fullText;
    std::shared_ptr<const BookRubrics> m_rubrics;
};
