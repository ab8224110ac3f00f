#pragma once

#include "catalogue/CatalogueConnection.h"

struct sqlite3_stmt;

namespace SqliteRows {

// Steps a prepared statement to its end and reads every row: NULL as a null
// QVariant, integers as qint64, floats as double, text as QString (the empty
// text non-null), blobs as QByteArray. Throws CatalogueError when a step fails.
CatalogueResult readAll(sqlite3_stmt *statement);

} // namespace SqliteRows
