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

// Throws CatalogueError when `source` is not a readable regular file (a
// missing file, a folder, a named pipe, a device…); never blocks.
void checkSource(const QString &source);

// Throws CatalogueError when `target` may not be replaced by a copy of
// `source`: when it is the source itself (the same file by device and
// inode, whatever the path), is not a regular file, or is a file that is
// not a copy this program made. A missing target is fine.
void checkTarget(const QString &source, const QString &target);

// Removes the partial files in `folder` whose names start with `prefix`
// and that no running import holds: those that imports ended by a kill or
// a crash left behind.
void removeAbandonedParts(const QString &folder, const QString &prefix = QString());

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
