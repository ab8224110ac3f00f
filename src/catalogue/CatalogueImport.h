#pragma once

#include <QString>

#include <chrono>

// The import of a Jet catalogue into an SQLite file. libmdb does the reading
// in the helper program folioscope-mdbimport (beside this program), so that a
// damaged or hostile file can only make the import fail: the helper runs
// with a time limit, only a bounded tail of its diagnostics is kept, and its
// output reaches the target name only when it has finished successfully.
namespace CatalogueImport {

// Throws CatalogueError when `source` is missing, a folder or unreadable.
void checkSource(const QString &source);

// Imports `source` into `target` (replacing it). Throws CatalogueError.
void run(const QString &source, const QString &target, std::chrono::milliseconds timeLimit);

// The helper's full path.
QString helperPath();

} // namespace CatalogueImport
