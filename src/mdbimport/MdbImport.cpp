#include "mdbimport/MdbImport.h"

#include "mdbimport/Jet4Text.h"
#include "mdbimport/LongValuePages.h"
#include "mdbimport/SqliteCatalogueWriter.h"

#include "sqlite/CatalogueTables.h"
#include "sqlite/JetText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <strings.h>
#include <thread>
#include <sys/stat.h>
#include <vector>

namespace {

// Jet keeps the flags of a long value (memo, OLE) in the top bits of its length.
constexpr guint32 longValueInline = 0x80000000u;
constexpr guint32 longValueOnePage = 0x40000000u;
constexpr int rowOffsetMask = 0x1fff;
constexpr size_t oleChunkBuffer = 65536; // more than a page: the largest chunk libmdb copies
constexpr unsigned progressRows = 5000;  // a tenth of a second's work or less

std::string declarationOf(const MdbColumn *column, bool jet4)
{
    const std::string collated = std::string(" COLLATE ") + JetText::collationName;
    switch (column->col_type) {
    case MDB_BOOL:
        return "BOOLEAN";
    case MDB_BYTE:
        return "TINYINT";
    case MDB_INT:
        return "SMALLINT";
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return "INTEGER";
    case MDB_MONEY:
        return "CURRENCY";
    case MDB_FLOAT:
        return "FLOAT";
    case MDB_DOUBLE:
        return "DOUBLE";
    case MDB_DATETIME:
        return "DATETIME";
    case MDB_NUMERIC:
        return "DECIMAL(" + std::to_string(column->col_prec) + ',' + std::to_string(column->col_scale) + ')';
    case MDB_TEXT:
        // Jet 4 stores two bytes a character.
        return "VARCHAR(" + std::to_string(jet4 ? column->col_size / 2 : column->col_size) + ')' + collated;
    case MDB_MEMO:
        return "TEXT" + collated;
    case MDB_REPID:
        return "GUID";
    default: // binary, OLE object
        return "BLOB";
    }
}

long long littleEndian64(const unsigned char *bytes)
{
    unsigned long long value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return static_cast<long long>(value);
}

// Jet's date: days since 1899-12-30, the fraction the time of day (for days
// before that date the fraction still counts forward from midnight).
std::string dateText(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    long long day = static_cast<long long>(std::trunc(days));
    long long seconds = std::llround(std::fabs(days - static_cast<double>(day)) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        day += days < 0 ? -1 : 1;
    }
    // Civil date from a day count (days since 1970-01-01).
    long long z = day - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// U+FFFD in UTF-8: what appendJet4Text makes of an unpaired surrogate.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

std::runtime_error damaged(const std::string &what)
{
    return std::runtime_error(what + ": файл повреждён");
}

// SQLite tells names apart without regard to ASCII letter case.
std::string nameKey(const char *name)
{
    std::string key = name;
    for (char &c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// Which of the tables the program queries this one is, or -1.
int catalogueTableIndex(const char *name)
{
    for (size_t i = 0; i < catalogueTables.size(); ++i) {
        if (strcasecmp(name, catalogueTables[i]) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Jet allows no control characters in names: one there is damage, and so
// is a table whose columns SQLite cannot tell apart.
void checkColumnNames(const MdbTableDef *table, unsigned columnCount, const std::string &tableName)
{
    const auto nameOf = [table](unsigned i) { return static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i))->name; };
    for (unsigned i = 0; i < columnCount; ++i) {
        for (const char *c = nameOf(i); *c; ++c) {
            if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
                throw damaged("недопустимое имя столбца \"" + std::string(nameOf(i)) + "\" в таблице " + tableName);
        }
    }
    std::set<std::string> seen;
    for (unsigned i = 0; i < columnCount; ++i) {
        if (!*nameOf(i))
            throw damaged("столбец без имени в таблице " + tableName);
        if (!seen.insert(nameKey(nameOf(i))).second)
            throw damaged(std::string("два столбца ") + nameOf(i) + " в таблице " + tableName);
    }
}

// Whether the program looks rows of the table up by this column (catalogueIndexes).
bool isIndexed(const std::string &table, const char *column)
{
    for (const CatalogueIndex &index : catalogueIndexes) {
        if (strcasecmp(index.table, table.c_str()) == 0 && strcasecmp(index.column, column) == 0)
            return true;
    }
    return false;
}

bool hasLongValues(const MdbTableDef *table)
{
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const int type = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i))->col_type;
        if (type == MDB_MEMO || type == MDB_OLE)
            return true;
    }
    return false;
}

struct GFree
{
    void operator()(char *p) const { g_free(p); }
};

} // namespace

MdbImport::MdbImport(const std::string &file)
    : m_file(file)
{
    struct stat info
    {};
    if (::stat(file.c_str(), &info) != 0)
        throw std::runtime_error("файл не найден");
    // libmdb would block on a named pipe for ever.
    if (!S_ISREG(info.st_mode))
        throw std::runtime_error("это не обычный файл");
    m_fileSize = static_cast<size_t>(info.st_size);
    m_mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    if (!m_mdb)
        throw std::runtime_error("файл не является базой данных Access (Jet)");
    m_longValues.emplace(m_mdb);
    m_catalogue = mdb_read_catalog(m_mdb, MDB_TABLE);
    if (!m_catalogue) {
        // No destructor runs for a constructor that throws.
        mdb_close(m_mdb);
        m_mdb = nullptr;
        throw std::runtime_error("не читается список таблиц: файл повреждён или обрезан");
    }
}

MdbImport::~MdbImport()
{
    if (m_mdb)
        mdb_close(m_mdb);
}

std::vector<MdbCatalogEntry *> MdbImport::userTables() const
{
    std::vector<MdbCatalogEntry *> tables;
    std::array<bool, catalogueTables.size()> present{};
    std::set<std::string> names;
    for (guint i = 0; i < m_mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        // A damaged entry can carry a system table's flags: the program's
        // own tables are read whatever their flags say.
        const int wanted = catalogueTableIndex(entry->object_name);
        if (wanted < 0 && mdb_is_system_table(entry))
            continue;
        if (!names.insert(nameKey(entry->object_name)).second)
            throw damaged(std::string("таблица ") + entry->object_name + " записана в списке таблиц дважды");
        if (wanted >= 0)
            present[static_cast<size_t>(wanted)] = true;
        tables.push_back(entry);
    }
    for (size_t i = 0; i < catalogueTables.size(); ++i) {
        if (!present[i])
            throw std::runtime_error(std::string("в базе данных нет таблицы ") + catalogueTables[i]
                                     + ": это не каталог, или список его таблиц повреждён");
    }
    return tables;
}

void MdbImport::writeTo(SqliteCatalogueWriter &writer)
{
    const std::vector<MdbCatalogEntry *> tables = userTables();
    // The tables without memo or OLE columns (the link and name tables) are
    // read through a second opening of the file on a thread of their own and
    // written by the writer's second one, while this thread reads the rest:
    // storing a large catalogue's link tables costs about as much as reading
    // the Book table does.
    MdbImport shortRows(m_file);
    // Its tables are told at their start and end only, so that the progress
    // shown follows one table, not two in turns.
    if (m_progress) {
        shortRows.m_progress = [progress = m_progress](const std::string &table, unsigned rows, unsigned total) {
            if (rows == 0 || rows == total)
                progress(table, rows, total);
        };
    }
    SqliteCatalogueWriter &shortRowWriter = writer.shortRows();
    std::exception_ptr shortRowsFailure;
    std::thread shortRowsReader([&] {
        try {
            for (MdbCatalogEntry *entry : shortRows.userTables())
                shortRows.importTable(entry, shortRowWriter, false);
            shortRowWriter.endTables();
        } catch (...) {
            shortRowsFailure = std::current_exception();
        }
    });
    try {
        for (MdbCatalogEntry *entry : tables)
            importTable(entry, writer, true);
    } catch (...) {
        shortRowsReader.join();
        throw;
    }
    shortRowsReader.join();
    if (shortRowsFailure)
        std::rethrow_exception(shortRowsFailure);
}

// A Jet 4 memo (long text) value: kept in the row, on one page of long values, or in a
// chain of such pages. Anything that does not add up is damage.
void MdbImport::appendMemo(const unsigned char *value, size_t size, const std::string &tableName)
{
    if (size < MDB_MEMO_OVERHEAD)
        throw damaged("длинный текст в таблице " + tableName + " короче своего заголовка");
    const guint32 header = static_cast<guint32>(mdb_get_int32(const_cast<unsigned char *>(value), 0));
    const auto part = [&](guint32 pageRow, const unsigned char *&data, size_t &length) {
        if (!m_longValues->row(pageRow, data, length))
            throw damaged("страница длинного текста в таблице " + tableName + " не читается");
    };
    if (header & longValueInline) {
        appendJet4Text(m_text, value + MDB_MEMO_OVERHEAD, size - MDB_MEMO_OVERHEAD);
        return;
    }
    const guint32 first = static_cast<guint32>(mdb_get_int32(const_cast<unsigned char *>(value), 4));
    const unsigned char *data = nullptr;
    size_t length = 0;
    if (header & longValueOnePage) {
        part(first, data, length);
        appendJet4Text(m_text, data, length);
        return;
    }
    if (header & 0xff000000u)
        throw damaged("неизвестный вид длинного текста в таблице " + tableName);
    // A chain: each piece starts with the address of the next one.
    const size_t total = header;
    m_memo.clear();
    size_t pieces = 0;
    for (guint32 pageRow = first; pageRow != 0;) {
        part(pageRow, data, length);
        if (length < 4 || m_memo.size() + (length - 4) > total || ++pieces > m_fileSize / 4096 + 1)
            throw damaged("цепочка страниц длинного текста в таблице " + tableName + " нарушена");
        pageRow = static_cast<guint32>(mdb_get_int32(const_cast<unsigned char *>(data), 0));
        m_memo.insert(m_memo.end(), data + 4, data + length);
    }
    if (m_memo.size() != total)
        throw damaged("длинный текст в таблице " + tableName + " короче записанной длины");
    appendJet4Text(m_text, m_memo.data(), m_memo.size());
}

void MdbImport::importTable(MdbCatalogEntry *entry, SqliteCatalogueWriter &writer, bool longValues)
{
    const std::string tableName = entry->object_name;
    MdbTableDef *table = mdb_read_table(entry);
    if (!table)
        throw damaged("таблица " + tableName + " не читается");
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef *)> owner(table, mdb_free_tabledef);
    if (!mdb_read_columns(table) || table->num_cols > table->columns->len)
        throw damaged("столбцы таблицы " + tableName + " не читаются");
    checkColumnNames(table, table->num_cols, tableName);
    if (table->num_cols == 0)
        throw damaged("у таблицы " + tableName + " нет ни одного читаемого столбца");
    if (hasLongValues(table) != longValues)
        return;

    const bool jet4 = !IS_JET3(m_mdb);
    const unsigned columnCount = table->num_cols;
    std::vector<SqliteCatalogueWriter::Column> columns;
    std::vector<std::unique_ptr<char[]>> oleBuffers(columnCount);
    for (unsigned i = 0; i < columnCount; ++i) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        columns.push_back({column->name, declarationOf(column, jet4), isIndexed(tableName, column->name)});
        if (column->col_type == MDB_OLE) {
            // libmdb reads OLE values only through a bound buffer.
            oleBuffers[i] = std::make_unique<char[]>(oleChunkBuffer);
            mdb_bind_column(table, static_cast<int>(i + 1), oleBuffers[i].get(), nullptr);
        }
    }
    writer.beginTable(tableName, columns);

    std::vector<MdbField> fields(columnCount);
    const int pageSize = static_cast<int>(m_mdb->fmt->pg_size);
    unsigned rows = 0;
    const auto report = [&] {
        if (m_progress)
            m_progress(tableName, rows, table->num_rows);
    };
    report();
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        // The bound-column API cannot tell NULL from the empty text: crack
        // the row just read once more for its null flags.
        int start = 0;
        size_t length = 0;
        if (mdb_find_row(m_mdb, static_cast<int>(table->cur_row) - 1, &start, &length) != 0
            || mdb_crack_row(table, start & rowOffsetMask, length, fields.data()) < 0)
            throw damaged("строка таблицы " + tableName + " не читается");
        for (unsigned i = 0; i < columnCount; ++i) {
            const MdbField &field = fields[i];
            auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
            const int type = column->col_type;
            const int at = field.start;
            const int size = field.siz;
            if (type == MDB_BOOL) {
                // A boolean lives in the null mask: a set bit is true.
                writer.bindInteger(static_cast<int>(i), field.is_null ? 0 : 1);
                continue;
            }
            if (field.is_null) {
                writer.bindNull(static_cast<int>(i));
                continue;
            }
            if (at < 0 || size < 0 || at + size > pageSize)
                throw damaged("значение в таблице " + tableName + " лежит за концом страницы");
            unsigned char *page = m_mdb->pg_buf;
            switch (type) {
            case MDB_BYTE:
                writer.bindInteger(static_cast<int>(i), mdb_get_byte(page, at));
                break;
            case MDB_INT:
                writer.bindInteger(static_cast<int>(i), static_cast<short>(mdb_get_int16(page, at)));
                break;
            case MDB_LONGINT:
            case MDB_COMPLEX:
                writer.bindInteger(static_cast<int>(i), static_cast<gint32>(mdb_get_int32(page, at)));
                break;
            case MDB_FLOAT:
                writer.bindReal(static_cast<int>(i), mdb_get_single(page, at));
                break;
            case MDB_DOUBLE:
                writer.bindReal(static_cast<int>(i), mdb_get_double(page, at));
                break;
            case MDB_MONEY:
                writer.bindReal(static_cast<int>(i), static_cast<double>(littleEndian64(page + at)) / 10000.0);
                break;
            case MDB_DATETIME: {
                const std::string text = dateText(mdb_get_double(page, at));
                if (text.empty())
                    writer.bindNull(static_cast<int>(i));
                else
                    writer.bindText(static_cast<int>(i), text);
                break;
            }
            case MDB_NUMERIC: {
                std::unique_ptr<char, GFree> text(mdb_numeric_to_string(m_mdb, at, column->col_scale, column->col_prec));
                writer.bindText(static_cast<int>(i), text.get());
                break;
            }
            case MDB_TEXT:
            case MDB_MEMO:
                if (jet4) {
                    m_text.clear();
                    if (type == MDB_TEXT)
                        appendJet4Text(m_text, page + at, static_cast<size_t>(size));
                    else
                        appendMemo(page + at, static_cast<size_t>(size), tableName);
                    // Jet's text never holds U+0000: a run of them, or raw
                    // page bytes, is a long value read from the wrong place.
                    if (std::memchr(m_text.data(), 0, m_text.size()))
                        throw damaged("в таблице " + tableName + ", строке " + std::to_string(rows + 1) + ", столбце " + column->name
                                      + " текст содержит нулевые символы (цепочка страниц длинного значения нарушена)");
                    // Nor half of a UTF-16 pair (the conversion makes it U+FFFD): bytes of a
                    // character changed.
                    if (m_text.find(replacementCharacter) != std::string::npos)
                        throw damaged("в таблице " + tableName + ", строке " + std::to_string(rows + 1) + ", столбце " + column->name
                                      + " текст содержит недопустимый символ UTF-16 (значение повреждено)");
                    writer.bindText(static_cast<int>(i), m_text);
                    break;
                }
                [[fallthrough]];
            case MDB_REPID: {
                // Jet 3 text is in the file's code page: libmdb converts it,
                // into a buffer of the bind size. Make that large enough for
                // the whole value (a byte gives at most three bytes of UTF-8).
                size_t stored = static_cast<size_t>(size);
                if (type == MDB_MEMO && size >= MDB_MEMO_OVERHEAD) {
                    const guint32 header = static_cast<guint32>(mdb_get_int32(page, at));
                    if (header & longValueOnePage)
                        stored = static_cast<size_t>(pageSize);
                    else if (!(header & longValueInline))
                        stored = header & 0x00ffffffu;
                    if (stored > m_fileSize)
                        throw damaged("длинное значение в таблице " + tableName + " длиннее самого файла");
                }
                mdb_set_bind_size(m_mdb, std::max<size_t>(3 * stored + 16, 64));
                std::unique_ptr<char, GFree> text(mdb_col_to_string(m_mdb, page, at, type, size));
                writer.bindText(static_cast<int>(i), text ? text.get() : "");
                break;
            }
            case MDB_OLE: {
                size_t oleSize = 0;
                std::unique_ptr<void, void (*)(void *)> data(mdb_ole_read_full(m_mdb, column, &oleSize), std::free);
                writer.bindBlob(static_cast<int>(i), data.get(), data ? oleSize : 0);
                break;
            }
            default: // fixed binary
                writer.bindBlob(static_cast<int>(i), page + at, static_cast<size_t>(size));
                break;
            }
        }
        writer.insertRow();
        if (++rows % progressRows == 0)
            report();
    }
    // A damaged or truncated file makes libmdb stop early without an error.
    if (rows != table->num_rows)
        throw std::runtime_error("таблица " + tableName + " прочитана не полностью (строк " + std::to_string(rows) + " из "
                                 + std::to_string(table->num_rows) + "): файл повреждён или обрезан");
    if (rows % progressRows != 0 || rows == 0)
        report();
}
