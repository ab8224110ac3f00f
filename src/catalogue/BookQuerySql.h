#pragma once

#include "catalogue/BookQuery.h"
#include "catalogue/CatalogueConnection.h"

#include <QString>
#include <QVariantList>

// The one place where a BookQuery becomes SQL: a statement selecting b.* of
// Book, every value of the query bound as a parameter.
namespace BookQuerySql {

struct Statement
{
    QString sql;
    QVariantList parameters;
};

Statement statement(const BookQuery &query);
// Runs the query's statement on an open connection and reads the whole
// result; throws CatalogueError.
CatalogueResult run(CatalogueConnection &catalogue, const BookQuery &query);

} // namespace BookQuerySql
