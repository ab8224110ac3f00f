// Times the catalogue engine on a large catalogue (books-20k.mdb):
//   - the import (helper process included) against mdb-export of all seven tables,
//   - the peak memory of the import,
//   - an open from the cache,
//   - the title search with Jet's LIKE against SQLite's built-in LIKE.
// Usage: catalogue-bench BOOKS.mdb

#include "BenchResult.h"

#include "catalogue/CatalogueConnection.h"
#include "catalogue/SqliteRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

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

const char searchSql[] = "SELECT b.* FROM Book b WHERE b.Title like '%грипп%' or b.Annotation Like '%грипп%'";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: catalogue-bench BOOKS.mdb\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true); // keep the user's cache out of it
    const QString catalogue = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    try {
        CatalogueConnection connection;
        connection.setDatabaseFile(catalogue);

        const QString target = dir.filePath(QStringLiteral("import.sqlite"));
        const double import = best([&] { connection.importTo(target); });
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children); // only the helper has run so far
        const double exportAll = best([&] {
            for (const char *table : {"Book", "Rubrica", "Author", "Institution", "Book_Rubrica", "Book_Author", "Book_Institution"}) {
                QProcess mdbExport;
                mdbExport.setStandardOutputFile(QProcess::nullDevice());
                mdbExport.start(QStringLiteral("mdb-export"), {catalogue, QString::fromLatin1(table)});
                if (!mdbExport.waitForFinished(-1) || mdbExport.exitCode() != 0)
                    throw CatalogueError(QStringLiteral("mdb-export failed"));
            }
        });
        std::printf("import (helper process included): %8.1f ms\n", import);
        std::printf("mdb-export of the seven tables:   %8.1f ms\n", exportAll);
        std::printf("import / mdb-export:              %8.2f x   (aim: <= 1.3)\n", import / exportAll);
        std::printf("peak memory of the import:        %8.1f MiB\n", children.ru_maxrss / 1024.0);
        reportResult("import / mdb-export of all tables", import / exportAll, "x");
        reportResult("peak memory of the import helper", children.ru_maxrss / 1024.0, "MiB", "<", 64);

        connection.open(); // fills the cache
        const double cachedOpen = best([&] { connection.open(); });
        std::printf("open from the cache:              %8.2f ms\n", cachedOpen);

        qsizetype jetRows = 0;
        const double jetLike = best([&] { jetRows = connection.query(QString::fromUtf8(searchSql)).rows.size(); });

        sqlite3 *plain = nullptr;
        if (sqlite3_open_v2(connection.openedFile().toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw CatalogueError(QStringLiteral("cannot open the cache file"));
        qsizetype builtinRows = 0;
        const double builtinLike = best([&] {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(plain, searchSql, -1, &statement, nullptr);
            builtinRows = SqliteRows::readAll(statement).rows.size();
            sqlite3_finalize(statement);
        });
        sqlite3_close(plain);
        std::printf("title search, Jet LIKE:           %8.1f ms (%lld rows, any letter case)\n", jetLike, static_cast<long long>(jetRows));
        std::printf("title search, SQLite LIKE:        %8.1f ms (%lld rows, Cyrillic case kept)\n", builtinLike, static_cast<long long>(builtinRows));
        std::printf("Jet LIKE / SQLite LIKE:           %8.2f x   (aim: <= 2)\n", jetLike / builtinLike);
        reportResult("Cyrillic case-insensitive LIKE / ASCII LIKE", jetLike / builtinLike, "x", "<", 1.2);
        connection.close();
    } catch (const CatalogueError &error) {
        std::fprintf(stderr, "catalogue-bench: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    return 0;
}
