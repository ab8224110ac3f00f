#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A failed SQLite call: SQLite's own (English) message and its result code.
// Callers that speak to the user turn it into their own words.
class SqliteError : public std::runtime_error
{
public:
    SqliteError(int extendedCode, const std::string &message);

    // The primary result code (SQLITE_CORRUPT, SQLITE_CANTOPEN, ...).
    int code() const { return m_extendedCode & 0xff; }
    int extendedCode() const { return m_extendedCode; }

private:
    int m_extendedCode;
};

class SqliteStatement;

// One SQLite connection, closed with its owner. Every call that fails
// throws SqliteError.
class SqliteDatabase
{
public:
    SqliteDatabase() = default;
    // `flags` are sqlite3_open_v2()'s; a connection that fails to open is closed.
    SqliteDatabase(const std::string &file, int flags);
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase &&other) noexcept;
    SqliteDatabase &operator=(SqliteDatabase &&other) noexcept;
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }
    // Closes the connection; throws while statements of it are not finalized.
    void close();

    // Runs one or more statements that return no rows.
    void exec(const std::string &sql);
    // The first statement of `sql`; what follows it goes to `rest`. An
    // invalid statement when `sql` holds none (blanks, comments).
    SqliteStatement prepare(std::string_view sql, std::string_view *rest = nullptr);
    // Throws the connection's last error unless `rc` is a success
    // (SQLITE_OK, SQLITE_ROW, SQLITE_DONE): for calls made on handle().
    void check(int rc) const;

    int64_t lastInsertRowId() const;
    // The file of the main database as SQLite names it; empty when none.
    std::string fileName() const;

private:
    sqlite3 *m_db = nullptr;
};

// One prepared statement, finalized with its owner. Parameters are bound by
// their index, from 1; columns are read by theirs, from 0.
class SqliteStatement
{
public:
    // Whether SQLite copies bound bytes, or the caller keeps them alive and
    // unchanged until the statement is reset or bound anew.
    enum class Bytes {
        Copied,
        Borrowed
    };

    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_statement != nullptr; }
    sqlite3_stmt *handle() const { return m_statement; }
    // Gives the statement up unfinalized: for one its connection has
    // already finalized.
    void release() { m_statement = nullptr; }

    SqliteStatement &bindNull(int index);
    SqliteStatement &bindInt64(int index, int64_t value);
    SqliteStatement &bindDouble(int index, double value);
    SqliteStatement &bindText(int index, std::string_view text, Bytes bytes = Bytes::Copied);
    SqliteStatement &bindBlob(int index, const void *data, size_t size, Bytes bytes = Bytes::Copied);
    int parameterCount() const;
    void clearBindings();

    // true with a row to read, false at the end.
    bool step();
    // Steps to the end, then resets.
    void run();
    void reset();

    int columnCount() const;
    std::string_view columnName(int column) const;
    int columnType(int column) const; // SQLITE_INTEGER, SQLITE_NULL, ...
    int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    // Valid until the next step, reset or finalization; empty for NULL.
    std::string_view columnText(int column) const;
    std::string_view columnBlob(int column) const;

private:
    friend class SqliteDatabase;
    explicit SqliteStatement(sqlite3_stmt *statement)
        : m_statement(statement)
    {
    }
    void check(int rc) const;

    sqlite3_stmt *m_statement = nullptr;
};
