/*
 * Lets Qt Test carry and print BookQuery values. describe() gives one line with the kind of a
 * query and the values that belong to it, and toString() passes that line to QCOMPARE for its
 * failure output. The metatype declaration lets a query be a column of test data.
 */
#pragma once

#include "catalogue/BookQuery.h"

#include <QString>
#include <QTest>

// A query as a test failure shows it.
inline QString describe(const BookQuery &query)
{
    const auto codes = query.rubricCodes();
    switch (query.kind()) {
    case BookQuery::Kind::None:
        return QStringLiteral("none");
    case BookQuery::Kind::AllBooks:
        return QStringLiteral("all books");
    case BookQuery::Kind::Rubric:
        // Codes 3, 1 and 0 with sub-rubrics included read "rubric 3.1.0 and below".
        return QStringLiteral("rubric %1.%2.%3%4")
            .arg(codes[0])
            .arg(codes[1])
            .arg(codes[2])
            .arg(query.subRubrics() == BookQuery::SubRubrics::Included ? QStringLiteral(" and below") : QString());
    case BookQuery::Kind::Author:
        return QStringLiteral("author %1").arg(query.number());
    case BookQuery::Kind::Institution:
        return QStringLiteral("institution %1").arg(query.number());
    case BookQuery::Kind::Year:
        return QStringLiteral("year %1").arg(query.number());
    case BookQuery::Kind::Type:
        return QStringLiteral("type [%1]").arg(query.text());
    case BookQuery::Kind::Text:
        return QStringLiteral("text [%1] in fields %2").arg(query.text()).arg(int(query.textFields()));
    case BookQuery::Kind::RegNo:
        return QStringLiteral("regno [%1]").arg(query.text());
    case BookQuery::Kind::Favourites:
        return QStringLiteral("favourites [%1]").arg(query.regNos().join(u'|'));
    case BookQuery::Kind::FullText: {
        // Keeps the order of the hits, since two queries with the same books in another order must
        // read differently.
        QStringList ids;
        for (const BookQuery::Hit &hit : query.hits())
            ids.append(QString::number(hit.bookId));
        return QStringLiteral("full text [%1]").arg(ids.join(u','));
    }
    }
    return QString();
}

Q_DECLARE_METATYPE(BookQuery)

inline char *toString(const BookQuery &query)
{
    // Returns allocated characters, which QCOMPARE frees with delete[]; a pointer into the
    // temporary QString would dangle.
    return QTest::toString(describe(query));
}

// The books of these numbers, in this order (as a full-text search lists them).
inline BookQuery booksInOrder(const QList<qint64> &bookIds)
{
    // Numbers 7 and 3 become the hits {7, 0} and {3, 0}, which describe() shows as "full text
    // [7,3]".
    QList<BookQuery::Hit> hits;
    for (qint64 id : bookIds)
        hits.append({id, 0});
    return BookQuery::fullText(hits);
}
