#pragma once

#include <QString>

// The one quoting routine for texts put into SQL: enclosed in single quotes,
// every single quote inside doubled, nothing else changed.
inline QString sqlStringLiteral(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
