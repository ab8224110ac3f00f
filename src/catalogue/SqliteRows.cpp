#include "catalogue/SqliteRows.h"

#include <sqlite3.h>

namespace {

QVariant valueAt(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (size == 0)
            return QVariant(QString(QLatin1String(""))); // empty, not null
        // Decoding reserves room for one character a byte: Cyrillic needs
        // half of it, and a whole catalogue is held in memory.
        QString value = QString::fromUtf8(text, size);
        if (value.capacity() > value.size() + 16)
            value.squeeze();
        return QVariant(value);
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default:
        return QVariant();
    }
}

} // namespace

namespace SqliteRows {

CatalogueResult readAll(sqlite3_stmt *statement)
{
    CatalogueResult result;
    const int columnCount = sqlite3_column_count(statement);
    result.columns.reserve(columnCount);
    for (int i = 0; i < columnCount; ++i)
        result.columns.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw CatalogueError(QStringLiteral("Ошибка выполнения запроса: %1")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)))));
        QVariantList row;
        row.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i)
            row.append(valueAt(statement, i));
        result.rows.append(std::move(row));
    }
    return result;
}

} // namespace SqliteRows
