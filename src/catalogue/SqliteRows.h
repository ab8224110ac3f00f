#pragma once

#include "catalogue/CatalogueConnection.h"

class SqliteStatement;

namespace SqliteRows {

// Steps a prepared statement to its end and reads every row: NULL as a null
// QVariant, integers as qint64, floats as double, text as QString (the empty
// text non-null), blobs as QByteArray. Throws CatalogueError when a step fails.
CatalogueResult readAll(SqliteStatement &statement);

} // namespace SqliteRows
