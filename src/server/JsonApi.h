#pragma once

#include "server/CatalogueSearch.h"
#include "server/ServedDocument.h"

#include <QByteArray>
#include <QJsonObject>

// The JSON shapes of the API: a document, a page of a search, the lists a
// search chooses from, and an error.
namespace JsonApi {

// {id, regno, title, year, type, type_name, annotation, authors, institutions,
// rubrics, has_pdf}, and page and snippet for a full-text hit.
QJsonObject document(const ServedDocument &document);
// {count, page, documents}
QByteArray searchPage(const SearchPage &page);
QByteArray documentOf(const ServedDocument &document);
QByteArray rubrics(const QList<CatalogueSearch::Rubric> &rubrics);
QByteArray namedEntries(const QList<CatalogueSearch::NamedEntry> &entries);
QByteArray years(const QList<QVariant> &years);
QByteArray documentTypes(const QList<CatalogueSearch::DocumentTypeEntry> &types);
// {error}
QByteArray error(const QString &message);

} // namespace JsonApi
