#include "TestEnvironment.h"

#include "catalogue/CatalogueConnection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include "sqlite/CatalogueTables.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

using namespace std::chrono_literals;

// The SQLite copy in the user's cache folder: made once per version of the
// catalogue, made again when the catalogue changes, never left half-written,
// replaced by a temporary copy when the cache folder cannot be written.
class TestCatalogueCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unchangedCatalogueOpensFromCache();
    void changedCatalogueIsImportedAgain();
    void catalogueIsOnlyRead();
    void interruptedImportLeavesNoCache();
    void damagedCacheIsImportedAgain();
    void damagedCopyIsNeverUsed_data();
    void damagedCopyIsNeverUsed();
    void backgroundCheckFindsDamagedPages();
    void abandonedPartialFilesGoHeldOnesStay();
    void unwritableCacheFolderUsesTemporaryCopy();
    void openReopens();

private:
    QString cacheFolder() const { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }
    // Opens the catalogue once and notes its copy and the rows of a join
    // over the copy's pages; closed again.
    void makeCopy();

    QString m_copy;
    qint64 m_copySize = 0;
    qint64 m_joinedRows = 0;
    QStringList cacheFiles() const { return QDir(cacheFolder() + QStringLiteral("/catalogues")).entryList(QDir::Files); }

    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_catalogue; // a copy of books-edge.mdb the test may change
};

void TestCatalogueCache::init()
{
    m_settings = std::make_unique<ScopedSettings>();
    QFile::remove(cacheFolder());
    QDir(cacheFolder()).removeRecursively();
    m_dir = std::make_unique<QTemporaryDir>();
    m_catalogue = m_dir->filePath(QStringLiteral("books.mdb"));
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-edge.mdb")), m_catalogue));
}

void TestCatalogueCache::cleanup()
{
    QFile::remove(cacheFolder());
    QDir(cacheFolder()).removeRecursively();
}

void TestCatalogueCache::unchangedCatalogueOpensFromCache()
{
    CatalogueConnection first;
    first.setDatabaseFile(m_catalogue);
    QVERIFY_THROWS_NO_EXCEPTION(first.open());
    const QString cached = first.openedFile();
    QVERIFY(cached.startsWith(cacheFolder()));
    first.close();

    // No time at all for an import: only the cache can open it.
    CatalogueConnection second;
    second.setDatabaseFile(m_catalogue);
    second.setImportTimeLimit(0ms);
    QVERIFY_THROWS_NO_EXCEPTION(second.open());
    QCOMPARE(second.openedFile(), cached);
    QCOMPARE(second.query(QStringLiteral("SELECT COUNT(*) FROM Book")).rows.at(0).at(0).toInt(), 25);
    QCOMPARE(cacheFiles().size(), 1);
}

void TestCatalogueCache::changedCatalogueIsImportedAgain()
{
    CatalogueConnection connection;
    connection.setDatabaseFile(m_catalogue);
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    const QString before = connection.openedFile();
    connection.close();

    // books-case has the same size; only its contents and the time differ.
    QVERIFY(QFile::remove(m_catalogue));
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-case.mdb")), m_catalogue));
    QFile file(m_catalogue);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();

    // A copy that an older program wrote in another format.
    const QString name = QFileInfo(before).fileName();
    QVERIFY(QFile::copy(before, QFileInfo(before).path() + QStringLiteral("/v0") + name.mid(name.indexOf(QLatin1Char('-')))));
    // A partial file that an ended program left long ago.
    const QString leftOver = before + QStringLiteral(".AbCdEf.part");
    QFile partial(leftOver);
    QVERIFY(partial.open(QIODevice::WriteOnly));
    QVERIFY(partial.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    partial.close();

    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QVERIFY(connection.openedFile() != before);
    QCOMPARE(connection.query(QStringLiteral("SELECT COUNT(Extra) FROM Book")).rows.size(), 1);
    // The copies of the old version are gone, and so is the partial file.
    QCOMPARE(cacheFiles(), QStringList{QFileInfo(connection.openedFile()).fileName()});
}

void TestCatalogueCache::catalogueIsOnlyRead()
{
    const auto fingerprint = [this] {
        QFile file(m_catalogue);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
            + QFileInfo(m_catalogue).lastModified().toString(Qt::ISODateWithMs).toUtf8();
    };
    QVERIFY(QFile::setPermissions(m_catalogue, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray before = fingerprint();
    QVERIFY(!before.isEmpty());
    CatalogueConnection connection;
    connection.setDatabaseFile(m_catalogue);
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QCOMPARE(connection.query(QStringLiteral("SELECT COUNT(*) FROM Author")).rows.at(0).at(0).toInt(), 18);
    connection.close();
    QCOMPARE(fingerprint(), before);
}

void TestCatalogueCache::interruptedImportLeavesNoCache()
{
    CatalogueConnection connection;
    connection.setDatabaseFile(m_catalogue);
    connection.setImportTimeLimit(1ms);
    try {
        connection.open();
        QFAIL("an import without time succeeded");
    } catch (const CatalogueError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("не закончился")), qPrintable(error.message()));
    }
    QCOMPARE(cacheFiles(), QStringList());
    // With time, the same catalogue opens.
    connection.setImportTimeLimit(60s);
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QVERIFY(connection.isOpen());
}

void TestCatalogueCache::damagedCacheIsImportedAgain()
{
    CatalogueConnection connection;
    connection.setDatabaseFile(m_catalogue);
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    const QString cached = connection.openedFile();
    connection.close();
    QFile file(cached);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(8192, 'x'));
    file.close();

    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QCOMPARE(connection.query(QStringLiteral("SELECT COUNT(*) FROM Book")).rows.at(0).at(0).toInt(), 25);
}

namespace {

// Reads every page of the Book table and of a link table.
const QString joinSql = QStringLiteral("SELECT count(*) * 1000000 + sum(length(b.Title) + length(b.Annotation)) "
                                       "FROM Book b JOIN Book_Author a ON a.Book_Id = b.Book_ID");

qint64 joinedRows(CatalogueConnection &connection)
{
    return connection.query(joinSql).rows.at(0).at(0).toLongLong();
}

bool execute(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    bool done = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// The page of the copy that holds the long annotation of Book 9, a page
// of the Book table that counting its rows through an index never reads.
qint64 annotationPage(const QByteArray &bytes, qint64 pageSize)
{
    const qsizetype at = bytes.indexOf(QStringLiteral("Диагностика").toUtf8(), 4 * pageSize);
    return at < 0 ? -1 : at / pageSize;
}

// Damages the copy in one of the ways a disk, a crash or a user can.
bool damage(const QString &file, const QString &how)
{
    QFile copy(file);
    if (!copy.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = copy.readAll();
    copy.close();
    const qint64 pageSize = 16384;
    if (how == QLatin1String("folder"))
        return QFile::remove(file) && QDir().mkpath(file);
    if (how == QLatin1String("rows"))
        return execute(file, "DELETE FROM Book_Author WHERE Book_Id = 16");
    if (how == QLatin1String("table"))
        return execute(file, "DROP TABLE Rubrica");
    if (how == QLatin1String("foreign"))
        return execute(file, "PRAGMA application_id = 0");
    if (how == QLatin1String("empty")) {
        bytes.clear();
    } else if (how == QLatin1String("short")) {
        bytes.chop(pageSize);
    } else if (how == QLatin1String("zeroed") || how == QLatin1String("flipped")) {
        const qint64 page = how == QLatin1String("zeroed") ? annotationPage(bytes, pageSize) : bytes.size() / pageSize - 1;
        if (page < 1)
            return false;
        for (qint64 i = page * pageSize; i < (page + 1) * pageSize; ++i)
            bytes[i] = how == QLatin1String("zeroed") ? '\0' : static_cast<char>(~bytes.at(i));
    } else {
        return false;
    }
    return copy.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy.write(bytes) == bytes.size();
}

} // namespace

void TestCatalogueCache::makeCopy()
{
    CatalogueConnection connection;
    connection.setDatabaseFile(m_catalogue);
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    m_copy = connection.openedFile();
    m_copySize = QFileInfo(m_copy).size();
    m_joinedRows = joinedRows(connection);
    QVERIFY(m_joinedRows > 0);
}

void TestCatalogueCache::damagedCopyIsNeverUsed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("empty file") << QStringLiteral("empty");
    QTest::newRow("one page short") << QStringLiteral("short");
    QTest::newRow("a page of the Book table zeroed") << QStringLiteral("zeroed");
    QTest::newRow("the last page's bits flipped") << QStringLiteral("flipped");
    QTest::newRow("a folder in its place") << QStringLiteral("folder");
    QTest::newRow("rows deleted from a link table") << QStringLiteral("rows");
    QTest::newRow("a table dropped") << QStringLiteral("table");
    QTest::newRow("an SQLite file of another program") << QStringLiteral("foreign");
}

void TestCatalogueCache::damagedCopyIsNeverUsed()
{
    QFETCH(QString, how);
    makeCopy();
    QVERIFY(damage(m_copy, how));

    CatalogueConnection connection;
    connection.setDatabaseFile(m_catalogue);
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    // Imported again into the same place: the whole copy, its data right.
    QCOMPARE(connection.openedFile(), m_copy);
    QCOMPARE(QFileInfo(m_copy).size(), m_copySize);
    QCOMPARE(joinedRows(connection), m_joinedRows);
    QCOMPARE(connection.query(QStringLiteral("SELECT count(*) FROM Rubrica")).rows.at(0).at(0).toInt(), 12);
    QCOMPARE(cacheFiles(), QStringList{QFileInfo(m_copy).fileName()});
}

void TestCatalogueCache::backgroundCheckFindsDamagedPages()
{
    makeCopy();
    QVERIFY(damage(m_copy, QStringLiteral("zeroed")));

    CatalogueConnection connection;
    connection.setDatabaseFile(m_catalogue);
    connection.setPageCheck(CatalogueConnection::PageCheck::Background);
    QSignalSpy damaged(&connection, &CatalogueConnection::copyDamaged);
    // Its header, schema and row counts are whole: it opens, and the check
    // of its pages goes on behind.
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QVERIFY(damaged.wait(10000));
    QVERIFY2(damaged.at(0).at(0).toString().contains(QDir::toNativeSeparators(m_copy)), qPrintable(damaged.at(0).at(0).toString()));
    // From then on nothing is read from it, and the next open imports again.
    QVERIFY(!QFileInfo::exists(m_copy));
    QVERIFY_THROWS_EXCEPTION(CatalogueError, connection.query(QStringLiteral("SELECT count(*) FROM Rubrica")));
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QCOMPARE(joinedRows(connection), m_joinedRows);
    // A whole copy gives no such signal.
    QVERIFY(!damaged.wait(500));
    QCOMPARE(damaged.count(), 1);
}

void TestCatalogueCache::abandonedPartialFilesGoHeldOnesStay()
{
    const QString folder = cacheFolder() + QStringLiteral("/catalogues");
    QVERIFY(QDir().mkpath(folder));
    const auto make = [&folder](const QString &name) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.write("partial") == 7;
    };
    const QString shortRows = QLatin1String(shortRowsFileSuffix);
    // One left by an import that was killed (with its second file), one of
    // another catalogue's import still running, which holds its lock.
    QVERIFY(make(QStringLiteral("v3-killed.sqlite.Ab12Cd.part")));
    QVERIFY(make(QStringLiteral("v3-killed.sqlite.Ab12Cd.part") + shortRows));
    QVERIFY(make(QStringLiteral("v3-running.sqlite.Ef34Gh.part")));
    QVERIFY(make(QStringLiteral("v3-running.sqlite.Ef34Gh.part") + shortRows));
    QVERIFY(make(QStringLiteral("v3-orphan.sqlite.Ij56Kl.part") + shortRows));
    const int held = ::open(QFile::encodeName(folder + QStringLiteral("/v3-running.sqlite.Ef34Gh.part")).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    const auto release = qScopeGuard([held] { ::close(held); });
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    CatalogueConnection connection;
    connection.setDatabaseFile(m_catalogue);
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QStringList parts = QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files);
    parts.sort();
    QCOMPARE(parts, (QStringList{QStringLiteral("v3-running.sqlite.Ef34Gh.part"), QStringLiteral("v3-running.sqlite.Ef34Gh.part") + shortRows}));
}

void TestCatalogueCache::unwritableCacheFolderUsesTemporaryCopy()
{
    // A file where the cache folder should be: no folder can be made there.
    QVERIFY(QDir().mkpath(QFileInfo(cacheFolder()).path()));
    QFile blocker(cacheFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString temporary;
    {
        CatalogueConnection connection;
        connection.setDatabaseFile(m_catalogue);
        connection.open();
        temporary = connection.openedFile();
        QVERIFY(!temporary.startsWith(cacheFolder()));
        QVERIFY(QFileInfo::exists(temporary));
        QCOMPARE(connection.query(QStringLiteral("SELECT COUNT(*) FROM Book")).rows.at(0).at(0).toInt(), 25);
        // Reopening within the run uses the same copy.
        connection.setImportTimeLimit(0ms);
        connection.open();
        QCOMPARE(connection.openedFile(), temporary);
    }
    QVERIFY(!QFileInfo::exists(temporary));
}

void TestCatalogueCache::openReopens()
{
    CatalogueConnection connection;
    connection.setDatabaseFile(m_catalogue);
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    CatalogueStatement statement = connection.prepare(QStringLiteral("SELECT COUNT(*) FROM Book"));
    QSignalSpy closed(&connection, &CatalogueConnection::closed);
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    QCOMPARE(closed.count(), 1);
    QVERIFY(connection.isOpen());
    QVERIFY(!statement.isValid());
    statement = connection.prepare(QStringLiteral("SELECT COUNT(*) FROM Book"));
    QCOMPARE(statement.run().rows.at(0).at(0).toInt(), 25);
}

FOLIO_TEST_GUILESS_MAIN(TestCatalogueCache)
#include "tst_cataloguecache.moc"
