#pragma once

#include "sqlite/SqliteDatabase.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Writes the imported catalogue into a new SQLite file: one table per Jet
// table, columns declared as given, rows inserted in the order they come,
// all in one transaction. Throws std::runtime_error on any failure.
//
// The writing runs on a thread of its own, so that SQLite stores one run of
// rows (and builds a table's indexes) while the caller reads the next from
// libmdb: the calls only collect the rows and hand them over in the order
// made. A failure of the writing is thrown by the next call that hands work
// over, or by finish().
//
// A second writer, shortRows(), writes a second file on a thread of its
// own, and finish() copies its tables into this one: tables read on another
// thread at the same time (the link tables) are stored beside the others
// instead of after them. A large catalogue does not keep the link tables'
// rows in the order of their index, so that placing each in the index
// costs more than reading it: the second writer holds a table of integers
// with an index whole and hands its rows over in the order of the index
// (rows of one key in the order read), which appends each entry.
class SqliteCatalogueWriter
{
public:
    struct Column
    {
        std::string name;
        std::string declaration; // type and collation, e.g. "VARCHAR(24) COLLATE JET"
        bool indexed = false;
    };

    explicit SqliteCatalogueWriter(const std::string &file);
    ~SqliteCatalogueWriter();
    SqliteCatalogueWriter(const SqliteCatalogueWriter &) = delete;
    SqliteCatalogueWriter &operator=(const SqliteCatalogueWriter &) = delete;

    // Creates the table, with an index on each indexed column, and makes it
    // the target of the following rows.
    void beginTable(const std::string &name, const std::vector<Column> &columns);

    // The writer of the second file, made at the first call; its tables
    // become this file's at finish(). Its calls may come from another
    // thread than this one's, but not once finish() is called.
    SqliteCatalogueWriter &shortRows();
    // The values of the row being made; each column is set once a row.
    void bindNull(int column);
    void bindInteger(int column, long long value);
    void bindReal(int column, double value);
    void bindText(int column, std::string_view text);
    void bindBlob(int column, const void *data, size_t size);
    void insertRow();
    // No more tables follow: hands over the rows held. finish() does too.
    void endTables();

    // Writes what is still handed over, commits and closes the file; until
    // then nothing of it counts.
    void finish();

private:
    enum class Role : unsigned char {
        Target,
        ShortRows
    };
    SqliteCatalogueWriter(const std::string &file, Role role);

    struct Value
    {
        enum class Kind : unsigned char {
            Null,
            Integer,
            Real,
            Text,
            Blob
        };
        Kind kind = Kind::Null;
        long long integer = 0;
        double real = 0;
        size_t offset = 0; // Text, Blob: where the bytes are in the batch
        size_t size = 0;
    };
    // One piece of work for the writing thread: a statement, the insert of
    // the rows that follow, or a run of rows.
    struct Batch
    {
        enum class Kind : unsigned char {
            Execute,
            PrepareInsert,
            Rows
        };
        Kind kind = Kind::Rows;
        std::string sql;
        std::string runSql; // PrepareInsert: the insert of a run of rows at once
        size_t runRows = 0;
        std::vector<Value> values; // Rows: column by column, row after row
        std::string bytes;         // Rows: the texts and blobs
        size_t rows = 0;

        static Batch statement(Kind kind, std::string sql)
        {
            Batch batch;
            batch.kind = kind;
            batch.sql = std::move(sql);
            return batch;
        }
    };

    void execute(const std::string &sql);
    void postCreate(const std::string &name, const std::vector<Column> &columns);
    void copyShortRowTables();
    // The record of what was written (importRecordTable), the last thing written.
    void writeRecord();
    // Runs `call`, an SQLite call on this file, telling its failure as
    // the import tells it: which file, what was being done, SQLite's words.
    template <typename Call>
    auto checked(const char *what, Call call) -> decltype(call());
    void setValue(int column, Value value, const void *bytes = nullptr);
    void post(Batch batch);
    void postRows();
    void stopWriting();
    void writeLoop();
    void write(const Batch &batch);
    void bindRows(SqliteStatement &statement, const Batch &batch, size_t first, size_t count);
    // Hands the rows held over, in the order of the held key or as read.
    void releaseHeld(bool inKeyOrder);

    std::string m_file;
    Role m_role;
    SqliteDatabase m_db;
    std::unique_ptr<SqliteCatalogueWriter> m_shortRows;
    std::vector<std::string> m_tables;
    std::vector<std::string> m_shortRowTables; // copied in from the second file
    std::vector<std::string> m_schema;         // what made the tables and indexes
    // The writing thread's: the insert of one row and of a run of rows.
    SqliteStatement m_insert;
    SqliteStatement m_insertRun;
    size_t m_runRows = 0;
    int m_indexes = 0;

    std::vector<Value> m_row; // the row being made
    // The table being held: its indexed column (-1: none is held), and its
    // rows so far, column by column, row after row (a NULL flagged).
    int m_heldKey = -1;
    std::vector<int32_t> m_held;
    std::vector<bool> m_heldNull;
    Batch m_rows; // the rows made since the last hand-over

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    bool m_closing = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// The identifier quoted for SQL: in double quotes, inner quotes doubled.
std::string quotedIdentifier(std::string_view name);

// A failed write of `file` in the user's words: a full disk, a folder that
// cannot be written, a disk that fails; SQLite's own words for anything else.
std::string catalogueWriteFailure(const std::string &file, const char *what, const SqliteError &error);
