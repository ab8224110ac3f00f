/*
 * Wraps an SQLite connection and its prepared statements in move-only style owners that turn
 * failing result codes into SqliteError. SqliteDatabase opens the file and hands out statements
 * through prepare(); a statement is bound, stepped, read by column and reset for another round.
 * Both classes pass result codes through a check() that throws, with the message taken from the
 * connection while it still describes the failed call. A moved-from object holds a null handle,
 * which its destructor accepts.
 */
#include "sqlite/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace {

bool succeeded(int rc)
{
    // SQLITE_ROW and SQLITE_DONE are nonzero but are how sqlite3_step() reports success.
    return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Without a connection only the code's general text is available. With one, its extended code and
// message are those of the latest failed call, so this must run before another call on the same
// connection.
SqliteError errorOf(sqlite3 *db, int rc)
{
    if (!db)
        return SqliteError(rc, sqlite3_errstr(rc));
    return SqliteError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

} // namespace

SqliteError::SqliteError(int extendedCode, const std::string &message)
    : std::runtime_error(message), m_extendedCode(extendedCode)
{
}

SqliteDatabase::SqliteDatabase(const std::string &file, int flags)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The handle, if any, holds the message; without one (no memory) the code tells.
        const SqliteError error = errorOf(db, rc);
        // The destructor does not run when a constructor throws, so the handle is closed here. The
        // error is built first, since its message is read from that handle.
        sqlite3_close(db);
        throw error;
    }
    m_db = db;
}

SqliteDatabase::~SqliteDatabase()
{
    // A statement still alive keeps the connection until it is finalized.
    sqlite3_close_v2(m_db);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
{
}

SqliteDatabase &SqliteDatabase::operator=(SqliteDatabase &&other) noexcept
{
    if (this != &other) {
        sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

// Unlike the destructor, this reports failure: sqlite3_close() refuses with SQLITE_BUSY while a
// statement is still alive, check() throws, and m_db stays set so that the connection remains
// usable. A second call after success does nothing.
void SqliteDatabase::close()
{
    if (!m_db)
        return;
    check(sqlite3_close(m_db));
    m_db = nullptr;
}

void SqliteDatabase::exec(const std::string &sql)
{
    check(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr));
}

// Compiles the first statement of sql and points rest at what follows it: "SELECT 1; SELECT 2"
// leaves " SELECT 2". The length is passed along, so the view needs no terminating zero. Text with
// only blanks or comments succeeds but gives a statement with a null handle.
SqliteStatement SqliteDatabase::prepare(std::string_view sql, std::string_view *rest)
{
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    check(sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, &tail));
    if (rest)
        *rest = tail ? sql.substr(static_cast<size_t>(tail - sql.data())) : std::string_view();
    return SqliteStatement(statement);
}

void SqliteDatabase::check(int rc) const
{
    if (!succeeded(rc))
        throw errorOf(m_db, rc);
}

int64_t SqliteDatabase::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

std::string SqliteDatabase::fileName() const
{
    const char *name = m_db ? sqlite3_db_filename(m_db, "main") : nullptr;
    return name ? std::string(name) : std::string();
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

SqliteStatement &SqliteStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_statement, index));
    return *this;
}

SqliteStatement &SqliteStatement::bindInt64(int index, int64_t value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

SqliteStatement &SqliteStatement::bindDouble(int index, double value)
{
    check(sqlite3_bind_double(m_statement, index, value));
    return *this;
}

// Parameters count from 1. With Bytes::Copied SQLite takes its own copy at once; otherwise the
// caller's bytes must stay in place and unchanged until the parameter is bound anew or the
// statement is finalized.
SqliteStatement &SqliteStatement::bindText(int index, std::string_view text, Bytes bytes)
{
    // Empty text, not NULL, even from a view without data.
    check(sqlite3_bind_text64(m_statement, index, text.data() ? text.data() : "", text.size(),
                              bytes == Bytes::Copied ? SQLITE_TRANSIENT : SQLITE_STATIC, SQLITE_UTF8));
    return *this;
}

// The same lifetime rule holds as for bindText(), but a null data pointer binds NULL here,
// whatever the size.
SqliteStatement &SqliteStatement::bindBlob(int index, const void *data, size_t size, Bytes bytes)
{
    check(sqlite3_bind_blob64(m_statement, index, data, size, bytes == Bytes::Copied ? SQLITE_TRANSIENT : SQLITE_STATIC));
    return *this;
}

int SqliteStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_statement);
}

void SqliteStatement::clearBindings()
{
    sqlite3_clear_bindings(m_statement);
}

// Returns true while there is a row to read and false at the end; a failure throws.
bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    check(rc);
    return rc == SQLITE_ROW;
}

// Steps to the end, dropping any rows, and resets so that the statement can run again. If a step
// throws, the reset is not reached.
void SqliteStatement::run()
{
    while (step()) {
    }
    reset();
}

// Bindings survive a reset; clearBindings() is what sets them to NULL.
void SqliteStatement::reset()
{
    // The step's error, if any, was thrown by step().
    sqlite3_reset(m_statement);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

std::string_view SqliteStatement::columnName(int column) const
{
    const char *name = sqlite3_column_name(m_statement, column);
    return name ? std::string_view(name) : std::string_view();
}

int SqliteStatement::columnType(int column) const
{
    return sqlite3_column_type(m_statement, column);
}

int64_t SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::columnDouble(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

// The text must be fetched before its size, because sqlite3_column_text() may convert the value
// and the byte count is that of the converted form. The view points into the statement's memory
// and ends with the next step, reset or finalize. NULL and empty text both give an empty view;
// columnType(), asked first, tells them apart.
std::string_view SqliteStatement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, column))) : std::string_view();
}

std::string_view SqliteStatement::columnBlob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return data ? std::string_view(data, static_cast<size_t>(sqlite3_column_bytes(m_statement, column))) : std::string_view();
}

// A null handle, as after preparing blank text, has no connection to ask, so the error then
// carries only rc and its general text.
void SqliteStatement::check(int rc) const
{
    if (!succeeded(rc))
        throw errorOf(m_statement ? sqlite3_db_handle(m_statement) : nullptr, rc);
}
