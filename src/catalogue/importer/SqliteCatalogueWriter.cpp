/*
 * Writes a catalogue copy into an SQLite file through one prepared INSERT at a time. The
 * constructor opens the file and begins a single transaction. For each table the caller runs
 * beginTable, then binds the values and calls insertRow once per row. finish must come last: it
 * commits, closes and flushes the file, and no other call may follow it. SQLite failures are
 * turned into exceptions by check.
 */
#include "SqliteCatalogueWriter.h"

#include "catalogue/JetText.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

std::string quotedIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (char c : name) {
        // A double quote inside the name is doubled, so a"b becomes "a""b" and cannot end the
        // identifier early.
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

SqliteCatalogueWriter::SqliteCatalogueWriter(const std::string &file)
    : m_file(file)
{
    check(sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), "открытие");
    // The collation must be known to declare text columns with it.
    check(JetText::registerOn(m_db), "регистрация сравнения текста");
    // Large pages keep most memo values off overflow chains: faster to
    // write and to scan.
    execute("PRAGMA page_size=16384");
    // The file is a throw-away copy until it is renamed into place: no journal.
    execute("PRAGMA journal_mode=OFF");
    // SQLite itself does not wait for the disk; finish does that once for the whole file.
    execute("PRAGMA synchronous=OFF");
    execute("PRAGMA locking_mode=EXCLUSIVE");
    // A negative size counts KiB, so this is a cache of 16 MiB.
    execute("PRAGMA cache_size=-16384");
    // One transaction spans all tables and rows until finish, which spares a commit for each
    // insert.
    execute("BEGIN");
}

SqliteCatalogueWriter::~SqliteCatalogueWriter()
{
    sqlite3_finalize(m_insert);
    sqlite3_close(m_db);
}

void SqliteCatalogueWriter::check(int rc, const char *what)
{
    // sqlite3_step reports success as DONE or ROW rather than OK, so all three pass.
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return;
    // Without a handle there is no stored message, and only the general text for the code can be
    // given.
    const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    throw std::runtime_error("ошибка записи " + m_file + " (" + what + "): " + message);
}

void SqliteCatalogueWriter::execute(const std::string &sql)
{
    check(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

void SqliteCatalogueWriter::beginTable(const std::string &name, const std::vector<Column> &columns)
{
    std::string create = "CREATE TABLE " + quotedIdentifier(name) + " (";
    std::string insert = "INSERT INTO " + quotedIdentifier(name) + " VALUES (";
    // Both statements grow together, so parameter order equals column order: columns A and B give
    // VALUES (?, ?). The declaration is inserted unquoted and must already be valid SQL.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            create += ", ";
            insert += ", ";
        }
        create += quotedIdentifier(columns[i].name) + ' ' + columns[i].declaration;
        insert += '?';
    }
    execute(create + ')');
    // The previous table's statement is released before its pointer is reused; finalizing null
    // does nothing.
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
    if (columns.empty())
        return;
    check(sqlite3_prepare_v2(m_db, (insert + ')').c_str(), -1, &m_insert, nullptr), "подготовка вставки");
}

void SqliteCatalogueWriter::bindNull(int column)
{
    // Columns count from 0 here and parameters from 1 in SQLite, so column 0 binds parameter 1.
    check(sqlite3_bind_null(m_insert, column + 1), "значение");
}

void SqliteCatalogueWriter::bindInteger(int column, long long value)
{
    check(sqlite3_bind_int64(m_insert, column + 1, value), "значение");
}

void SqliteCatalogueWriter::bindReal(int column, double value)
{
    check(sqlite3_bind_double(m_insert, column + 1, value), "значение");
}

void SqliteCatalogueWriter::bindText(int column, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller may reuse its
    // buffer at once.
    check(sqlite3_bind_text64(m_insert, column + 1, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "значение");
}

void SqliteCatalogueWriter::bindBlob(int column, const void *data, size_t size)
{
    check(sqlite3_bind_blob64(m_insert, column + 1, data, size, SQLITE_TRANSIENT), "значение");
}

void SqliteCatalogueWriter::insertRow()
{
    if (!m_insert)
        return;
    check(sqlite3_step(m_insert), "вставка строки");
    // The reset readies the statement for the next row but keeps its bindings: a column left
    // unbound would repeat the value of the row before.
    check(sqlite3_reset(m_insert), "вставка строки");
}

void SqliteCatalogueWriter::addIndex(const std::string &table, const std::string &column)
{
    // Index names are shared by the whole database, so one counter runs across all tables: index1,
    // index2 and so on.
    execute("CREATE INDEX " + quotedIdentifier("index" + std::to_string(++m_indexes)) + " ON " + quotedIdentifier(table) + " ("
            + quotedIdentifier(column) + ')');
}

void SqliteCatalogueWriter::finish()
{
    // sqlite3_close refuses to close while a statement is still open, so the insert goes first.
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
    execute("COMMIT");
    check(sqlite3_close(m_db), "закрытие");
    // With the pointer cleared, the destructor does not close the handle a second time.
    m_db = nullptr;
    // Flush the file before it is renamed into place, so that even a power
    // failure cannot leave a cache file with missing pages.
    const int fd = ::open(m_file.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("ошибка записи " + m_file + " на диск");
    }
    ::close(fd);
}
