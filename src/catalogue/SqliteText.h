#pragma once

#include "sqlite/SqliteDatabase.h"

#include <QByteArray>
#include <QString>

// QString on an SqliteStatement: a null QString is NULL both ways, and the
// empty text stays a non-null empty QString.
namespace SqliteText {

inline SqliteStatement &bind(SqliteStatement &statement, int index, const QString &value)
{
    if (value.isNull())
        return statement.bindNull(index);
    const QByteArray text = value.toUtf8();
    return statement.bindText(index, std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

inline QString column(const SqliteStatement &statement, int column)
{
    const std::string_view text = statement.columnText(column);
    return QString::fromUtf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace SqliteText
