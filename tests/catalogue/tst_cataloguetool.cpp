#include "CatalogueTool.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include <sqlite3.h>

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
    void checkListsMissingDocuments();
    void checkOfCompleteFolderSucceeds();

private:
    using Run = CatalogueTool::Run;
    Run tool(const QStringList &arguments);

    std::unique_ptr<ScopedSettings> m_settings;
};

void TestCatalogueTool::initTestCase()
{
    m_settings = std::make_unique<ScopedSettings>();
}

TestCatalogueTool::Run TestCatalogueTool::tool(const QStringList &arguments)
{
    return CatalogueTool::run(arguments, m_settings->folder() + QStringLiteral("/cache"));
}

void TestCatalogueTool::queryPrintsEscapedTabSeparatedRows()
{
    const Run run = tool({QStringLiteral("query"), fixturePath(QStringLiteral("books-edge.mdb")),
                          QStringLiteral("SELECT b.Book_ID, b.Annotation, b.PDFName FROM Book b WHERE b.Book_ID IN (5, 7, 13) ORDER BY b.Book_ID")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QList<QByteArray> lines = run.out.split('\n');
    QCOMPARE(lines.size(), 5); // header, three rows, the empty piece after the last line break
    QCOMPARE(lines.at(0), QByteArray("Book_ID\tAnnotation\tPDFName"));
    QVERIFY(lines.at(1).startsWith("5\t"));
    QVERIFY(lines.at(1).endsWith("\t\\N"));   // NULL
    QVERIFY(lines.at(2).contains("\\r\\n"));  // the CR LF inside the annotation
    QVERIFY(!lines.at(2).contains('\r'));
    QVERIFY(lines.at(2).endsWith(QStringLiteral("\t  MU_3.1.1.2232-07 ").toUtf8()));
    QCOMPARE(lines.at(3), QByteArray("13\t\t2005_3")); // the empty annotation
    QCOMPARE(lines.at(4), QByteArray());
}

void TestCatalogueTool::queryEscapesEveryControlCharacter()
{
    const Run run = tool({QStringLiteral("query"), fixturePath(QStringLiteral("books-edge.mdb")),
                          QStringLiteral("SELECT 'a\\b' AS \"back\tslash\", 'x' || char(9) || 'y' || char(10) || 'z' || char(13) AS t, NULL AS n, '' AS e, 'Ёж' AS u")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("back\\tslash\tt\tn\te\tu\na\\\\b\tx\\ty\\nz\\r\t\\N\t\tЁж\n"));
}

void TestCatalogueTool::failureIsOneLineAndNonZero_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("bad statement") << QStringList{QStringLiteral("query"), fixturePath(QStringLiteral("books-edge.mdb")), QStringLiteral("SELECT nothing FROM Book")};
    QTest::newRow("not a database") << QStringList{QStringLiteral("query"), fixturePath(QStringLiteral("not-a-database.mdb")), QStringLiteral("SELECT 1")};
    QTest::newRow("missing catalogue") << QStringList{QStringLiteral("check"), QDir::tempPath() + QStringLiteral("/no-such-folder-here/books.mdb"), QDir::tempPath()};
    QTest::newRow("truncated, import") << QStringList{QStringLiteral("import"), fixturePath(QStringLiteral("truncated.mdb")), QDir::tempPath() + QStringLiteral("/never.sqlite")};
    QTest::newRow("unknown command") << QStringList{QStringLiteral("export"), fixturePath(QStringLiteral("books-edge.mdb")), QStringLiteral("x")};
}

void TestCatalogueTool::failureIsOneLineAndNonZero()
{
    QFETCH(QStringList, arguments);
    const Run run = tool(arguments);
    QVERIFY(run.exitCode > 0);
    QCOMPARE(run.out, QByteArray());
    if (arguments.at(0) != QLatin1String("export")) {
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.err.startsWith("folioscope-catalogue: "));
    }
    QVERIFY(!QFileInfo::exists(QDir::tempPath() + QStringLiteral("/never.sqlite")));
}

void TestCatalogueTool::importWritesSqliteCatalogue()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("books.sqlite"));
    const Run run = tool({QStringLiteral("import"), fixturePath(QStringLiteral("books-case.mdb")), target});
    QCOMPARE(run.exitCode, 0);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(target.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT COUNT(*), COUNT(Extra) FROM book", -1, &statement, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
    const int books = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    QCOMPARE(books, 25);
    // Only the finished file is left: no partial file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("books.sqlite")});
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
    for (const QString &name : present) {
        QFile file(pdf.filePath(name + QStringLiteral(".pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const Run run = tool({QStringLiteral("check"), fixturePath(QStringLiteral("books-edge.mdb")), pdf.path()});
    QCOMPARE(run.exitCode, 1);
    const QString expected = QStringLiteral("4\t\n5\t%1/123.pdf\n6\t%1/2001_45.pdf.pdf\n").arg(pdf.path());
    QCOMPARE(QString::fromUtf8(run.out), expected);
}

void TestCatalogueTool::checkOfCompleteFolderSucceeds()
{
    QTemporaryDir pdf;
    const Run run = tool({QStringLiteral("check"), fixturePath(QStringLiteral("books-empty.mdb")), pdf.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
}

FOLIO_TEST_GUILESS_MAIN(TestCatalogueTool)
#include "tst_cataloguetool.moc"
