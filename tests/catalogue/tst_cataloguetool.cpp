/*
 * Runs the command-line tool with real arguments and judges it by exit code, standard output and
 * standard error. The tests reach it through tool(), which adds a cache folder below the settings
 * folder that initTestCase() creates, so that slot has to come first, as Qt Test calls it. Tests
 * that write files do so in a temporary folder of their own. What an import wrote is read back
 * with SQLite directly through firstNumber(), so a mistake in the tool's own reading cannot hide
 * one in its writing.
 */
#include "CatalogueTool.h"
#include "HostileFiles.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include <sqlite3.h>
#include <unistd.h>

// folioscope-catalogue, run as the maintainers run it.
class TestCatalogueTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void queryPrintsEscapedTabSeparatedRows();
    void queryEscapesEveryControlCharacter();
    void failureIsOneLineAndNonZero_data();
    void failureIsOneLineAndNonZero();
    void importWritesSqliteCatalogue();
    void importRefusesWhatItMustNotReplace_data();
    void importRefusesWhatItMustNotReplace();
    void importReplacesItsOwnCopy();
    void helpAndVersionGoToStdout_data();
    void helpAndVersionGoToStdout();
    void checkListsMissingDocuments();
    void checkOfCompleteFolderSucceeds();

private:
    using Run = CatalogueTool::Run;
    // The result holds the exit code and both output streams as raw bytes, so tests can tell a CR
    // or a tab from its escaped form before any decoding.
    Run tool(const QStringList &arguments);

    // Filled in initTestCase() and kept until the test object goes, because tool() asks it for the
    // folder at each run; a test calling tool() before that would dereference a null pointer.
    std::unique_ptr<ScopedSettings> m_settings;
};

void TestCatalogueTool::initTestCase()
{
    m_settings = std::make_unique<ScopedSettings>();
}

TestCatalogueTool::Run TestCatalogueTool::tool(const QStringList &arguments)
{
    // The same cache path is handed over each time, below the scoped settings folder.
    return CatalogueTool::run(arguments, m_settings->folder() + QStringLiteral("/cache"));
}

// Covers the output format on stored data: a header line, then one line for each row, values
// parted by tabs, with NULL and the empty text kept apart.
void TestCatalogueTool::queryPrintsEscapedTabSeparatedRows()
{
    const Run run = tool({QStringLiteral("query"), fixturePath(QStringLiteral("books-edge.mdb")),
                          QStringLiteral("SELECT b.Book_ID, b.Annotation, b.PDFName FROM Book b WHERE b.Book_ID IN (5, 7, 13) ORDER BY b.Book_ID")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Splitting at line breaks gives rows only because those inside values are escaped. A raw LF
    // in the annotation of Book 7 would raise the number of pieces above five.
    const QList<QByteArray> lines = run.out.split('\n');
    QCOMPARE(lines.size(), 5); // header, three rows, the empty piece after the last line break
    QCOMPARE(lines.at(0), QByteArray("Book_ID\tAnnotation\tPDFName"));
    QVERIFY(lines.at(1).startsWith("5\t"));
    QVERIFY(lines.at(1).endsWith("\t\\N"));  // NULL
    QVERIFY(lines.at(2).contains("\\r\\n")); // the CR LF inside the annotation
    // A raw CR would not change the number of lines, so the count above cannot catch it.
    QVERIFY(!lines.at(2).contains('\r'));
    // The blanks around the stored name, two before and one after, are printed as they are;
    // trimming belongs to the making of the file name, not to a query.
    QVERIFY(lines.at(2).endsWith(QStringLiteral("\t  MU_3.1.1.2232-07 ").toUtf8()));
    // Two tabs in a row mean an empty value; a NULL annotation would have put \N between them.
    QCOMPARE(lines.at(3), QByteArray("13\t\t2005_3")); // the empty annotation
    QCOMPARE(lines.at(4), QByteArray());
}

void TestCatalogueTool::queryEscapesEveryControlCharacter()
{
    // The row is built from literals, so it does not depend on the fixture's contents. The C++
    // text a\\b reaches SQL as a\b, char(9), char(10) and char(13) give tab, LF and CR, and the
    // first column's name holds a real tab, which puts the header to the test too.
    const Run run = tool({QStringLiteral("query"), fixturePath(QStringLiteral("books-edge.mdb")),
                          QStringLiteral("SELECT 'a\\b' AS \"back\tslash\", 'x' || char(9) || 'y' || char(10) || 'z' || char(13) AS t, NULL AS n, '' AS e, 'Ёж' AS u")});
    QCOMPARE(run.exitCode, 0);
    // Read back: the header's tab becomes \t, the single backslash becomes two, and x, y, z are
    // parted by \t and \n and followed by \r. NULL is \N and the empty text nothing, hence the two
    // tabs before the Cyrillic word. Since a backslash is doubled, a stored text of backslash and
    // N cannot be mistaken for NULL.
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("back\\tslash\tt\tn\te\tu\na\\\\b\tx\\ty\\nz\\r\t\\N\t\tЁж\n"));
}

// Each row is a whole argument list: the command stands at 0 and the catalogue at 1, and the test
// relies on both places.
void TestCatalogueTool::failureIsOneLineAndNonZero_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("bad statement") << QStringList{QStringLiteral("query"), fixturePath(QStringLiteral("books-edge.mdb")), QStringLiteral("SELECT nothing FROM Book")};
    QTest::newRow("not a database") << QStringList{QStringLiteral("query"), fixturePath(QStringLiteral("not-a-database.mdb")), QStringLiteral("SELECT 1")};
    // The document folder given here exists, so the failure has to come from the catalogue.
    QTest::newRow("missing catalogue") << QStringList{QStringLiteral("check"), QDir::tempPath() + QStringLiteral("/no-such-folder-here/books.mdb"), QDir::tempPath()};
    QTest::newRow("truncated, import") << QStringList{QStringLiteral("import"), fixturePath(QStringLiteral("truncated.mdb")), QDir::tempPath() + QStringLiteral("/never.sqlite")};
    // The word fifo stands in for a path: the pipe has to be made in the temporary folder of the
    // running row, which does not exist yet when the table is filled.
    QTest::newRow("named pipe as the catalogue") << QStringList{QStringLiteral("query"), QStringLiteral("fifo"), QStringLiteral("SELECT 1")};
    QTest::newRow("unknown command") << QStringList{QStringLiteral("export"), fixturePath(QStringLiteral("books-edge.mdb")), QStringLiteral("x")};
}

void TestCatalogueTool::failureIsOneLineAndNonZero()
{
    // QFETCH makes a local copy, so replacing the placeholder below leaves the table untouched.
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    if (arguments.at(1) == QLatin1String("fifo")) {
        arguments[1] = dir.filePath(QStringLiteral("books.mdb"));
        // Nobody ever writes to this pipe. A plain open for reading would wait for a writer
        // without end, so the tool has to recognise the pipe before it reads.
        QVERIFY(HostileFiles::make(QStringLiteral("fifo"), arguments.at(1)));
    }
    const Run run = tool(arguments);
    QVERIFY(run.exitCode > 0);
    QCOMPARE(run.out, QByteArray());
    // For an unknown command the number of lines on standard error is left open; its exit code and
    // empty standard output are still checked above.
    if (arguments.at(0) != QLatin1String("export")) {
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.err.startsWith("folioscope-catalogue: "));
    }
    // Checked after each row, though just the truncated import names this target: a failed import
    // must not leave a file there. The path lies in the shared temporary folder, so a file of that
    // name from elsewhere fails these rows as well.
    QVERIFY(!QFileInfo::exists(QDir::tempPath() + QStringLiteral("/never.sqlite")));
}

namespace {

// The first column of the first row of a statement on an SQLite file; -1
// when it cannot be read.
int firstNumber(const QString &file, const char *sql)
{
    // Both pointers start as null so that the clean-up below can run whichever step failed: SQLite
    // accepts null in finalize and close.
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    int number = -1;
    // Opened read-only and without the create flag, so a missing file is an error and not a new
    // empty database. The steps are chained because each needs the one before; the first failure
    // leaves the number at -1.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        number = sqlite3_column_int(statement, 0);
    // The statement goes before the connection: sqlite3_close() refuses to close while a statement
    // is still alive. The close also follows a failed open, which usually leaves a handle to be
    // released.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return number;
}

} // namespace

void TestCatalogueTool::importWritesSqliteCatalogue()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("books.sqlite"));
    const Run run = tool({QStringLiteral("import"), fixturePath(QStringLiteral("books-case.mdb")), target});
    QCOMPARE(run.exitCode, 0);
    // Only the first column, the row count, is compared. COUNT(Extra) is there to make the
    // statement fail, and so give -1, if the import dropped that column.
    QCOMPARE(firstNumber(target, "SELECT COUNT(*), COUNT(Extra) FROM book"), 25);
    // Only the finished file is left: no partial file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("books.sqlite")});
}

// The target is a keyword from which the test builds what lies at the output path. Both links
// expect the same reason as the catalogue itself, so comparing path texts would not be enough to
// pass.
void TestCatalogueTool::importRefusesWhatItMustNotReplace_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason"); // a part of the one-line message
    QTest::newRow("the catalogue itself") << QStringLiteral("source") << QStringLiteral("это сам каталог");
    QTest::newRow("the catalogue by a hard link") << QStringLiteral("hard link") << QStringLiteral("это сам каталог");
    QTest::newRow("the catalogue by a symbolic link") << QStringLiteral("symbolic link") << QStringLiteral("это сам каталог");
    QTest::newRow("a device") << QStringLiteral("device") << QStringLiteral("это устройство, а не файл");
    QTest::newRow("a named pipe") << QStringLiteral("fifo") << QStringLiteral("это именованный канал (FIFO), а не файл");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("это папка, а не файл");
    QTest::newRow("a text file") << QStringLiteral("text") << QStringLiteral("не копия каталога, сделанная этой программой");
    QTest::newRow("another program's SQLite file") << QStringLiteral("sqlite") << QStringLiteral("не копия каталога, сделанная этой программой");
}

void TestCatalogueTool::importRefusesWhatItMustNotReplace()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("books.mdb"));
    // A copy is used because the catalogue is the very file a wrong import would overwrite. It
    // also puts source and target on one file system, which a hard link needs.
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("books-edge.mdb")), source));
    const auto contents = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray catalogue = contents(source);
    // Nothing lies at this path yet; the branches below put something there, save for the first,
    // which points it at the catalogue.
    QString out = dir.filePath(QStringLiteral("out.sqlite"));
    if (target == QLatin1String("source")) {
        out = source;
    } else if (target == QLatin1String("hard link")) {
        QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(out).constData()), 0);
    } else if (target == QLatin1String("symbolic link")) {
        QVERIFY(QFile::link(source, out));
    } else if (target == QLatin1String("text")) {
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("notes\n");
    } else if (target == QLatin1String("sqlite")) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(out.toUtf8().constData(), &db), SQLITE_OK);
        // Creating a table makes SQLite write a real database, header included, as opening alone
        // may leave nothing on disk. The target is then a valid SQLite file, and its format alone
        // cannot justify replacing it.
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        // The keywords left over are device, fifo and folder, passed on as they stand.
        QVERIFY(HostileFiles::make(target, out));
    }
    const QFileInfo before(out);
    // Only a regular file is read, since reading a pipe would block and a device need not end.
    // isFile() follows symbolic links, so for that row the kept bytes are the catalogue's.
    const QByteArray kept = before.isFile() ? contents(out) : QByteArray();

    const Run run = tool({QStringLiteral("import"), source, out});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(reason), run.err.constData());
    // The message has to name the path as given, so for a link it is the link's path and not that
    // of the file behind it.
    QVERIFY2(QString::fromUtf8(run.err).contains(QDir::toNativeSeparators(out)), run.err.constData());
    // Neither the catalogue nor what lay at the target changed.
    QCOMPARE(contents(source), catalogue);
    // A new object is needed, because QFileInfo caches what it has once read about a file.
    const QFileInfo after(out);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isFile(), before.isFile());
    if (after.isFile())
        QCOMPARE(contents(out), kept);
}

void TestCatalogueTool::importReplacesItsOwnCopy()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("books.sqlite"));
    // The first copy comes from another catalogue, so the 25 rows counted at the end can only stem
    // from the second import.
    QCOMPARE(tool({QStringLiteral("import"), fixturePath(QStringLiteral("books-empty.mdb")), target}).exitCode, 0);
    // What an import into it that was killed left: gone with the next.
    for (const QString &left : {QStringLiteral(".AbCdEf.part"), QStringLiteral(".AbCdEf.part-short.part")}) {
        // Yields names such as books.sqlite.AbCdEf.part. Opening for writing is enough to create
        // the file, and it is closed at the end of each turn.
        QFile partial(target + left);
        QVERIFY(partial.open(QIODevice::WriteOnly));
    }
    QCOMPARE(tool({QStringLiteral("import"), fixturePath(QStringLiteral("books-edge.mdb")), target}).exitCode, 0);
    QCOMPARE(firstNumber(target, "SELECT COUNT(*) FROM Book"), 25);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("books.sqlite")});
}

void TestCatalogueTool::helpAndVersionGoToStdout_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("told"); // parts of the output
    const QStringList help{QStringLiteral("Использование:"), QStringLiteral("folioscope-catalogue import КАТАЛОГ.mdb КОПИЯ.sqlite"),
                           QStringLiteral("folioscope-catalogue text-search"), QStringLiteral("SQL SQLite 3"), QStringLiteral("LIKE — как в Jet")};
    QTest::newRow("--help") << QStringLiteral("--help") << help;
    QTest::newRow("-h") << QStringLiteral("-h") << help;
    // The expected text includes the line break, so nothing may follow the version number on its
    // line.
    QTest::newRow("--version") << QStringLiteral("--version") << QStringList{QStringLiteral("folioscope-catalogue %1\n").arg(QStringLiteral(FOLIOSCOPE_VERSION))};
}

void TestCatalogueTool::helpAndVersionGoToStdout()
{
    QFETCH(QString, option);
    QFETCH(QStringList, told);
    const Run run = tool({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    for (const QString &part : told)
        QVERIFY2(QString::fromUtf8(run.out).contains(part), run.out.constData());
}

void TestCatalogueTool::checkListsMissingDocuments()
{
    QTemporaryDir pdf;
    // Every document's file but those of Books 5 (named by its RegNo 123) and
    // 6 (whose PDFName ends in .pdf already); Book 4 has no name at all.
    const QStringList present = {QStringLiteral("96_123"), QStringLiteral("97_45"), QStringLiteral("98_12"), QStringLiteral("MU_3.1.1.2232-07"),
                                 QStringLiteral("2003_7"), QStringLiteral("2003_81"), QStringLiteral("95_3"), QStringLiteral("95_18"),
                                 QStringLiteral("2005_2"), QStringLiteral("2005_3"), QStringLiteral("99_204"), QStringLiteral("2000_17"),
                                 QStringLiteral("2002_9"), QStringLiteral("2001_3"), QStringLiteral("98_77"), QStringLiteral("99_15"),
                                 QStringLiteral("2002_41"), QStringLiteral("96_7"), QStringLiteral("97_88"), QStringLiteral("2005_77"),
                                 QStringLiteral("2000_5"), QStringLiteral("2002_100"), QStringLiteral("2001_45")};
    // Empty files will do, since the check is about presence and not contents.
    for (const QString &name : present) {
        QFile file(pdf.filePath(name + QStringLiteral(".pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const Run run = tool({QStringLiteral("check"), fixturePath(QStringLiteral("books-edge.mdb")), pdf.path()});
    // Missing documents give 1, whereas a refused import gives 2, so a script can tell a finding
    // from a refusal.
    QCOMPARE(run.exitCode, 1);
    // Book 4 has an empty path after the tab. Book 6 is listed although 2001_45.pdf was created
    // above: its name already ends in .pdf and gets another, so 2001_45.pdf.pdf is looked for.
    const QString expected = QStringLiteral("4\t\n5\t%1/123.pdf\n6\t%1/2001_45.pdf.pdf\n").arg(pdf.path());
    QCOMPARE(QString::fromUtf8(run.out), expected);
}

void TestCatalogueTool::checkOfCompleteFolderSucceeds()
{
    QTemporaryDir pdf;
    // The folder stays empty: a catalogue that asks for no files is complete with it.
    const Run run = tool({QStringLiteral("check"), fixturePath(QStringLiteral("books-empty.mdb")), pdf.path()});
    QCOMPARE(run.exitCode, 0);
    // Unlike a query, a check prints no header, so nothing missing means no output at all.
    QCOMPARE(run.out, QByteArray());
}

FOLIO_TEST_GUILESS_MAIN(TestCatalogueTool)
#include "tst_cataloguetool.moc"
