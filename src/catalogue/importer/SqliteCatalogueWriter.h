#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

// Writes the imported catalogue into a new SQLite file: one table per Jet
// table, columns declared as given, rows inserted in the order they come,
// all in one transaction. Throws std::runtime_error on any failure.
class SqliteCatalogueWriter
{
public:
    struct Column
    {
        std::string name;
        std::string declaration; // type and collation, e.g. "VARCHAR(24) COLLATE JET"
    };

    explicit SqliteCatalogueWriter(const std::string &file);
    ~SqliteCatalogueWriter();
    SqliteCatalogueWriter(const SqliteCatalogueWriter &) = delete;
    SqliteCatalogueWriter &operator=(const SqliteCatalogueWriter &) = delete;

    // Creates the table and makes it the target of the following rows.
    void beginTable(const std::string &name, const std::vector<Column> &columns);
    void bindNull(int column);
    void bindInteger(int column, long long value);
    void bindReal(int column, double value);
    void bindText(int column, std::string_view text);
    void bindBlob(int column, const void *data, size_t size);
    void insertRow();
    void addIndex(const std::string &table, const std::string &column);

    // Commits and closes the file; until then nothing of it counts.
    void finish();

private:
    void execute(const std::string &sql);
    void check(int rc, const char *what);

    std::string m_file;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    int m_indexes = 0;
};

// The identifier quoted for SQL: in double quotes, inner quotes doubled.
std::string quotedIdentifier(std::string_view name);
