#pragma once

#include "server/CatalogueSearch.h"
#include "server/SearchRequest.h"
#include "server/ServedDocument.h"

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

// The server's pages, rendered whole on the server so that they work
// without a script: every text of the catalogue and of the request goes in
// HTML-escaped (annotations already without their markup).
namespace HtmlPages {

// A text made safe for an element's content or a double-quoted attribute.
QString escaped(const QString &text);
// Parameters as a link writes them, every key and value percent-encoded.
QString queryString(const QUrlQuery &query);

// What the search form offers: the lists to choose from and the filters of
// the author and the institution lists.
struct SearchChoices
{
    QList<CatalogueSearch::Rubric> rubrics;
    QList<CatalogueSearch::NamedEntry> authors;
    QList<CatalogueSearch::NamedEntry> institutions;
    QList<QVariant> years;
    QList<CatalogueSearch::DocumentTypeEntry> types;
    QString authorFilter;
    QString institutionFilter;
    bool fullTextAvailable = false;
};
// Entries of the author and institution lists a page shows at most.
constexpr int MaxListedNames = 1000;

QByteArray searchForm(const SearchChoices &choices);
QByteArray results(const SearchRequest &request, const SearchPage &page);
QByteArray document(const ServedDocument &document, int pdfPage);
// A short page of an error: the status and a Russian sentence, nothing of the server's insides.
QByteArray error(int status, const QString &message);

} // namespace HtmlPages
