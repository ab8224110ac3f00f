#include "TestEnvironment.h"

#include "catalogue/CatalogueConnection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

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
    void unwritableCacheFolderUsesTemporaryCopy();
    void openReopens();

private:
    QString cacheFolder() const { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }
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
