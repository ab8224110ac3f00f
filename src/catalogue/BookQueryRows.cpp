/*
 * Finds a query's rowids once, then fetches the rows in slices with one prepared statement.
 */
#include "catalogue/BookQueryRows.h"

#include "catalogue/BookQuery.h"
#include "catalogue/BookQuerySql.h"

#include <algorithm>

BookQueryRows::BookQueryRows(CatalogueConnection &catalogue, const BookQuery &query)
{
    const BookQuerySql::Statement found = BookQuerySql::rowIdStatement(query);
    const CatalogueResult rowIds = catalogue.prepare(found.sql).run(found.parameters);
    m_rowIds.reserve(std::size_t(rowIds.rows.size()));
    for (const QVariantList &row : rowIds.rows)
        m_rowIds.push_back(row.constFirst().toLongLong());
    // The ids travel as one JSON parameter, so this text, made with no ids, fits a part of any
    // length.
    if (!m_rowIds.empty())
        m_part = catalogue.prepare(BookQuerySql::rowsStatement({}).sql);
}

CatalogueResult BookQueryRows::next(int rows)
{
    const int from = m_read;
    // 250 rows read by 100 give 100, 100, 50, then an empty result.
    const int part = std::min(rows, count() - from);
    if (part <= 0)
        return {};
    const BookQuerySql::Statement statement = BookQuerySql::rowsStatement(std::span<const qint64>(m_rowIds).subspan(from, part));
    CatalogueResult result = m_part.run(statement.parameters);
    // Advanced only after a successful run, so a throw leaves the position unchanged.
    m_read += part;
    return result;
}
