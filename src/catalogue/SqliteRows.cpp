/*
 * Turns the result of a prepared SQLite statement into Qt values held wholly in memory. readAll
 * takes the column names first, then steps row by row, and valueAt converts each cell by the type
 * SQLite reports for it. The statement is left at its end, and its parameters must be bound before
 * the call.
 */
#include "catalogue/SqliteRows.h"

#include "sqlite/SqliteDatabase.h"

#include <sqlite3.h>

namespace {

QVariant valueAt(const SqliteStatement &statement, int column)
{
    // The type belongs to the single value, not to the column, so two rows may give different
    // QVariant types in the same column.
    switch (statement.columnType(column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(statement.columnInt64(column)));
    case SQLITE_FLOAT:
        return QVariant(statement.columnDouble(column));
    case SQLITE_TEXT: {
        const std::string_view text = statement.columnText(column);
        const auto size = static_cast<qsizetype>(text.size());
        if (size == 0)
            return QVariant(QString(QLatin1String(""))); // empty, not null
        // Decoding reserves room for one character a byte: Cyrillic needs
        // half of it, and a whole catalogue is held in memory.
        QString value = QString::fromUtf8(text.data(), size);
        // 100 Cyrillic letters take 200 bytes, so room for about 200 characters is cut to 100. The
        // slack of 16 spares short texts and plain ASCII a reallocation that would gain little.
        if (value.capacity() > value.size() + 16)
            value.squeeze();
        return QVariant(value);
    }
    case SQLITE_BLOB: {
        const std::string_view data = statement.columnBlob(column);
        return QVariant(QByteArray(data.data(), static_cast<qsizetype>(data.size())));
    }
    default:
        return QVariant();
    }
}

} // namespace

namespace SqliteRows {

CatalogueResult readAll(SqliteStatement &statement)
{
    CatalogueResult result;
    const int columnCount = statement.columnCount();
    result.columns.reserve(columnCount);
    // Names are read before the first step, so a result without rows still has its columns.
    for (int i = 0; i < columnCount; ++i) {
        const std::string_view name = statement.columnName(i);
        result.columns.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    for (;;) {
        try {
            if (!statement.step())
                break;
        } catch (const SqliteError &error) {
            // Callers need to catch only CatalogueError for a failed step; rows read before the
            // failure are dropped with the local result.
            throw CatalogueError(QStringLiteral("Ошибка выполнения запроса: %1").arg(QString::fromUtf8(error.what())));
        }
        QVariantList row;
        row.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i)
            row.append(valueAt(statement, i));
        result.rows.append(std::move(row));
    }
    return result;
}

} // namespace SqliteRows
