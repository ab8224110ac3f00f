#pragma once

#include <glib.h>

#include <mdbtools.h>

#include "mdbimport/LongValuePages.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SqliteCatalogueWriter;

// Reads a Jet (Access) file with libmdb and writes every user table into the
// SQLite writer: every column with its stored name and a type that keeps its
// values, NULL apart from the empty text, memo values whole, rows in the
// file's order (the tables without memo or OLE columns read on a thread of
// their own into the writer's shortRows()). A table that cannot be read
// whole (a damaged or truncated file) is an error, never a silently shorter
// table, and so is a missing one of the tables the program queries
// (catalogueTables). Throws std::runtime_error with a clear message.
class MdbImport
{
public:
    explicit MdbImport(const std::string &file);
    ~MdbImport();
    MdbImport(const MdbImport &) = delete;
    MdbImport &operator=(const MdbImport &) = delete;

    // Told the table being read, its rows read so far and its row count: at
    // its start, every few thousand rows and at its end; the tables read on
    // the second thread at their start and end only (from that thread).
    using Progress = std::function<void(const std::string &table, unsigned rows, unsigned total)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    void writeTo(SqliteCatalogueWriter &writer);

private:
    std::vector<MdbCatalogEntry *> userTables() const;
    // Imports the table if it has a memo or OLE column or, without longValues, if it has none.
    void importTable(MdbCatalogEntry *entry, SqliteCatalogueWriter &writer, bool longValues);
    void appendMemo(const unsigned char *value, size_t size, const std::string &tableName);

    std::string m_file;
    MdbHandle *m_mdb = nullptr;
    GPtrArray *m_catalogue = nullptr;
    size_t m_fileSize = 0;
    std::optional<LongValuePages> m_longValues;
    Progress m_progress;
    std::string m_text;                // the text value being converted
    std::vector<unsigned char> m_memo; // the pieces of a long memo value
};
