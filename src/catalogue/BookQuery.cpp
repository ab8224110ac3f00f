/*
 * Builds each kind of search from a default query, filling in only the fields that kind uses.
 */
#include "catalogue/BookQuery.h"

BookQuery BookQuery::allBooks()
{
    return BookQuery(Kind::AllBooks);
}

BookQuery BookQuery::rubric(qint64 code1, qint64 code2, qint64 code3, SubRubrics subRubrics)
{
    BookQuery query(Kind::Rubric);
    query.m_codes = {code1, code2, code3};
    // With Included, trailing zero codes are dropped when the SQL is made: 76, 1, 0 takes every
    // rubric under 76 and 1. With Excluded, the zero must match too.
    query.m_subRubrics = subRubrics;
    return query;
}

BookQuery BookQuery::author(qint64 authorId)
{
    BookQuery query(Kind::Author);
    query.m_number = authorId;
    return query;
}

BookQuery BookQuery::institution(qint64 institutionId)
{
    BookQuery query(Kind::Institution);
    query.m_number = institutionId;
    return query;
}

BookQuery BookQuery::year(qint64 year)
{
    BookQuery query(Kind::Year);
    query.m_number = year;
    return query;
}

BookQuery BookQuery::type(const QString &code)
{
    BookQuery query(Kind::Type);
    query.m_text = code;
    return query;
}

BookQuery BookQuery::text(const QString &pattern, TextFields fields)
{
    BookQuery query(Kind::Text);
    query.m_text = pattern;
    // With no field set, the search finds no books.
    query.m_fields = fields;
    return query;
}

BookQuery BookQuery::regNo(const QString &pattern)
{
    BookQuery query(Kind::RegNo);
    query.m_text = pattern;
    return query;
}

BookQuery BookQuery::favourites(const QStringList &regNos)
{
    BookQuery query(Kind::Favourites);
    // Equality compares the list in order, so the same numbers rearranged make a different query.
    query.m_regNos = regNos;
    return query;
}

BookQuery BookQuery::fullText(QList<Hit> hits)
{
    BookQuery query(Kind::FullText);
    // The order must survive, since a hit's index becomes its rank.
    query.m_hits = std::move(hits);
    return query;
}
