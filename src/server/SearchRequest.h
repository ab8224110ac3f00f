#pragma once

#include "catalogue/BookQuerySql.h"

#include <QString>
#include <QUrlQuery>

#include <optional>

// One search as a reader's request names it, checked: the search type, its
// value, the order and the page. The same parameters serve the pages and
// the JSON API (/search?… and /api/search?…).
struct SearchRequest
{
    enum class Type {
        Rubric,
        Author,
        Institution,
        Year,
        DocumentType,
        Title,
        RegNo,
        FullText
    };
    using Sort = BookQuerySql::Order; // Found: as the search returns them
    static constexpr int PageSize = 50;

    Type type = Type::Title;
    QString text;                        // title, regno, fulltext: as typed; doctype: the code
    qint64 id = 0;                       // author, institution; year
    int code1 = 0, code2 = 0, code3 = 0; // rubric
    bool subRubrics = false;             // rubric: those below it too
    Sort sort = Sort::Found;
    bool descending = false;
    int page = 1; // from 1

    // The request's parameters, or the Russian reason why they name no search.
    struct Parsed;
    static Parsed fromQuery(const QUrlQuery &query);

    // The parameters that name this search again, with another order or page.
    QUrlQuery toQuery() const;

    static QString typeName(Type type); // "title", the API's name
    static std::optional<Type> typeOf(const QString &name);
    static QString sortName(Sort sort);
};

struct SearchRequest::Parsed
{
    SearchRequest request;
    QString error; // empty when the request is valid
};
