/*
 * Turns catalogue results into the JSON bytes the API sends. Lists are built up as a QJsonArray
 * and then serialized by one of the compact() overloads, so an empty list gives [] and not an
 * error. A document's object is made in one place, document(), which both searchPage() and
 * documentOf() use, so a document looks the same in a search result and on its own.
 */
#include "server/JsonApi.h"

#include "fulltext/FullTextIndex.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QString authorName(const BookComposer::Author &author)
{
    // trimmed() drops the space left over when the initials or the name are empty.
    return (author.name + QLatin1Char(' ') + author.initials).trimmed();
}

} // namespace

namespace JsonApi {

QJsonObject document(const ServedDocument &document)
{
    QJsonArray authors;
    for (const BookComposer::Author &author : document.authors)
        authors.append(authorName(author));
    // These keys are present for every document; a null year becomes JSON null rather than 0, so
    // that a client can tell a missing year from a number.
    QJsonObject object{
        {QStringLiteral("id"), document.id},
        {QStringLiteral("regno"), document.regNo},
        {QStringLiteral("title"), document.title},
        {QStringLiteral("year"), document.year.isNull() ? QJsonValue() : QJsonValue(document.year.toLongLong())},
        {QStringLiteral("type"), document.typeCode},
        {QStringLiteral("type_name"), document.typeName},
        {QStringLiteral("annotation"), document.annotation},
        {QStringLiteral("authors"), authors},
        {QStringLiteral("institutions"), QJsonArray::fromStringList(document.institutions)},
        {QStringLiteral("rubrics"), QJsonArray::fromStringList(document.rubrics)},
        {QStringLiteral("has_pdf"), document.hasPdf},
    };
    // With hitPage 0 both keys are missing altogether rather than null, so a client must test for
    // their presence.
    if (document.hitPage > 0) {
        object.insert(QStringLiteral("page"), document.hitPage);
        // The hitStart and hitEnd markers are taken out of a copy, because the document is const
        // and the JSON carries plain text.
        QString snippet = document.snippet;
        snippet.remove(FullTextHit::hitStart).remove(FullTextHit::hitEnd);
        object.insert(QStringLiteral("snippet"), snippet);
    }
    return object;
}

QByteArray searchPage(const SearchPage &page)
{
    QJsonArray documents;
    for (const ServedDocument &served : page.documents)
        documents.append(document(served));
    return compact(QJsonObject{{QStringLiteral("count"), page.count},
                               {QStringLiteral("page"), page.page},
                               {QStringLiteral("documents"), documents}});
}

QByteArray documentOf(const ServedDocument &served)
{
    return compact(document(served));
}

QByteArray rubrics(const QList<CatalogueSearch::Rubric> &rubrics)
{
    QJsonArray array;
    for (const CatalogueSearch::Rubric &rubric : rubrics)
        array.append(QJsonObject{{QStringLiteral("code"), rubric.code()}, {QStringLiteral("name"), rubric.name}});
    return compact(array);
}

QByteArray namedEntries(const QList<CatalogueSearch::NamedEntry> &entries)
{
    QJsonArray array;
    for (const CatalogueSearch::NamedEntry &entry : entries)
        array.append(QJsonObject{{QStringLiteral("id"), entry.id}, {QStringLiteral("name"), entry.name}});
    return compact(array);
}

QByteArray years(const QList<QVariant> &years)
{
    QJsonArray array;
    // A null year stays in the list as JSON null, at its own place, so the array has as many items
    // as the list.
    for (const QVariant &year : years)
        array.append(year.isNull() ? QJsonValue() : QJsonValue(year.toLongLong()));
    return compact(array);
}

QByteArray documentTypes(const QList<CatalogueSearch::DocumentTypeEntry> &types)
{
    QJsonArray array;
    for (const CatalogueSearch::DocumentTypeEntry &type : types)
        array.append(QJsonObject{{QStringLiteral("code"), type.code}, {QStringLiteral("name"), type.name}});
    return compact(array);
}

QByteArray error(const QString &message)
{
    return compact(QJsonObject{{QStringLiteral("error"), message}});
}

} // namespace JsonApi
