#pragma once

#include <QString>

#include <chrono>
#include <functional>

// The import of a Jet catalogue into an SQLite file. libmdb does the reading
// in the helper program folioscope-mdbimport (beside this program), so that a
// damaged or hostile file can only make the import fail: the helper runs
// with a time limit, only a bounded tail of its diagnostics is kept, and its
// output reaches the target name only when it has finished successfully.
namespace CatalogueImport {

// Throws CatalogueError when `source` is missing, a folder or unreadable.
void checkSource(const QString &source);

// How far an import has come: the table being read, its rows read so far
// and its row count (the helper tells it at the start and end of each table
// and every few thousand rows).
struct Progress
{
    QString table;
    qint64 rows = 0;
    qint64 total = 0;
};
using ProgressListener = std::function<void(const Progress &)>;

// Imports `source` into `target` (replacing it), telling `listener` (if
// any) its progress. Throws CatalogueError.
void run(const QString &source, const QString &target, std::chrono::milliseconds timeLimit, const ProgressListener &listener = {});

// The helper's full path.
QString helperPath();

} // namespace CatalogueImport
