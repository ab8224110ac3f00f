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
// Runs the query's statement on an open connection and reads the whole
// result; throws CatalogueError.
CatalogueResult run(CatalogueConnection &catalogue, const BookQuery &query);

} // namespace BookQuerySql
