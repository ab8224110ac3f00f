#include "TestEnvironment.h"

#include "catalogue/CatalogueConnection.h"
#include "sqlite/CatalogueTables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"
#include <QThread>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

using namespace std::chrono_literals;

// Damaged catalogues: a few hundred files made from the edge-case catalogue
// by bit flips, zeroed pages, truncations and swapped pages, from a fixed
// seed, and files whose list of tables is damaged so that a careless import
// would lose a table in silence. Each must end in a good import with every
// table the program queries, or in a clear one-line error, within the time
// limit, and never in a crash of the program or a hang.
class TestCatalogueFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyMutantEndsCleanly();
    void damagedTableListIsWholeOrRefused_data();
    void damagedTableListIsWholeOrRefused();

private:
    std::unique_ptr<ScopedSettings> m_settings;
};

namespace {

constexpr int mutantCount = 300;
constexpr qsizetype pageSize = 4096;
constexpr auto importLimit = 20s;

QByteArray mutate(const QByteArray &original, int index, std::mt19937 &random)
{
    QByteArray bytes = original;
    const qsizetype pages = bytes.size() / pageSize;
    auto below = [&random](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, n - 1)(random); };
    switch (index % 4) {
    case 0: { // bit flips, sometimes only in the header and catalogue pages
        const qsizetype range = index % 8 == 0 ? 3 * pageSize : bytes.size();
        const int flips = 1 + static_cast<int>(below(64));
        for (int i = 0; i < flips; ++i) {
            const qsizetype at = below(range);
            bytes[at] = static_cast<char>(bytes.at(at) ^ (1 << below(8)));
        }
        break;
    }
    case 1: { // a zeroed page
        const qsizetype page = below(pages);
        std::fill(bytes.begin() + page * pageSize, bytes.begin() + (page + 1) * pageSize, '\0');
        break;
    }
    case 2: // cut anywhere, on or off a page boundary
        bytes.truncate(index % 8 == 2 ? below(pages) * pageSize : below(bytes.size()));
        break;
    default: { // two pages swapped
        const qsizetype a = below(pages);
        const qsizetype b = below(pages);
        const QByteArray first = bytes.mid(a * pageSize, pageSize);
        bytes.replace(a * pageSize, pageSize, bytes.mid(b * pageSize, pageSize));
        bytes.replace(b * pageSize, pageSize, first);
        break;
    }
    }
    return bytes;
}

// Every table the program queries, with its rows; throws when one is missing.
QList<qint64> rowCounts(CatalogueConnection &connection)
{
    QList<qint64> counts;
    for (const char *table : catalogueTables)
        counts.append(connection.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).rows.at(0).at(0).toLongLong());
    return counts;
}

struct Outcome
{
    bool finished = false;
    bool opened = false;
    QString error;        // why it was refused
    QString queryFailure; // why an imported copy could not be queried
    qint64 milliseconds = 0;
};

} // namespace

void TestCatalogueFuzz::initTestCase()
{
    m_settings = std::make_unique<ScopedSettings>();
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
}

void TestCatalogueFuzz::cleanupTestCase()
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
}

void TestCatalogueFuzz::everyMutantEndsCleanly()
{
    QFile source(fixturePath(QStringLiteral("books-edge.mdb")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();

    QTemporaryDir dir;
    std::mt19937 random(20240517);
    QStringList files;
    for (int i = 0; i < mutantCount; ++i) {
        const QString name = dir.filePath(QStringLiteral("mutant-%1.mdb").arg(i, 3, 10, QLatin1Char('0')));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mutate(original, i, random));
        files.append(name);
    }
    {
        // One byte of a table definition's usage-map pointer, on which
        // libmdb 1.0 crashes: the import must survive its helper's crash.
        QByteArray crasher = original;
        crasher[43 * pageSize + 0x37] = 0x20;
        const QString name = dir.filePath(QStringLiteral("crasher.mdb"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(crasher);
        files.append(name);
    }

    // The imports run in child processes: a few at a time keep the run short.
    std::vector<Outcome> outcomes(files.size());
    std::atomic<qsizetype> next{0};
    auto worker = [&] {
        for (qsizetype i = next++; i < files.size(); i = next++) {
            QElapsedTimer timer;
            timer.start();
            CatalogueConnection connection;
            connection.setDatabaseFile(files.at(i));
            connection.setImportTimeLimit(importLimit);
            try {
                connection.open();
                outcomes[i].opened = true;
            } catch (const CatalogueError &error) {
                outcomes[i].error = error.message();
            }
            if (outcomes[i].opened) {
                try {
                    connection.query(QStringLiteral("SELECT b.* FROM Book b"));
                    rowCounts(connection);
                } catch (const CatalogueError &error) {
                    outcomes[i].queryFailure = error.message();
                }
                const QString copy = connection.openedFile();
                connection.close();
                QFile::remove(copy);
            }
            outcomes[i].finished = true;
            outcomes[i].milliseconds = timer.elapsed();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < std::max(2, QThread::idealThreadCount()); ++t)
        threads.emplace_back(worker);
    for (std::thread &thread : threads)
        thread.join();

    int opened = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Outcome &outcome = outcomes[i];
        const QByteArray which = QFileInfo(files.at(i)).fileName().toUtf8();
        QVERIFY2(outcome.finished, which);
        QVERIFY2(outcome.milliseconds < std::chrono::milliseconds(importLimit).count() + 10000, which);
        if (outcome.opened) {
            QVERIFY2(outcome.queryFailure.isEmpty(), which + ": imported, but " + outcome.queryFailure.toUtf8());
            ++opened;
        } else {
            QVERIFY2(!outcome.error.trimmed().isEmpty(), which);
            QVERIFY2(!outcome.error.contains(QLatin1Char('\n')), which + ": " + outcome.error.toUtf8());
        }
    }
    qInfo("%d of %d damaged files imported, the others were refused", opened, int(files.size()));
    // Neither whole nor partial copies of a refused file are left behind.
    const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/catalogues"));
    QCOMPARE(cache.entryList(QDir::Files), QStringList());
}

void TestCatalogueFuzz::damagedTableListIsWholeOrRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal");      // a part of the one-line reason; empty: imported
    QTest::addColumn<QList<qint64>>("counts"); // when imported: the rows of each table (by mdb-count)
    QTest::newRow("Rubrica flagged as a system table")
        << QStringLiteral("damaged/rubrica-entry-damaged.mdb") << QString() << QList<qint64>{40, 14, 45, 10, 62, 92, 50};
    QTest::newRow("entry of Book_Rubrica unreadable")
        << QStringLiteral("damaged/link-table-entry-damaged.mdb") << QStringLiteral("нет таблицы Book_Rubrica") << QList<qint64>{};
    QTest::newRow("name of Institution empty")
        << QStringLiteral("damaged/table-name-empty.mdb") << QStringLiteral("нет таблицы Institution") << QList<qint64>{};
    QTest::newRow("name of Author garbled")
        << QStringLiteral("damaged/table-names-garbled.mdb") << QStringLiteral("нет таблицы Author") << QList<qint64>{};
    QTest::newRow("column names with line breaks")
        << QStringLiteral("damaged/column-names-with-newlines.mdb")
        << QStringLiteral("имя столбца \"ode1\\nCODE2\\ncode3") << QList<qint64>{};
    QTest::newRow("table without columns")
        << QStringLiteral("damaged/rubrica-without-columns.mdb") << QStringLiteral("у таблицы Rubrica нет ни одного читаемого столбца") << QList<qint64>{};
    QTest::newRow("memo value read from zeroed bytes")
        << QStringLiteral("damaged/annotation-holds-zeros.mdb")
        << QStringLiteral("в таблице Book, строке 9, столбце Annotation текст содержит нулевые символы") << QList<qint64>{};
    QTest::newRow("title with half of a UTF-16 pair")
        << QStringLiteral("damaged/title-holds-unpaired-surrogate.mdb")
        << QStringLiteral("в таблице Book, строке 2, столбце Title текст содержит недопустимый символ UTF-16") << QList<qint64>{};
}

void TestCatalogueFuzz::damagedTableListIsWholeOrRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QFETCH(QList<qint64>, counts);
    CatalogueConnection connection;
    connection.setDatabaseFile(fixturePath(file));
    connection.setImportTimeLimit(importLimit);
    try {
        connection.open();
        QVERIFY2(refusal.isEmpty(), "imported, though it should be refused");
        QCOMPARE(rowCounts(connection), counts);
        const QString copy = connection.openedFile();
        connection.close();
        QFile::remove(copy);
    } catch (const CatalogueError &error) {
        QVERIFY2(!refusal.isEmpty(), qPrintable(error.message()));
        QVERIFY2(error.message().contains(refusal), qPrintable(error.message()));
        QVERIFY2(!error.message().contains(QLatin1Char('\n')), qPrintable(error.message()));
    }
}

FOLIO_TEST_GUILESS_MAIN(TestCatalogueFuzz)
#include "tst_cataloguefuzz.moc"
