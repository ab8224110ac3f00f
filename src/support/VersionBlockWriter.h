#pragma once

#include "support/FileVersionInfo.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// What a version-information block holds, for writing one.
struct VersionBlockContent
{
    struct StringTable
    {
        QString key; // language and code page as eight hexadecimal digits, "041904E3"
        QList<QPair<QString, QString>> values;
    };

    std::optional<VS_FIXEDFILEINFO> fixed; // nothing: the root carries no value
    QList<StringTable> stringTables;
    std::optional<QList<quint32>> translations; // nothing: no VarFileInfo at all
};

// Writes a VS_VERSIONINFO block in the layout the resource compilers write
// (the one windres writes, byte for byte). The build uses it to embed the
// program's own version; the tests use it to make blocks.
namespace VersionBlockWriter {

QByteArray write(const VersionBlockContent &content);

// A fixed block for a file version and the same product version.
VS_FIXEDFILEINFO fixedFileInfo(const VersionNumber &version, quint32 fileFlags = 0);

} // namespace VersionBlockWriter
