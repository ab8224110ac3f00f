#pragma once

#include "catalogue/BookQuery.h"
#include "catalogue/CatalogueConnection.h"

#include <QString>
#include <QVariantList>

#include <span>

// The one place where a BookQuery becomes SQL: a statement selecting b.* of
// Book (or the rowids of its rows), every value of the query bound as a
// parameter.
namespace BookQuerySql {

struct Statement
{
    QString sql;
    QVariantList parameters;
};

Statement statement(const BookQuery &query);
// The same rows in the same order, each as its rowid in Book alone: a long
// list is found and counted first, then read a part at a time (BookQueryRows).
Statement rowIdStatement(const BookQuery &query);
// The rows (b.*) of Book's rowids, in their order.
Statement rowsStatement(std::span<const qint64> rowIds);
// How the books a query finds are ordered: as the query gives them, or by
// a column (Jet's text order for texts), equal values by their numbers.
enum class Order {
    Found,
    Title,
    RegNo,
    Year,
    DocumentType
};
// The numbers (Book_ID) of the books the query finds, in the order asked
// for: a long list is found and counted once, then read a page at a time
// by those numbers.
Statement orderedIdStatement(const BookQuery &query, Order order, bool descending);
// Runs the query's statement on an open connection and reads the whole
// result; throws CatalogueError.
CatalogueResult run(CatalogueConnection &catalogue, const BookQuery &query);

} // namespace BookQuerySql
