/*
 * Decides whether an SQLite file is an intact copy made by the import, in three steps of rising
 * cost: the header bytes and file length, the schema and row counts against the import's own
 * record, then SQLite's integrity check. The first step reads the file directly; the other two
 * need a database that is already open. A failed statement reaches them as a result code from
 * eachRow(), and they turn it into a phrase or, for a page check that could not finish, into no
 * answer.
 */
#include "catalogue/CatalogueCopyCheck.h"

#include "sqlite/CatalogueTables.h"
#include "catalogue/RegularFile.h"
#include "catalogue/SqliteText.h"

#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

namespace {

constexpr qsizetype headerSize = 100;

// The caller must make sure that `at + size` lies within the bytes. The two bytes 0x10 0x00 give
// 0x10 << 8 | 0x00 = 4096. The cast to quint8 keeps a byte of 0x80 or above from being
// sign-extended over the higher bits.
quint32 bigEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | static_cast<quint8>(bytes.at(at + i));
    return value;
}

// Doubles each quote inside the name, so that a"b becomes "a""b" and stays a single identifier in
// the SQL text.
QString quoted(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Runs a statement, each row to `row`, which may stop the reading by
// returning false; SQLITE_DONE, or the result code of what failed.
template <typename Row>
int eachRow(SqliteDatabase &db, const QString &sql, Row row)
{
    try {
        SqliteStatement statement = db.prepare(sql.toStdString());
        while (statement.step()) {
            if (!row(statement))
                break;
        }
        // A reading that `row` stopped ends here as well, so SQLITE_DONE does not mean that every
        // row was read.
        return SQLITE_DONE;
    } catch (const SqliteError &error) {
        return error.code();
    }
}

QString text(const SqliteStatement &statement, int column)
{
    return SqliteText::column(statement, column);
}

// The size is tested first, which keeps the read at offset 68 within the bytes. The explicit \0 in
// the literal counts, so 16 bytes are compared.
bool hasImportHeader(const QByteArray &header)
{
    return header.size() >= headerSize && header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
        && static_cast<qint32>(bigEndian(header, 68, 4)) == importApplicationId;
}

} // namespace

namespace CatalogueCopyCheck {

bool isImportedCopy(const QString &file)
{
    const std::optional<QByteArray> header = RegularFile::readStart(file, headerSize);
    return header && hasImportHeader(*header);
}

std::optional<QString> fileProblem(const QString &file)
{
    const std::optional<QByteArray> header = RegularFile::readStart(file, headerSize);
    // No value means that the read failed, while an empty array means an empty file; the two get
    // different phrases.
    if (!header) {
        if (const std::optional<QString> kind = RegularFile::otherKind(file))
            return QStringLiteral("на месте файла — %1").arg(*kind);
        return RegularFile::readProblem(file).value_or(QStringLiteral("файл не читается"));
    }
    if (header->isEmpty())
        return QStringLiteral("файл пуст");
    if (!hasImportHeader(*header))
        return QStringLiteral("это не копия каталога, сделанная этой программой");
    // The field has two bytes, too few for 65536, so the format stores that page size as 1.
    quint32 pageSize = bigEndian(*header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    // A page size must also be a power of two, which shares no bit with the number below it: 4096
    // & 4095 is 0, while 3000 & 2999 is not.
    const quint32 pages = bigEndian(*header, 28, 4);
    // The page count is valid when the file was last written by an SQLite
    // that keeps it (the change counter matches the one it was written at).
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || pages == 0 || bigEndian(*header, 24, 4) != bigEndian(*header, 92, 4))
        return QStringLiteral("заголовок файла повреждён");
    // Widened before multiplying: 1048576 pages of 4096 bytes make 4294967296 bytes, which would
    // wrap to 0 in 32 bits.
    const qint64 expected = qint64(pageSize) * pages;
    const qint64 size = QFileInfo(file).size();
    if (size < expected)
        return QStringLiteral("файл обрезан (%1 байт из %2)").arg(size).arg(expected);
    if (size > expected)
        return QStringLiteral("файл длиннее, чем записан (%1 байт из %2)").arg(size).arg(expected);
    return std::nullopt;
}

std::optional<QString> recordProblem(SqliteDatabase &db)
{
    const QString record = QString::fromLatin1(importRecordTable);
    QHash<QString, QString> recorded; // name → SQL
    QHash<QString, qint64> rows;      // table → rows
    const bool read = SQLITE_DONE == eachRow(db, QStringLiteral("SELECT name, sql, rows FROM %1").arg(quoted(record)), [&](const SqliteStatement &statement) {
                          recorded.insert(text(statement, 0), text(statement, 1));
                          // An entry with NULL here has no row count to compare; only its name and
                          // SQL are checked.
                          if (statement.columnType(2) != SQLITE_NULL)
                              rows.insert(text(statement, 0), statement.columnInt64(2));
                          return true;
                      });
    // An empty record must fail here, or a database with no tables besides the record would match
    // it and pass.
    if (!read || recorded.isEmpty())
        return QStringLiteral("нет записи о том, что импорт записал");
    QHash<QString, QString> present;
    if (SQLITE_DONE != eachRow(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name <> '%1'").arg(record), [&](const SqliteStatement &statement) {
            present.insert(text(statement, 0), text(statement, 1));
            return true;
        }))
        return QStringLiteral("список таблиц не читается");
    // Compares both ways and regardless of order: a missing table, an extra index and a changed
    // definition all differ. The record table was left out of `present`, so the record must not
    // list itself.
    if (present != recorded)
        return QStringLiteral("таблицы и индексы не те, что записал импорт");
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        qint64 counted = -1;
        if (SQLITE_DONE != eachRow(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(it.key())), [&](const SqliteStatement &statement) {
                counted = statement.columnInt64(0);
                return false;
            }))
            return QStringLiteral("таблица %1 не читается").arg(it.key());
        if (counted != it.value())
            return QStringLiteral("в таблице %1 строк %2 из %3").arg(it.key()).arg(counted).arg(it.value());
    }
    return std::nullopt;
}

std::optional<QString> pageProblem(SqliteDatabase &db, const std::atomic<bool> *stop)
{
    // Asked every few thousand steps of the check: a stop ends it at once.
    if (stop)
        sqlite3_progress_handler(
            db.handle(), 4096, [](void *flag) { return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool> *>(stop));
    QString first;
    const int rc = eachRow(db, QStringLiteral("PRAGMA integrity_check(1)"), [&](const SqliteStatement &statement) {
        first = text(statement, 0);
        return false;
    });
    // The handler keeps a pointer to `stop`, which need not outlive this call; left in place, it
    // would also interrupt later statements on this connection.
    if (stop)
        sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    // Only what the check found counts as damage; a check that could not
    // run to its end (stopped, out of memory, the file gone) tells nothing.
    if ((rc == SQLITE_DONE && first != QLatin1String("ok")) || (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
        return QStringLiteral("страницы файла повреждены");
    return std::nullopt;
}

} // namespace CatalogueCopyCheck
