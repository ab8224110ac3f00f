#include "mdbimport/SqliteCatalogueWriter.h"

#include "sqlite/CatalogueTables.h"
#include "sqlite/JetText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace {

// Rows are handed to the writing thread in runs of this much at most, and
// so many runs wait for it at most: enough to keep both threads busy, little
// memory.
constexpr size_t batchRows = 1024;
constexpr size_t batchBytes = 1 << 20;
constexpr size_t queuedBatches = 4;
// One statement inserts this many rows at once, so that SQLite sets up and
// ends a statement once for them all (within the 999 parameters that any
// SQLite build allows).
constexpr size_t rowsAtOnce = 64;
constexpr size_t parametersAtOnce = 999;
// A held table's rows are numbered in 31 bits, its keys (Jet's integers,
// 32 bits at most, and NULL below them all) biased to 1 and up.
constexpr unsigned heldRowBits = 31;
constexpr uint64_t heldRowMask = (uint64_t(1) << heldRowBits) - 1;
constexpr int64_t heldKeyBias = int64_t(1) << 31 | 1;

} // namespace

std::string quotedIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

SqliteCatalogueWriter::SqliteCatalogueWriter(const std::string &file)
    : SqliteCatalogueWriter(file, Role::Target)
{
}

SqliteCatalogueWriter::SqliteCatalogueWriter(const std::string &file, Role role)
    : m_file(file), m_role(role)
{
    // The file of short rows is this writer's alone: one left by an import
    // that was ended is no part of this one.
    if (m_role == Role::ShortRows)
        std::remove(m_file.c_str());
    // One thread at a time uses the connection (this one, the writing
    // thread, this one again to finish): SQLite need not lock it for every call.
    m_db = checked("открытие", [&] { return SqliteDatabase(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX); });
    // The collation must be known to declare text columns with it.
    checked("регистрация сравнения текста", [this] { m_db.check(JetText::registerOn(m_db.handle())); });
    // Large pages keep most memo values off overflow chains: faster to
    // write and to scan.
    execute("PRAGMA page_size=16384");
    // The file is a throw-away copy until it is renamed into place: no journal.
    execute("PRAGMA journal_mode=OFF");
    execute("PRAGMA synchronous=OFF");
    execute("PRAGMA locking_mode=EXCLUSIVE");
    // The tables of short rows take their index entries in any order: their
    // pages are kept. The target's long rows and the copies come in order
    // and need few.
    execute(m_role == Role::ShortRows ? "PRAGMA cache_size=-16384" : "PRAGMA cache_size=-4096");
    execute("BEGIN");
    // Written within the transaction: no journal is ever made.
    if (m_role == Role::Target)
        execute("PRAGMA application_id=" + std::to_string(importApplicationId));
    m_thread = std::thread(&SqliteCatalogueWriter::writeLoop, this);
}

SqliteCatalogueWriter::~SqliteCatalogueWriter()
{
    {
        // Not finished: the file is thrown away, so what waits is not written.
        const std::lock_guard lock(m_mutex);
        m_queue.clear();
    }
    stopWriting();
    m_insert = SqliteStatement();
    m_insertRun = SqliteStatement();
    m_db = SqliteDatabase();
    if (m_role == Role::ShortRows)
        std::remove(m_file.c_str());
}

template <typename Call>
auto SqliteCatalogueWriter::checked(const char *what, Call call) -> decltype(call())
{
    try {
        return call();
    } catch (const SqliteError &error) {
        throw std::runtime_error(catalogueWriteFailure(m_file, what, error));
    }
}

std::string catalogueWriteFailure(const std::string &file, const char *what, const SqliteError &error)
{
    const std::string folder = file.substr(0, file.find_last_of('/') + 1);
    switch (error.code()) {
    case SQLITE_FULL:
        return "на диске нет места для копии каталога в папке " + folder;
    case SQLITE_IOERR:
        return "не удалось записать копию каталога в папку " + folder + ": диск полон или неисправен";
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return "в папку " + folder + " нельзя записать копию каталога: её нет или нет прав на запись";
    default:
        return "ошибка записи " + file + " (" + what + "): " + error.what();
    }
}

void SqliteCatalogueWriter::execute(const std::string &sql)
{
    checked(sql.c_str(), [&] { m_db.exec(sql); });
}

void SqliteCatalogueWriter::beginTable(const std::string &name, const std::vector<Column> &columns)
{
    endTables();
    postCreate(name, columns);
    m_tables.push_back(name);
    std::string row = "(";
    for (size_t i = 0; i < columns.size(); ++i)
        row += i > 0 ? ", ?" : "?";
    row += ')';
    const std::string insert = "INSERT INTO " + quotedIdentifier(name) + " VALUES ";
    Batch prepare = Batch::statement(Batch::Kind::PrepareInsert, columns.empty() ? std::string() : insert + row);
    if (!columns.empty() && columns.size() <= parametersAtOnce) {
        prepare.runRows = std::min(rowsAtOnce, parametersAtOnce / columns.size());
        prepare.runSql = insert + row;
        for (size_t i = 1; i < prepare.runRows; ++i)
            prepare.runSql += ", " + row;
    }
    post(std::move(prepare));
    m_row.assign(columns.size(), Value{});
    if (m_role == Role::ShortRows) {
        const auto key = std::find_if(columns.begin(), columns.end(), [](const Column &column) { return column.indexed; });
        if (key != columns.end())
            m_heldKey = static_cast<int>(key - columns.begin());
    }
}

void SqliteCatalogueWriter::endTables()
{
    releaseHeld(true);
    postRows();
}

void SqliteCatalogueWriter::releaseHeld(bool inKeyOrder)
{
    if (m_heldKey < 0)
        return;
    const size_t columns = m_row.size();
    const size_t rows = columns == 0 ? 0 : m_held.size() / columns;
    // Each row's place as one number, the key above the row's number: in
    // the index's order (NULL first, then by value), rows of one key as
    // read. The key takes the upper 33 bits, the row the lower 31.
    std::vector<uint64_t> order(rows);
    const size_t key = static_cast<size_t>(m_heldKey);
    for (size_t row = 0; row < rows; ++row) {
        const size_t at = row * columns + key;
        const uint64_t place = m_heldNull[at] ? 0 : static_cast<uint64_t>(static_cast<int64_t>(m_held[at]) + heldKeyBias);
        order[row] = place << heldRowBits | row;
    }
    if (inKeyOrder)
        std::sort(order.begin(), order.end());
    m_heldKey = -1;
    for (const uint64_t place : order) {
        const size_t row = place & heldRowMask;
        for (size_t column = 0; column < columns; ++column) {
            const size_t at = row * columns + column;
            m_rows.values.push_back(m_heldNull[at] ? Value{} : Value{Value::Kind::Integer, m_held[at]});
        }
        if (++m_rows.rows >= batchRows)
            postRows();
    }
    std::vector<int32_t>().swap(m_held);
    std::vector<bool>().swap(m_heldNull);
}

SqliteCatalogueWriter &SqliteCatalogueWriter::shortRows()
{
    if (!m_shortRows)
        m_shortRows.reset(new SqliteCatalogueWriter(m_file + shortRowsFileSuffix, Role::ShortRows));
    return *m_shortRows;
}

void SqliteCatalogueWriter::postCreate(const std::string &name, const std::vector<Column> &columns)
{
    std::string create = "CREATE TABLE " + quotedIdentifier(name) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            create += ", ";
        create += quotedIdentifier(columns[i].name) + ' ' + columns[i].declaration;
    }
    m_schema.push_back(create + ')');
    post(Batch::statement(Batch::Kind::Execute, m_schema.back()));
    // An index made before the rows grows with them on the writing thread,
    // while the reading goes on; made after, it would be a sort of the
    // whole table (the Book table's memo values read once more) that
    // nothing else runs beside.
    // (The names of the two files' indexes differ: they end up in one.)
    const std::string indexName = m_role == Role::ShortRows ? "shortindex" : "index";
    for (const Column &column : columns) {
        if (!column.indexed)
            continue;
        m_schema.push_back("CREATE INDEX " + quotedIdentifier(indexName + std::to_string(++m_indexes)) + " ON " + quotedIdentifier(name) + " ("
                           + quotedIdentifier(column.name) + ')');
        post(Batch::statement(Batch::Kind::Execute, m_schema.back()));
    }
}

void SqliteCatalogueWriter::setValue(int column, Value value, const void *bytes)
{
    // A table held for its order takes Jet's integers only: with any other
    // value, or more rows than are numbered, its rows go on as read.
    if (m_heldKey >= 0
        && ((value.kind != Value::Kind::Integer && value.kind != Value::Kind::Null)
            || value.integer != static_cast<int32_t>(value.integer) || m_held.size() / m_row.size() >= heldRowMask)) {
        releaseHeld(false);
        postRows();
    }
    if (bytes) {
        value.offset = m_rows.bytes.size();
        m_rows.bytes.append(static_cast<const char *>(bytes), value.size);
    }
    m_row.at(static_cast<size_t>(column)) = value;
}

void SqliteCatalogueWriter::bindNull(int column)
{
    setValue(column, {});
}

void SqliteCatalogueWriter::bindInteger(int column, long long value)
{
    setValue(column, {Value::Kind::Integer, value});
}

void SqliteCatalogueWriter::bindReal(int column, double value)
{
    setValue(column, {Value::Kind::Real, 0, value});
}

void SqliteCatalogueWriter::bindText(int column, std::string_view text)
{
    setValue(column, {Value::Kind::Text, 0, 0, 0, text.size()}, text.data());
}

void SqliteCatalogueWriter::bindBlob(int column, const void *data, size_t size)
{
    // No data at all is NULL, as SQLite binds a null pointer.
    if (!data)
        setValue(column, {});
    else
        setValue(column, {Value::Kind::Blob, 0, 0, 0, size}, data);
}

void SqliteCatalogueWriter::insertRow()
{
    if (m_heldKey >= 0) {
        for (const Value &value : m_row) {
            m_held.push_back(static_cast<int32_t>(value.integer));
            m_heldNull.push_back(value.kind == Value::Kind::Null);
        }
        m_row.assign(m_row.size(), Value{});
        return;
    }
    m_rows.values.insert(m_rows.values.end(), m_row.begin(), m_row.end());
    m_row.assign(m_row.size(), Value{});
    if (++m_rows.rows >= batchRows || m_rows.bytes.size() >= batchBytes)
        postRows();
}

void SqliteCatalogueWriter::postRows()
{
    if (m_rows.rows == 0)
        return;
    post(std::exchange(m_rows, Batch{}));
}

void SqliteCatalogueWriter::post(Batch batch)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.size() < queuedBatches || m_failure; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_queue.push_back(std::move(batch));
    m_changed.notify_all();
}

void SqliteCatalogueWriter::stopWriting()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SqliteCatalogueWriter::writeLoop()
{
    for (;;) {
        Batch batch;
        bool failed = false;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
            if (m_queue.empty())
                return;
            batch = std::move(m_queue.front());
            m_queue.pop_front();
            failed = m_failure != nullptr;
        }
        m_changed.notify_all();
        if (failed)
            continue; // what comes after a failure is not written
        try {
            write(batch);
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
        }
        m_changed.notify_all();
    }
}

void SqliteCatalogueWriter::write(const Batch &batch)
{
    switch (batch.kind) {
    case Batch::Kind::Execute:
        execute(batch.sql);
        return;
    case Batch::Kind::PrepareInsert:
        m_insert = SqliteStatement();
        m_insertRun = SqliteStatement();
        m_runRows = batch.runRows;
        if (!batch.sql.empty()) {
            checked("подготовка вставки", [&] {
                m_insert = m_db.prepare(batch.sql);
                m_insertRun = m_db.prepare(batch.runSql);
            });
        }
        return;
    case Batch::Kind::Rows:
        break;
    }
    if (!m_insert.isValid())
        return;
    size_t row = 0;
    // (A table of more columns than the parameters of a run goes row by row.)
    for (; m_runRows > 0 && row + m_runRows <= batch.rows; row += m_runRows) {
        bindRows(m_insertRun, batch, row, m_runRows);
        checked("вставка строк", [this] { m_insertRun.run(); });
    }
    for (; row < batch.rows; ++row) {
        bindRows(m_insert, batch, row, 1);
        checked("вставка строки", [this] { m_insert.run(); });
    }
}

void SqliteCatalogueWriter::bindRows(SqliteStatement &statement, const Batch &batch, size_t first, size_t count)
{
    using Bytes = SqliteStatement::Bytes;
    const size_t columns = batch.values.size() / batch.rows;
    for (size_t i = 0; i < count * columns; ++i) {
        const Value &value = batch.values[first * columns + i];
        const int index = static_cast<int>(i) + 1;
        const char *bytes = batch.bytes.data() + value.offset;
        // The batch outlives the step, so SQLite need not copy its bytes.
        checked("значение", [&] {
            switch (value.kind) {
            case Value::Kind::Null:
                statement.bindNull(index);
                break;
            case Value::Kind::Integer:
                statement.bindInt64(index, value.integer);
                break;
            case Value::Kind::Real:
                statement.bindDouble(index, value.real);
                break;
            case Value::Kind::Text:
                statement.bindText(index, std::string_view(bytes, value.size), Bytes::Borrowed);
                break;
            case Value::Kind::Blob:
                statement.bindBlob(index, bytes, value.size, Bytes::Borrowed);
                break;
            }
        });
    }
}

void SqliteCatalogueWriter::finish()
{
    endTables();
    stopWriting();
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_insert = SqliteStatement();
    m_insertRun = SqliteStatement();
    execute("COMMIT");
    if (m_role == Role::ShortRows) {
        // Copied into the target and removed: it need not reach the disk.
        checked("закрытие", [this] { m_db.close(); });
        return;
    }
    // Flush the file before it is renamed into place, so that even a power
    // failure cannot leave a cache file with missing pages. What is written
    // so far goes to the disk while the tables of short rows are copied in.
    const int fd = ::open(m_file.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("ошибка записи " + m_file + " на диск");
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    try {
        copyShortRowTables();
        writeRecord();
        checked("закрытие", [this] { m_db.close(); });
    } catch (...) {
        ::close(fd);
        throw;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced)
        throw std::runtime_error("ошибка записи " + m_file + " на диск");
}

void SqliteCatalogueWriter::copyShortRowTables()
{
    if (!m_shortRows)
        return;
    m_shortRows->finish();
    // A database is attached only outside a transaction.
    checked("подключение таблиц коротких строк", [this] { m_db.prepare("ATTACH ? AS shortrows").bindText(1, m_shortRows->m_file).run(); });
    execute("BEGIN");
    // The same tables and indexes, empty: SQLite copies the rows and the
    // index entries over as they lie, in order, each an append.
    for (const std::string &statement : m_shortRows->m_schema)
        execute(statement);
    for (const std::string &table : m_shortRows->m_tables)
        execute("INSERT INTO main." + quotedIdentifier(table) + " SELECT * FROM shortrows." + quotedIdentifier(table));
    execute("COMMIT");
    execute("DETACH shortrows");
    m_shortRowTables = m_shortRows->m_tables;
    m_shortRows.reset();
}

void SqliteCatalogueWriter::writeRecord()
{
    const std::string record = quotedIdentifier(importRecordTable);
    execute("BEGIN");
    execute("CREATE TABLE " + record + " (name TEXT, sql TEXT, rows INTEGER)");
    execute("INSERT INTO " + record + " (name, sql) SELECT name, sql FROM sqlite_master WHERE name <> '" + importRecordTable + "'");
    std::vector<std::string> tables = m_tables;
    tables.insert(tables.end(), m_shortRowTables.begin(), m_shortRowTables.end());
    for (const std::string &table : tables) {
        checked("запись числа строк", [&] {
            m_db.prepare("UPDATE " + record + " SET rows = (SELECT count(*) FROM " + quotedIdentifier(table) + ") WHERE name = ?").bindText(1, table).run();
        });
    }
    execute("COMMIT");
}
