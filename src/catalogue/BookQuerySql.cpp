#include "catalogue/BookQuerySql.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace BookQuerySql {

namespace {

// The statements below are written from their FROM on: the rows' columns
// (b.*) or their rowids alone select the same rows in the same order.
// Every book in the table's order, which a scan for the rowids alone would
// take from an index instead.
const QString AllBooksSql = QStringLiteral("FROM Book b ORDER BY b.rowid");
const QString NoBooksSql = QStringLiteral("FROM Book b WHERE 0");

// A list of values as one JSON array, read back by json_each: one
// parameter however long the list is.
QString jsonArray(const QJsonArray &values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

Statement rubricStatement(const BookQuery &query)
{
    const std::array<qint64, 3> &codes = query.rubricCodes();
    if (query.subRubrics() == BookQuery::SubRubrics::Excluded)
        return {QStringLiteral("FROM Book b INNER JOIN Book_Rubrica br ON b.Book_Id=br.Book_Id "
                               "WHERE br.Code1=? AND br.Code2=? AND br.Code3=?"),
                {codes[0], codes[1], codes[2]}};
    // The codes down to the last one that is not 0; a book linked to
    // several of the rubrics below is listed once.
    int levels = 3;
    while (levels > 1 && codes[levels - 1] == 0)
        --levels;
    QString condition = QStringLiteral("br.Code1=?");
    QVariantList parameters{codes[0]};
    for (int level = 1; level < levels; ++level) {
        condition += QStringLiteral(" AND br.Code%1=?").arg(level + 1);
        parameters.append(codes[level]);
    }
    return {QStringLiteral("FROM Book b WHERE EXISTS "
                           "(SELECT 1 FROM Book_Rubrica br WHERE br.Book_Id=b.Book_Id AND %1)")
                .arg(condition),
            parameters};
}

Statement textStatement(const BookQuery &query)
{
    QStringList conditions;
    QVariantList parameters;
    if (query.textFields() & BookQuery::Title) {
        conditions.append(QStringLiteral("b.Title like ?"));
        parameters.append(query.text());
    }
    if (query.textFields() & BookQuery::Annotation) {
        conditions.append(QStringLiteral("b.Annotation Like ?"));
        parameters.append(query.text());
    }
    if (conditions.isEmpty())
        return {NoBooksSql, {}};
    return {QStringLiteral("FROM Book b WHERE ") + conditions.join(QStringLiteral(" or ")), parameters};
}

Statement favouritesStatement(const BookQuery &query)
{
    if (query.regNos().isEmpty())
        return {NoBooksSql, {}};
    // The comparison takes RegNo's own collation, as an IN list would.
    return {QStringLiteral("FROM Book b WHERE b.RegNo IN (SELECT value FROM json_each(?))"),
            {jsonArray(QJsonArray::fromStringList(query.regNos()))}};
}

Statement fullTextStatement(const BookQuery &query)
{
    if (query.hits().isEmpty())
        return {NoBooksSql, {}};
    QJsonArray ids;
    for (const BookQuery::Hit &hit : query.hits())
        ids.append(hit.bookId);
    // The array's index is the hit's place in the ranking.
    return {QStringLiteral("FROM Book b JOIN json_each(?) hit ON b.Book_ID = hit.value ORDER BY hit.key"),
            {jsonArray(ids)}};
}

Statement fromClause(const BookQuery &query)
{
    switch (query.kind()) {
    case BookQuery::Kind::None:
        return {NoBooksSql, {}};
    case BookQuery::Kind::AllBooks:
        return {AllBooksSql, {}};
    case BookQuery::Kind::Rubric:
        return rubricStatement(query);
    case BookQuery::Kind::Author:
        return {QStringLiteral("FROM Book b INNER JOIN Book_Author ba ON b.Book_Id=ba.Book_Id WHERE ba.Author_Id=?"),
                {query.number()}};
    case BookQuery::Kind::Institution:
        return {QStringLiteral("FROM Book b INNER JOIN Book_Institution bi ON b.Book_Id=bi.Book_Id WHERE bi.Inst_Id=?"),
                {query.number()}};
    case BookQuery::Kind::Year:
        return {QStringLiteral("FROM Book b WHERE b.Year=?"), {query.number()}};
    case BookQuery::Kind::Type:
        return {QStringLiteral("FROM Book b WHERE b.Type=?"), {query.text()}};
    case BookQuery::Kind::Text:
        return textStatement(query);
    case BookQuery::Kind::RegNo:
        return {QStringLiteral("FROM Book b WHERE b.RegNo like ?"), {query.text()}};
    case BookQuery::Kind::Favourites:
        return favouritesStatement(query);
    case BookQuery::Kind::FullText:
        return fullTextStatement(query);
    }
    return {NoBooksSql, {}};
}

Statement selecting(const QString &columns, Statement from)
{
    from.sql = QStringLiteral("SELECT ") + columns + QLatin1Char(' ') + from.sql;
    return from;
}

} // namespace

Statement statement(const BookQuery &query)
{
    return selecting(QStringLiteral("b.*"), fromClause(query));
}

Statement rowIdStatement(const BookQuery &query)
{
    return selecting(QStringLiteral("b.rowid"), fromClause(query));
}

Statement rowsStatement(std::span<const qint64> rowIds)
{
    QJsonArray ids;
    for (const qint64 id : rowIds)
        ids.append(id);
    // json_each, the outer loop, gives the rows in the array's order.
    return {QStringLiteral("SELECT b.* FROM json_each(?) part CROSS JOIN Book b ON b.rowid = part.value ORDER BY part.key"),
            {jsonArray(ids)}};
}

Statement orderedIdStatement(const BookQuery &query, Order order, bool descending)
{
    const auto by = [descending](const char *column, bool text) {
        return QStringLiteral(" ORDER BY q.") + QLatin1String(column) + (text ? QStringLiteral(" COLLATE JET") : QString())
            + (descending ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", q.Book_ID");
    };
    QString orderBy;
    switch (order) {
    case Order::Found:
        break;
    case Order::Title:
        orderBy = by("Title", true);
        break;
    case Order::RegNo:
        orderBy = by("RegNo", true);
        break;
    case Order::Year:
        orderBy = by("Year", false);
        break;
    case Order::DocumentType:
        orderBy = by("Type", true);
        break;
    }
    Statement found = statement(query);
    found.sql = QStringLiteral("SELECT q.Book_ID FROM (") + found.sql + QStringLiteral(") q") + orderBy;
    return found;
}

CatalogueResult run(CatalogueConnection &catalogue, const BookQuery &query)
{
    const Statement bound = statement(query);
    CatalogueStatement prepared = catalogue.prepare(bound.sql);
    return prepared.run(bound.parameters);
}

} // namespace BookQuerySql
