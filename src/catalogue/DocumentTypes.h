#pragma once

#include <QString>
#include <QVariant>

// The document-type codes of Book.Type and the names shown for them. The code
// must match exactly, letter case and length included; anything else (other
// codes, the empty text, NULL) shows an empty text.
inline QString documentTypeName(const QVariant &code)
{
    if (code.isNull())
        return QString();
    const QString text = code.toString();
    if (text == QStringLiteral("ИПП"))
        return QStringLiteral("Инструкция по применению");
    if (text == QStringLiteral("МУ"))
        return QStringLiteral("Методические указания");
    if (text == QStringLiteral("МР"))
        return QStringLiteral("Методические рекомендации");
    return QString();
}
