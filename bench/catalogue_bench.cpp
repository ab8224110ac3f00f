// Times the catalogue engine and prints each of its targets as a ratio:
//   - the import (helper process included) against mdb-export of the seven
//     tables, on the 20,000-document test catalogue and on a larger one,
//   - how the import grows from the one to the other,
//   - the peak memory of the import helper on the larger catalogue,
//   - an open from the cache,
//   - the search over titles and annotations with Jet's LIKE (Cyrillic,
//     any letter case) against SQLite's own (ASCII only).
// Usage: catalogue-bench BOOKS-20k.mdb [LARGER.mdb]

#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueTables.h"
#include "catalogue/SqliteRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

constexpr int rounds = 5;

// The best of several rounds, in milliseconds.
double best(const std::function<void()> &work)
{
    double fastest = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// The search panel's text, and the same scan without reading the rows, so
// that the comparison is of the two LIKEs alone.
const char searchSql[] = "SELECT b.* FROM Book b WHERE b.Title like '%грипп%' or b.Annotation Like '%грипп%'";
const char scanSql[] = "SELECT count(*) FROM Book b WHERE b.Title like '%грипп%' or b.Annotation Like '%грипп%'";

struct Figures
{
    QString name;
    double import = 0;
    double exportAll = 0;
    double cachedOpen = 0;
    double jetSearch = 0, builtinSearch = 0;
    double jetScan = 0, builtinScan = 0;
    qsizetype jetRows = 0, builtinRows = 0;
};

double exportAllTables(const QString &catalogue)
{
    return best([&] {
        for (const char *table : catalogueTables) {
            QProcess mdbExport;
            mdbExport.setStandardOutputFile(QProcess::nullDevice());
            mdbExport.start(QStringLiteral("mdb-export"), {catalogue, QString::fromLatin1(table)});
            if (!mdbExport.waitForFinished(-1) || mdbExport.exitCode() != 0)
                throw CatalogueError(QStringLiteral("mdb-export failed"));
        }
    });
}

qsizetype rowsOf(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw CatalogueError(QString::fromUtf8(sqlite3_errmsg(db)));
    const CatalogueResult result = SqliteRows::readAll(statement);
    sqlite3_finalize(statement);
    return result.rows.size();
}

// Everything but mdb-export, which runs after every import so that the peak
// memory of the children is the helpers' alone.
Figures measure(const QString &catalogue, const QTemporaryDir &dir)
{
    Figures figures;
    figures.name = QFileInfo(catalogue).fileName();
    CatalogueConnection connection;
    connection.setDatabaseFile(catalogue);
    const QString target = dir.filePath(QStringLiteral("import.sqlite"));
    figures.import = best([&] { connection.importTo(target); });

    connection.open(); // fills the cache
    figures.cachedOpen = best([&] { connection.open(); });
    figures.jetSearch = best([&] { figures.jetRows = connection.query(QString::fromUtf8(searchSql)).rows.size(); });
    figures.jetScan = best([&] { connection.query(QString::fromUtf8(scanSql)); });

    sqlite3 *plain = nullptr;
    if (sqlite3_open_v2(connection.openedFile().toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw CatalogueError(QStringLiteral("cannot open the cache file"));
    figures.builtinSearch = best([&] { figures.builtinRows = rowsOf(plain, searchSql); });
    figures.builtinScan = best([&] { rowsOf(plain, scanSql); });
    sqlite3_close(plain);
    connection.close();
    return figures;
}

double peakChildMemoryMiB()
{
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return children.ru_maxrss / 1024.0;
}

void target(const char *what, double value, const char *unit, double aim)
{
    std::printf("  %-52s %8.2f %-3s (aim <= %g: %s)\n", what, value, unit, aim, value <= aim ? "met" : "NOT MET");
}

void print(const Figures &f, double importAim)
{
    std::printf("%s\n", qPrintable(f.name));
    std::printf("  %-52s %8.1f ms\n", "import (helper process included)", f.import);
    std::printf("  %-52s %8.1f ms\n", "mdb-export of the seven tables", f.exportAll);
    target("import / mdb-export", f.import / f.exportAll, "x", importAim);
    std::printf("  %-52s %8.2f ms\n", "open from the cache", f.cachedOpen);
    std::printf("  %-52s %8.1f ms (%lld rows, any letter case)\n", "search, Jet LIKE", f.jetSearch, static_cast<long long>(f.jetRows));
    std::printf("  %-52s %8.1f ms (%lld rows, Cyrillic case kept)\n", "search, SQLite LIKE", f.builtinSearch, static_cast<long long>(f.builtinRows));
    target("search, Jet LIKE / SQLite LIKE", f.jetSearch / f.builtinSearch, "x", 1.2);
    std::printf("  %-52s %8.1f ms\n", "scan alone (count), Jet LIKE", f.jetScan);
    std::printf("  %-52s %8.1f ms\n", "scan alone (count), SQLite LIKE", f.builtinScan);
    target("scan alone, Jet LIKE / SQLite LIKE", f.jetScan / f.builtinScan, "x", 1.2);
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
    const QString small = QString::fromLocal8Bit(argv[1]);
    const std::optional<QString> large = argc == 3 ? std::optional(QString::fromLocal8Bit(argv[2])) : std::nullopt;
    QTemporaryDir dir;
    try {
        // The larger catalogue first: the peak memory of the children is then its helper's.
        std::optional<Figures> largeFigures;
        double peak = 0;
        if (large) {
            largeFigures = measure(*large, dir);
            peak = peakChildMemoryMiB();
        }
        Figures smallFigures = measure(small, dir);
        if (!large)
            peak = peakChildMemoryMiB();
        smallFigures.exportAll = exportAllTables(small);
        print(smallFigures, 0.5);
        if (largeFigures) {
            largeFigures->exportAll = exportAllTables(*large);
            print(*largeFigures, 0.7);
            std::printf("growth from %s to %s\n", qPrintable(smallFigures.name), qPrintable(largeFigures->name));
            std::printf("  %-52s %8.2f x\n", "mdb-export", largeFigures->exportAll / smallFigures.exportAll);
            target("import", largeFigures->import / smallFigures.import, "x", 5.5);
        }
        std::printf("peak memory of the import helper (%s)\n", qPrintable(large ? largeFigures->name : smallFigures.name));
        target("resident", peak, "MiB", 64);
    } catch (const CatalogueError &error) {
        std::fprintf(stderr, "catalogue-bench: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    return 0;
}
