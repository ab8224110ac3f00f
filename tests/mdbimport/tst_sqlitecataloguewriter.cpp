/*
 * Checks the order in which rows written through a catalogue writer's short-rows writer end up in
 * the finished SQLite file, and the wording of write failures. The order test writes one table row
 * by row, finishes the writer and reads the file back through a separate read-only connection, so
 * it judges what is on disk. The wording test only passes error codes to the message function.
 * Both are driven by data rows, each a case of its own.
 */
#include "mdbimport/SqliteCatalogueWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"

#include <sqlite3.h>

#include <limits>

namespace {

using Rows = QList<QVariantList>;

// A table's rows as stored, in the order of the file (rowid).
Rows storedRows(const QString &file, const QString &table)
{
    Rows rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, so it is closed here too. The
        // caller then gets an empty list, which no expected table in these tests equals.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_NULL:
                    row.append(QVariant());
                    break;
                case SQLITE_INTEGER:
                    // Stored as a 64-bit value; QVariant compares numbers by value, so it still
                    // equals the plain int literals of the expected rows.
                    row.append(qlonglong(sqlite3_column_int64(statement, c)));
                    break;
                default:
                    row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c))));
                    break;
                }
            }
            rows.append(row);
        }
    }
    // Finalizing a null statement does nothing, so this also serves when the prepare failed. It
    // must come before the close, which refuses while a statement is open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace

// The order in which the import stores the tables written beside the Book
// table: one of integers with an index in the index's order (NULL first,
// rows of one key as read), any other as read.
class TestSqliteCatalogueWriter : public QObject
{
    Q_OBJECT

private slots:
    void shortRowsOrder_data()
    {
        // The second value of each row numbers it as written, so the stored order of equal keys
        // can be seen: key 1 is written with 2 and then 6, and must come back as 2, 6.
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<Rows>("written");
        QTest::addColumn<Rows>("stored");
        const QVariant null;
        QTest::newRow("integers with an index: by the index")
            << true << Rows{{3, 1}, {1, 2}, {null, 3}, {3, 4}, {2, 5}, {1, 6}, {-7, 7}}
            << Rows{{null, 3}, {-7, 7}, {1, 2}, {1, 6}, {2, 5}, {3, 1}, {3, 4}};
        QTest::newRow("no index: as read") << false << Rows{{3, 1}, {1, 2}, {null, 3}} << Rows{{3, 1}, {1, 2}, {null, 3}};
        QTest::newRow("a text among them: as read")
            << true << Rows{{3, 1}, {2, QStringLiteral("б")}, {1, 3}} << Rows{{3, 1}, {2, QStringLiteral("б")}, {1, 3}};
        // Widened before adding 1, since the sum, 2147483648, would overflow an int.
        const qlonglong large = qlonglong(std::numeric_limits<int>::max()) + 1;
        QTest::newRow("an integer beyond 32 bits: as read") << true << Rows{{large, 1}, {1, 2}} << Rows{{large, 1}, {1, 2}};
        QTest::newRow("the extremes of 32 bits")
            << true << Rows{{std::numeric_limits<int>::max(), 1}, {std::numeric_limits<int>::min(), 2}, {null, 3}}
            << Rows{{null, 3}, {std::numeric_limits<int>::min(), 2}, {std::numeric_limits<int>::max(), 1}};
    }

    void shortRowsOrder()
    {
        QFETCH(bool, indexed);
        QFETCH(Rows, written);
        QFETCH(Rows, stored);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.sqlite"));
        {
            // The writer lives only in this block, so it is destroyed before the file is read and
            // the folder listed.
            SqliteCatalogueWriter writer(file.toStdString());
            SqliteCatalogueWriter &shortRows = writer.shortRows();
            // Only Key ever carries the index; Value never does.
            shortRows.beginTable("Links", {{"Key", "INTEGER", indexed}, {"Value", "INTEGER", false}});
            for (const QVariantList &row : written) {
                for (int c = 0; c < row.size(); ++c) {
                    const QVariant &value = row.at(c);
                    // Null is tested first, as an invalid QVariant would otherwise fall through to
                    // the integer branch and be bound as 0.
                    if (value.isNull())
                        shortRows.bindNull(c);
                    else if (value.typeId() == QMetaType::QString)
                        shortRows.bindText(c, value.toString().toStdString());
                    else
                        shortRows.bindInteger(c, value.toLongLong());
                }
                shortRows.insertRow();
            }
            shortRows.endTables();
            QVERIFY_THROWS_NO_EXCEPTION(writer.finish());
        }
        QCOMPARE(storedRows(file, QStringLiteral("Links")), stored);
        // The second file is gone once its tables are in.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.sqlite")});
    }

    // SQLite's English words never reach the user for what the user can mend.
    void writeFailureInOwnWords_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("disk full") << SQLITE_FULL << QStringLiteral("на диске нет места для копии каталога в папке /cache/");
        QTest::newRow("write failed") << SQLITE_IOERR_WRITE << QStringLiteral("в папку /cache/: диск полон или неисправен");
        QTest::newRow("folder not writable") << SQLITE_CANTOPEN << QStringLiteral("в папку /cache/ нельзя записать копию каталога");
        QTest::newRow("read-only") << SQLITE_READONLY << QStringLiteral("нельзя записать копию каталога");
    }

    void writeFailureInOwnWords()
    {
        QFETCH(int, code);
        QFETCH(QString, expected);
        // The path names a part file, while the expected texts name at most its folder, /cache/.
        const QString text = QString::fromStdString(
            catalogueWriteFailure("/cache/books.sqlite.ab12.part", "COMMIT", SqliteError(code, sqlite3_errstr(code))));
        QVERIFY2(text.contains(expected), qPrintable(text));
        // The same English text went in with the error, so this catches a message that merely
        // passes it on.
        QVERIFY2(!text.contains(QString::fromUtf8(sqlite3_errstr(code))), qPrintable(text));
    }
};

FOLIO_TEST_MAIN(TestSqliteCatalogueWriter)
#include "tst_sqlitecataloguewriter.moc"
