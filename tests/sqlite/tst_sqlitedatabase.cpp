/*
 * Runs the SQLite wrapper against real databases, in memory where the content is enough and in a
 * temporary folder where the file itself matters. Values are bound, stepped and read back,
 * statements are run repeatedly, and calls are made to fail so that the error they throw can be
 * compared with SQLite's own code and text. The remaining tests follow ownership: what a failed
 * open, a move or a close leaves behind. Statements are kept in scopes that end before their
 * connection does, because a connection does not close under a living statement.
 */
#include "sqlite/SqliteDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// The connection and statement wrapper: values go in and come out as bound,
// and every failure is an SqliteError with SQLite's message and code.
class TestSqliteDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void valuesRoundTrip();
    void statementIsReusedAfterReset();
    void failureCarriesCodeAndMessage_data();
    void failureCarriesCodeAndMessage();
    void openFailureLeavesNoConnection();
    void movedFromOwnsNothing();
    void closeRefusedWhileStatementLives();

private:
    SqliteDatabase memory();
    QTemporaryDir m_dir;
};

// Runs before each test; when the folder could not be made, the failure here keeps the test from
// running.
void TestSqliteDatabase::init()
{
    QVERIFY(m_dir.isValid());
}

// Each call opens a separate, empty database that disappears with its connection, so the tests
// share no tables.
SqliteDatabase TestSqliteDatabase::memory()
{
    return SqliteDatabase(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void TestSqliteDatabase::valuesRoundTrip()
{
    SqliteDatabase db = memory();
    // The columns have no declared type, so SQLite converts nothing on insert and the stored type
    // is the one that was bound.
    db.exec("CREATE TABLE t(i, r, s, b, n)");
    // The length is explicit because the constructor would otherwise stop at the zero byte. It
    // counts bytes: a, the zero and two for the Cyrillic letter in UTF-8.
    const std::string withNul("a\0б", 4);
    const char blob[] = {'\0', '\xff', 'x'};
    {
        SqliteStatement insert = db.prepare("INSERT INTO t VALUES (?, ?, ?, ?, ?)");
        // Parameters count from 1, while the columns read below count from 0.
        insert.bindInt64(1, std::numeric_limits<int64_t>::min()).bindDouble(2, -0.5).bindText(3, withNul);
        insert.bindBlob(4, blob, sizeof blob).bindNull(5).run();
        // Borrowed bytes are read at the step; an empty view is the empty text, not NULL.
        const std::string kept = "держится";
        insert.bindInt64(1, 7).bindDouble(2, 1e300).bindText(3, kept, SqliteStatement::Bytes::Borrowed);
        // The one-byte blob is a single zero, so its length has to come from the size given and
        // not from a terminator. The default string_view has a null data pointer, which SQLite
        // itself would bind as NULL.
        insert.bindBlob(4, blob, 1, SqliteStatement::Bytes::Borrowed).bindText(5, std::string_view()).run();
    }
    QCOMPARE(db.lastInsertRowId(), 2);

    SqliteStatement select = db.prepare("SELECT i, r, s, b, n, typeof(n) FROM t ORDER BY rowid");
    QCOMPARE(select.columnCount(), 6);
    QVERIFY(select.step());
    QCOMPARE(select.columnInt64(0), std::numeric_limits<int64_t>::min());
    QCOMPARE(select.columnDouble(1), -0.5);
    QVERIFY(select.columnText(2) == withNul);
    QCOMPARE(select.columnType(3), SQLITE_BLOB);
    // Read as text, a blob comes back byte for byte, including the leading zero and 0xff, which is
    // not valid UTF-8.
    QVERIFY(select.columnText(3) == std::string_view(blob, sizeof blob));
    QCOMPARE(select.columnType(4), SQLITE_NULL);
    // A null data pointer is how a reader tells NULL from an empty text; the second row checks the
    // other side.
    QVERIFY(select.columnText(4).data() == nullptr);
    QVERIFY(select.step());
    QCOMPARE(select.columnInt64(0), 7);
    QCOMPARE(select.columnDouble(1), 1e300);
    QVERIFY(select.columnText(2) == "держится");
    QVERIFY(select.columnText(3) == std::string_view(blob, 1));
    QVERIFY(select.columnText(5) == "text");
    QVERIFY(select.columnText(4).data() != nullptr);
    QVERIFY(select.columnText(4).empty());
    QVERIFY(!select.step());
}

void TestSqliteDatabase::statementIsReusedAfterReset()
{
    SqliteDatabase db = memory();
    SqliteStatement square = db.prepare("SELECT ?1 * ?1");
    // ?1 appears twice but is one parameter, so a single bind gives 9, 16 and 0.
    for (int64_t value : {3, -4, 0}) {
        square.bindInt64(1, value);
        QVERIFY(square.step());
        QCOMPARE(square.columnInt64(0), value * value);
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        square.reset();
    }
    // run() resets: the next step starts the statement again.
    db.exec("CREATE TABLE t(x)");
    SqliteStatement insert = db.prepare("INSERT INTO t VALUES (?)");
    insert.bindInt64(1, 1).run();
    insert.bindInt64(1, 2).run();
    SqliteStatement sum = db.prepare("SELECT sum(x), count(*) FROM t");
    QVERIFY(sum.step());
    // 1 + 2 over two rows: had the second run not started afresh with its new value, the sum or
    // the count would differ.
    QCOMPARE(sum.columnInt64(0), 3);
    QCOMPARE(sum.columnInt64(1), 2);
}

void TestSqliteDatabase::failureCarriesCodeAndMessage_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("syntax in exec") << "exec" << SQLITE_ERROR << "near \"SELEC\": syntax error";
    QTest::newRow("unknown table in prepare") << "prepare" << SQLITE_ERROR << "no such table: missing";
    QTest::newRow("parameter out of range") << "bind" << SQLITE_RANGE << "column index out of range";
    QTest::newRow("constraint at step") << "step" << SQLITE_CONSTRAINT << "UNIQUE constraint failed: t.x";
    QTest::newRow("not a database") << "garbage" << SQLITE_NOTADB << "file is not a database";
    QTest::newRow("read-only file") << "readonly" << SQLITE_READONLY << "attempt to write a readonly database";
    QTest::newRow("check of a failed call") << "check" << SQLITE_ERROR << "no such function: nofunction";
}

// Makes the one call that the row names fail, and compares the error after the connection is gone.
void TestSqliteDatabase::failureCarriesCodeAndMessage()
{
    QFETCH(QString, what);
    QFETCH(int, code);
    QFETCH(QString, message);
    // The row's name becomes the file name, so the rows do not meet in one file.
    const std::string file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".sqlite")).toStdString();
    std::optional<SqliteError> caught;
    try {
        if (what == QLatin1String("garbage") || what == QLatin1String("readonly")) {
            if (what == QLatin1String("garbage")) {
                QFile garbage(QString::fromStdString(file));
                QVERIFY(garbage.open(QIODevice::WriteOnly));
                garbage.write(QByteArray(4096, 'x'));
            } else {
                // The temporary connection closes at the end of this statement, leaving a file
                // with the table in it. Without the table, the insert would fail for a missing
                // table and not for the read-only open.
                SqliteDatabase(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).exec("CREATE TABLE t(x)");
            }
            // SQLite may read the file's header only at the first statement, so garbage can
            // surface here or at the exec; both lie within the try.
            SqliteDatabase db(file, SQLITE_OPEN_READONLY);
            db.exec("INSERT INTO t VALUES (1)");
        } else {
            SqliteDatabase db = memory();
            // The row with 1 is already there, so inserting 1 again breaks the UNIQUE constraint
            // at the step.
            db.exec("CREATE TABLE t(x UNIQUE); INSERT INTO t VALUES (1)");
            if (what == QLatin1String("exec"))
                db.exec("SELEC 1");
            else if (what == QLatin1String("prepare"))
                db.prepare("SELECT * FROM missing");
            else if (what == QLatin1String("bind"))
                db.prepare("SELECT ?").bindInt64(2, 1);
            else if (what == QLatin1String("step"))
                db.prepare("INSERT INTO t VALUES (1)").step();
            else
                db.check(sqlite3_exec(db.handle(), "SELECT nofunction()", nullptr, nullptr, nullptr));
        }
    } catch (const SqliteError &error) {
        // The copy outlives db, which was destroyed as the exception left its block, so code and
        // message must not depend on the connection.
        caught = error;
    }
    QVERIFY(caught.has_value());
    QCOMPARE(caught->code(), code);
    // SQLite keeps the primary code in the low byte of the extended one. A UNIQUE failure is 2067,
    // or 8 * 256 + 19, and 19 is SQLITE_CONSTRAINT.
    QCOMPARE(caught->extendedCode() & 0xff, code);
    QCOMPARE(QString::fromUtf8(caught->what()), message);
}

void TestSqliteDatabase::openFailureLeavesNoConnection()
{
    // SQLITE_OPEN_CREATE creates a missing file but not the folders above it.
    const std::string missing = m_dir.filePath(QStringLiteral("no/such/folder/db.sqlite")).toStdString();
    try {
        SqliteDatabase db(missing, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        QFAIL("a file in a missing folder opened");
    } catch (const SqliteError &error) {
        QCOMPARE(error.code(), SQLITE_CANTOPEN);
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("unable to open database file"));
    }
    SqliteDatabase closed;
    QVERIFY(!closed.isOpen());
    QVERIFY(closed.fileName().empty());
    closed.close(); // closing what is not open is no failure
}

void TestSqliteDatabase::movedFromOwnsNothing()
{
    const std::string file = m_dir.filePath(QStringLiteral("moved.sqlite")).toStdString();
    SqliteDatabase first(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The move hands over the open connection, so the file name goes with it and only second has
    // anything to close.
    SqliteDatabase second = std::move(first);
    QVERIFY(!first.isOpen()); // NOLINT(bugprone-use-after-move): what is left is the point
    QVERIFY(second.isOpen());
    QCOMPARE(QString::fromStdString(second.fileName()), QString::fromStdString(file));

    SqliteStatement one = second.prepare("SELECT 1");
    SqliteStatement other = std::move(one);
    QVERIFY(!one.isValid()); // NOLINT(bugprone-use-after-move)
    QVERIFY(other.step());
    QCOMPARE(other.columnInt64(0), 1);
    // Assigning an empty statement over one that stands on a row leaves it as empty as the one
    // assigned.
    other = SqliteStatement();
    QVERIFY(!other.isValid());
}

void TestSqliteDatabase::closeRefusedWhileStatementLives()
{
    SqliteDatabase db = memory();
    {
        SqliteStatement living = db.prepare("SELECT 1");
        // The refused close must leave the connection open, so that it can be closed once the
        // statement is gone at the end of this block.
        QVERIFY_THROWS_EXCEPTION(SqliteError, db.close());
        QVERIFY(db.isOpen());
    }
    db.close();
    QVERIFY(!db.isOpen());
}

FOLIO_TEST_GUILESS_MAIN(TestSqliteDatabase)
#include "tst_sqlitedatabase.moc"
