// Times the catalogue engine and reports each of its targets as a ratio
// (bench/BenchResult.h), with readable lines of the figures after them:
//   - the import (helper process included) against mdb-export of the seven
//     tables, on the 20,000-document test catalogue and on a larger one,
//   - how the import grows from the one to the other,
//   - the peak memory of the import helper (the larger catalogue's),
//   - an open from the cache,
//   - the search over titles and annotations with Jet's LIKE (Cyrillic,
//     any letter case) against SQLite's own (ASCII only).
// Figures that are compared are taken in turns, round after round (the
// imports of both catalogues, the two LIKEs), so that a busy spell of the
// machine falls on both sides of a ratio, not on one.
// Usage: catalogue-bench BOOKS-20k.mdb [LARGER.mdb]

#include "BenchResult.h"

#include "catalogue/CatalogueConnection.h"
#include "sqlite/CatalogueTables.h"
#include "catalogue/SqliteRows.h"
#include "sqlite/SqliteDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int rounds = 7;

double milliseconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The processor time of this thread, in milliseconds: the searches run on
// it alone, and other processes disturb it less than the wall clock.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The search panel's text, and the same scan without reading the rows, so
// that the comparison is of the two LIKEs alone.
const char searchSql[] = "SELECT b.* FROM Book b WHERE b.Title like '%грипп%' or b.Annotation Like '%грипп%'";
const char scanSql[] = "SELECT count(*) FROM Book b WHERE b.Title like '%грипп%' or b.Annotation Like '%грипп%'";

struct Figures
{
    QString file;
    QString name;
    double import = 1e300; // the best of the rounds, each
    double exportAll = 1e300;
    double cachedOpen = 1e300;
    double jetSearch = 1e300, builtinSearch = 1e300;
    double jetScan = 1e300, builtinScan = 1e300;
    qsizetype jetRows = 0, builtinRows = 0;
};

void exportAllTables(Figures &figures)
{
    QElapsedTimer timer;
    timer.start();
    for (const char *table : catalogueTables) {
        QProcess mdbExport;
        mdbExport.setStandardOutputFile(QProcess::nullDevice());
        mdbExport.start(QStringLiteral("mdb-export"), {figures.file, QString::fromLatin1(table)});
        if (!mdbExport.waitForFinished(-1) || mdbExport.exitCode() != 0)
            throw CatalogueError(QStringLiteral("mdb-export failed"));
    }
    figures.exportAll = std::min(figures.exportAll, milliseconds(timer));
}

// One import into a new file, as a first import makes one: the file of the
// round before is removed first, off the clock.
void importOnce(Figures &figures, const QTemporaryDir &dir)
{
    const QString target = dir.filePath(QStringLiteral("import.sqlite"));
    QFile::remove(target);
    CatalogueConnection connection;
    connection.setDatabaseFile(figures.file);
    QElapsedTimer timer;
    timer.start();
    connection.importTo(target);
    figures.import = std::min(figures.import, milliseconds(timer));
}

qsizetype rowsOf(SqliteDatabase &db, const char *sql)
{
    SqliteStatement statement = db.prepare(sql);
    return SqliteRows::readAll(statement).rows.size();
}

// The best processor time of `work` into `best`.
template <typename Work>
void timeThread(double &best, Work work)
{
    const double start = threadMilliseconds();
    work();
    best = std::min(best, threadMilliseconds() - start);
}

// The open from the cache and the searches, each LIKE in turn.
void measureSearches(Figures &figures)
{
    CatalogueConnection connection;
    connection.setDatabaseFile(figures.file);
    connection.open(); // fills the cache
    SqliteDatabase plain(connection.openedFile().toStdString(), SQLITE_OPEN_READONLY);
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        connection.open();
        figures.cachedOpen = std::min(figures.cachedOpen, milliseconds(timer));
        timeThread(figures.jetSearch, [&] { figures.jetRows = connection.query(QString::fromUtf8(searchSql)).rows.size(); });
        timeThread(figures.builtinSearch, [&] { figures.builtinRows = rowsOf(plain, searchSql); });
        timeThread(figures.jetScan, [&] { connection.query(QString::fromUtf8(scanSql)); });
        timeThread(figures.builtinScan, [&] { rowsOf(plain, scanSql); });
    }
    plain.close();
    connection.close();
}

double peakChildMemoryMiB()
{
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return children.ru_maxrss / 1024.0;
}

// The name of a measure with the catalogue it was taken on.
std::string measureOf(const char *what, const Figures &f)
{
    return std::string(what) + ", " + f.name.toStdString();
}

void report(const Figures &f, double importAim)
{
    reportResult(measureOf("import / mdb-export of the seven tables", f).c_str(), f.import / f.exportAll, "x", "<", importAim);
    reportResult(measureOf("search, Jet LIKE / SQLite LIKE (processor time)", f).c_str(), f.jetSearch / f.builtinSearch, "x", "<", 1.2);
    reportResult(measureOf("scan alone, Jet LIKE / SQLite LIKE (processor time)", f).c_str(), f.jetScan / f.builtinScan, "x", "<", 1.2);
}

void printDetails(const Figures &f)
{
    std::printf("%s, best of %d rounds\n", qPrintable(f.name), rounds);
    std::printf("  %-52s %8.1f ms\n", "import (helper process included)", f.import);
    std::printf("  %-52s %8.1f ms\n", "mdb-export of the seven tables", f.exportAll);
    std::printf("  %-52s %8.2f ms\n", "open from the cache", f.cachedOpen);
    std::printf("  %-52s %8.1f ms (%lld rows, any letter case)\n", "search, Jet LIKE (processor time)", f.jetSearch,
                static_cast<long long>(f.jetRows));
    std::printf("  %-52s %8.1f ms (%lld rows, Cyrillic case kept)\n", "search, SQLite LIKE (processor time)", f.builtinSearch,
                static_cast<long long>(f.builtinRows));
    std::printf("  %-52s %8.1f ms\n", "scan alone (count), Jet LIKE (processor time)", f.jetScan);
    std::printf("  %-52s %8.1f ms\n", "scan alone (count), SQLite LIKE (processor time)", f.builtinScan);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: catalogue-bench BOOKS-20k.mdb [LARGER.mdb]\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true); // keep the user's cache out of it
    std::vector<Figures> catalogues(argc - 1);
    for (size_t i = 0; i < catalogues.size(); ++i) {
        catalogues[i].file = QString::fromLocal8Bit(argv[i + 1]);
        catalogues[i].name = QFileInfo(catalogues[i].file).fileName();
    }
    QTemporaryDir dir;
    try {
        for (int round = 0; round < rounds; ++round) {
            for (Figures &figures : catalogues)
                importOnce(figures, dir);
        }
        // Only the import helpers have run as children so far.
        const double peak = peakChildMemoryMiB();
        for (Figures &figures : catalogues)
            measureSearches(figures);
        for (int round = 0; round < rounds; ++round) {
            for (Figures &figures : catalogues)
                exportAllTables(figures);
        }

        report(catalogues.front(), 0.5);
        if (catalogues.size() == 2) {
            const Figures &small = catalogues.front();
            const Figures &large = catalogues.back();
            report(large, 0.7);
            reportResult(("import growth from " + small.name.toStdString() + " to " + large.name.toStdString()).c_str(),
                         large.import / small.import, "x", "<", 5.5);
        }
        reportResult(measureOf("peak memory of the import helper", catalogues.back()).c_str(), peak, "MiB", "<", 64);
        for (const Figures &figures : catalogues)
            printDetails(figures);
        if (catalogues.size() == 2) {
            std::printf("growth from %s to %s: import %.2fx, mdb-export %.2fx\n", qPrintable(catalogues.front().name),
                        qPrintable(catalogues.back().name), catalogues.back().import / catalogues.front().import,
                        catalogues.back().exportAll / catalogues.front().exportAll);
        }
    } catch (const CatalogueError &error) {
        std::fprintf(stderr, "catalogue-bench: %s\n", error.message().toUtf8().constData());
        return 1;
    } catch (const SqliteError &error) {
        std::fprintf(stderr, "catalogue-bench: %s\n", error.what());
        return 1;
    }
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    return 0;
}
