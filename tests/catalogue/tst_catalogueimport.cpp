/*
 * Compares imported catalogues with JSON descriptions kept beside the fixtures, cell by cell for
 * the small ones and by totals for the large one, then checks the progress signal and the refusal
 * of unusable files. Imports go through open, or through importTo when the test names the target
 * file itself. The cache folder is emptied before every test and data row, so a test that expects
 * no files under its catalogues folder sees only what its own import left. Refusals arrive as a
 * CatalogueError, whose message is matched against a fragment of the expected text.
 */
#include "HostileFiles.h"
#include "TestEnvironment.h"

#include "catalogue/CatalogueConnection.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

// The import against the exact contents the fixtures were written with (NULL
// apart from the empty text, memo values of several pages whole, byte codes
// of 100 and more), and every kind of file that is not a usable catalogue.
class TestCatalogueImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void matchesWrittenContents_data();
    void matchesWrittenContents();
    void largeCatalogueMatchesItsSummary();
    void importTellsItsProgress();
    void badFileGivesClearError_data();
    void badFileGivesClearError();
    void unreadableFileGivesClearError();
    void fullDiskGivesClearError();

private:
    QString cacheFolder() const { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }
    // Held as a member so that the settings outlive init and last through the test body, until the
    // next init replaces them.
    std::unique_ptr<ScopedSettings> m_settings;
};

// Qt Test calls this before each test function and again before each data row, so no row can find
// a cached copy made by an earlier one.
void TestCatalogueImport::init()
{
    m_settings = std::make_unique<ScopedSettings>();
    QDir(cacheFolder()).removeRecursively();
}

void TestCatalogueImport::matchesWrittenContents_data()
{
    // A base name: the test adds .json for the expected contents and .mdb for the catalogue.
    QTest::addColumn<QString>("name");
    QTest::newRow("edge cases") << QStringLiteral("books-edge");
    QTest::newRow("names in other letter case") << QStringLiteral("books-case");
    QTest::newRow("no rows") << QStringLiteral("books-empty");
    QTest::newRow("no table Book") << QStringLiteral("no-book-table");
}

void TestCatalogueImport::matchesWrittenContents()
{
    QFETCH(QString, name);
    QFile json(fixturePath(name + QStringLiteral(".json")));
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonObject tables = QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("tables")).toObject();
    QVERIFY(!tables.isEmpty());

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.sqlite"));
    CatalogueConnection connection;
    connection.setDatabaseFile(fixturePath(name + QStringLiteral(".mdb")));
    // QJsonObject keys are case-sensitive, hence the two spellings: a catalogue whose table is
    // written BOOK still has to import.
    if (!tables.contains(QStringLiteral("Book")) && !tables.contains(QStringLiteral("BOOK"))) {
        // Not a catalogue: refused, and nothing written.
        QVERIFY_THROWS_EXCEPTION(CatalogueError, connection.importTo(target));
        // The whole folder is listed, not just the target, so a temporary file left beside it
        // would fail the test too.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        return;
    }
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    for (auto table = tables.begin(); table != tables.end(); ++table) {
        const QJsonObject expected = table.value().toObject();
        // There is no ORDER BY and rows are compared by position, so the JSON has to list them in
        // the order this query returns them.
        const CatalogueResult result = connection.query(QStringLiteral("SELECT * FROM \"%1\"").arg(table.key()));
        QStringList columns;
        for (const QJsonValue column : expected.value(QStringLiteral("columns")).toArray())
            columns.append(column.toObject().value(QStringLiteral("name")).toString());
        QCOMPARE(result.columns, columns);
        const QJsonArray rows = expected.value(QStringLiteral("rows")).toArray();
        // Sizes are compared before the loop because at() with an index past the end of the list
        // is an error; the same holds for the cells of each row.
        QCOMPARE(result.rows.size(), rows.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            QCOMPARE(result.rows.at(r).size(), row.size());
            for (qsizetype c = 0; c < row.size(); ++c) {
                const QVariant got = result.rows.at(r).at(c);
                const QJsonValue want = row.at(c);
                const QByteArray where = QStringLiteral("%1 row %2 column %3").arg(table.key()).arg(r + 1).arg(columns.at(c)).toUtf8();
                // The expected JSON value picks the check: null wants NULL, a string wants text,
                // and whatever remains must be a 64-bit integer.
                if (want.isNull()) {
                    QVERIFY2(got.isNull(), where);
                } else if (want.isString()) {
                    // Tested before the text, since a NULL would otherwise pass for an expected
                    // empty string.
                    QVERIFY2(!got.isNull() && got.typeId() == QMetaType::QString, where);
                    QVERIFY2(got.toString() == want.toString(), where);
                } else {
                    QVERIFY2(got.typeId() == QMetaType::LongLong, where);
                    QVERIFY2(got.toLongLong() == want.toInteger(), where);
                }
            }
        }
    }
}

void TestCatalogueImport::largeCatalogueMatchesItsSummary()
{
    QFile json(fixturePath(QStringLiteral("books-20k.summary.json")));
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonObject summary = QJsonDocument::fromJson(json.readAll()).object();
    CatalogueConnection connection;
    connection.setDatabaseFile(fixturePath(QStringLiteral("books-20k.mdb")));
    QVERIFY_THROWS_NO_EXCEPTION(connection.open());
    const QJsonObject counts = summary.value(QStringLiteral("rowCounts")).toObject();
    for (auto table = counts.begin(); table != counts.end(); ++table) {
        const CatalogueResult result = connection.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.key()));
        QCOMPARE(result.rows.at(0).at(0).toLongLong(), table.value().toInteger());
    }
    // Characters, not bytes: every memo value whole.
    const QJsonObject book = summary.value(QStringLiteral("book")).toObject();
    // SUM skips NULL, while IS NULL yields 1 or 0 and so counts rows. Annotations "abc", NULL and
    // "" would give a length sum of 3 and a NULL count of 1.
    const CatalogueResult figures = connection.query(QStringLiteral(
        "SELECT SUM(LENGTH(Title)), SUM(LENGTH(Annotation)), SUM(Annotation IS NULL), SUM(PDFName IS NULL), SUM(Year IS NULL) FROM Book"));
    QCOMPARE(figures.rows.at(0), (QVariantList{book.value(QStringLiteral("titleChars")).toInteger(), book.value(QStringLiteral("annotationChars")).toInteger(), book.value(QStringLiteral("nullAnnotation")).toInteger(), book.value(QStringLiteral("nullPDFName")).toInteger(), book.value(QStringLiteral("nullYear")).toInteger()}));
    const QJsonArray first = summary.value(QStringLiteral("sampleBooks")).toArray().at(0).toArray();
    // The first value of the sample row is its Book_ID; the rest are compared by position, so the
    // sample has to follow the column order of the table.
    const CatalogueResult sample = connection.query(QStringLiteral("SELECT * FROM Book WHERE Book_ID=%1").arg(first.at(0).toInteger()));
    QCOMPARE(sample.rows.size(), 1);
    for (qsizetype c = 0; c < first.size(); ++c)
        QCOMPARE(sample.rows.at(0).at(c), first.at(c).toVariant());
}

void TestCatalogueImport::importTellsItsProgress()
{
    QFile json(fixturePath(QStringLiteral("books-20k.summary.json")));
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonObject counts = QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("rowCounts")).toObject();
    QTemporaryDir dir;
    CatalogueConnection connection;
    connection.setDatabaseFile(fixturePath(QStringLiteral("books-20k.mdb")));
    // The spy is attached before the import starts, otherwise the opening reports with 0 rows
    // would be missed.
    QSignalSpy progress(&connection, &CatalogueConnection::importProgress);
    QVERIFY_THROWS_NO_EXCEPTION(connection.importTo(dir.filePath(QStringLiteral("out.sqlite"))));
    // Each table from none of its rows to all of them, rising; two tables
    // are read at a time (the tables without memo columns on a thread of
    // their own), never more.
    QHash<QString, qint64> told;
    // Tables whose reports have reached their total, in the order they finished; told keeps the
    // latest row count of each table that has started.
    QStringList whole;
    for (const QList<QVariant> &report : progress) {
        const QString table = report.at(0).toString();
        const qint64 rows = report.at(1).toLongLong();
        const qint64 total = report.at(2).toLongLong();
        if (!told.contains(table))
            QCOMPARE(rows, 0);
        else
            QVERIFY2(rows >= told.value(table), qPrintable(table));
        QCOMPARE(total, counts.value(table).toInteger());
        QVERIFY(rows <= total);
        told.insert(table, rows);
        // A table without rows is whole at its first report, 0 of 0. The contains test keeps a
        // repeated final report from counting a table twice, which would upset the subtraction
        // below.
        if (rows == total && !whole.contains(table))
            whole.append(table);
        // Started minus finished gives the tables in progress. With three started and one whole
        // the result is 2, which passes; a fourth starting before another finishes makes it 3 and
        // fails.
        QVERIFY2(told.size() - whole.size() <= 2, qPrintable(table));
    }
    QStringList expected = counts.keys();
    // Tables may finish in any order, so both lists are sorted before they are compared. A table
    // that never reached its total would be missing from whole.
    expected.sort();
    whole.sort();
    QCOMPARE(whole, expected);
    // The larger tables are told in between too, not only at their ends.
    QVERIFY(progress.size() > 2 * whole.size());
}

void TestCatalogueImport::badFileGivesClearError_data()
{
    // Either the name of a fixture file or a keyword for which the test builds the bad file
    // itself.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected"); // a part of the message
    QTest::newRow("missing file") << QStringLiteral("missing") << QStringLiteral("не найден");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("папка");
    QTest::newRow("text, not a database") << QStringLiteral("not-a-database.mdb") << QStringLiteral("не является базой данных");
    QTest::newRow("empty file") << QStringLiteral("empty") << QStringLiteral("список таблиц");
    QTest::newRow("truncated") << QStringLiteral("truncated.mdb") << QStringLiteral("обрезан");
    QTest::newRow("no table Book") << QStringLiteral("no-book-table.mdb") << QStringLiteral("нет таблицы Book");
    // None of these may block the open, nor be read as a catalogue.
    QTest::newRow("named pipe") << QStringLiteral("fifo") << QStringLiteral("это именованный канал (FIFO), а не файл");
    QTest::newRow("link to a named pipe") << QStringLiteral("fifo link") << QStringLiteral("это именованный канал (FIFO), а не файл");
    QTest::newRow("socket") << QStringLiteral("socket") << QStringLiteral("это сокет, а не файл");
    QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("это устройство, а не файл");
    // The name's bytes are lost on their way to a QString: it is not "missing".
    QTest::newRow("name not in UTF-8") << QStringLiteral("latin1 name") << QStringLiteral("имя файла не в кодировке UTF-8");
}

void TestCatalogueImport::badFileGivesClearError()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // Stands for kinds that are fixture names, such as truncated.mdb; a kind matched by a branch
    // below gets a path in the temporary folder instead.
    QString file = fixturePath(kind);
    if (kind == QLatin1String("missing")) {
        file = dir.filePath(QStringLiteral("books.mdb"));
    } else if (kind == QLatin1String("folder")) {
        file = dir.filePath(QStringLiteral("books.mdb"));
        // Makes a folder that bears the name of a database file, so the name alone cannot give it
        // away.
        QVERIFY(QDir().mkpath(file));
    } else if (kind == QLatin1String("latin1 name")) {
        // The literal is split because a hex escape takes in every hex digit that follows:
        // unsplit, the c of "cher" would become part of the number. The byte EF followed by a
        // plain letter is not valid UTF-8.
        const QByteArray raw = QFile::encodeName(dir.path()) + "/b\xef"
                                                               "cher.mdb";
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-edge.mdb")), dir.filePath(QStringLiteral("good.mdb"))));
        // The copy is made under a plain name and renamed with the C function, which takes the raw
        // bytes; a QString path could not carry them.
        QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("good.mdb"))).constData(), raw.constData()), 0);
        file = QFile::decodeName(raw);
    } else if (HostileFiles::kinds().contains(kind)) {
        file = dir.filePath(QStringLiteral("books.mdb"));
        QVERIFY(HostileFiles::make(kind, file));
    } else if (kind == QLatin1String("empty")) {
        file = dir.filePath(QStringLiteral("books.mdb"));
        QFile empty(file);
        // Opening for writing is enough to create the file with zero bytes.
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    CatalogueConnection connection;
    connection.setDatabaseFile(file);
    try {
        connection.open();
        QFAIL("a bad file opened");
    } catch (const CatalogueError &error) {
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
        QVERIFY(!error.message().contains(QLatin1Char('\n')));
    }
    QVERIFY(!connection.isOpen());
    // No cache file, whole or partial, is left behind.
    QCOMPARE(QDir(cacheFolder() + QStringLiteral("/catalogues")).entryList(QDir::Files), QStringList());
}

void TestCatalogueImport::unreadableFileGivesClearError()
{
    // Permission bits do not stop the superuser from reading, so the open would succeed and the
    // test would fail for no fault of the import.
    if (::geteuid() == 0)
        QSKIP("the superuser reads every file");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("books.mdb"));
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-edge.mdb")), file));
    // Leaves the owner write access only, on the copy and not on the fixture.
    QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    CatalogueConnection connection;
    connection.setDatabaseFile(file);
    QVERIFY_THROWS_EXCEPTION(CatalogueError, connection.open());
}

void TestCatalogueImport::fullDiskGivesClearError()
{
    // A disk that fills up: writes past a few pages fail as they do on a
    // full one (the import helper inherits the limit).
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error code instead, and an ignored signal stays ignored in a
    // child process across exec.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 16 * 1024 is 16384 bytes, four pages of 4096. Only the soft limit is lowered, since an
    // unprivileged process could not raise a lowered hard limit again.
    small.rlim_cur = 16 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    CatalogueConnection connection;
    connection.setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    // The message is kept and checked only after the limit and signal handler are restored: a
    // failing check returns from the function at once and would leave the limit on for the
    // following tests. If open succeeds the message stays empty, and the first check fails.
    QString message;
    try {
        connection.open();
    } catch (const CatalogueError &error) {
        message = error.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // The limit shows as a failed write, a full disk as no room: either is told so.
    QVERIFY2(message.contains(QStringLiteral("диск полон")), qPrintable(message));
    // The reason must be told in the program's own words, without an English error text passed
    // through from below.
    QVERIFY2(!message.contains(QLatin1String("error")), qPrintable(message));
    QCOMPARE(QDir(cacheFolder() + QStringLiteral("/catalogues")).entryList(QDir::Files), QStringList());
    // With room again, the same catalogue imports.
    connection.open();
    // The same connection object is used again, so a failed open must leave it able to open later.
    QVERIFY(connection.isOpen());
}

FOLIO_TEST_GUILESS_MAIN(TestCatalogueImport)
#include "tst_catalogueimport.moc"
