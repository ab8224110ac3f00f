/*
 * Derives a document's PDF path from two catalogue values and tests whether a file lies there.
 */
#include "catalogue/DocumentFile.h"

#include "catalogue/TextTrim.h"

#include "base/FolderPaths.h"

#include <QFileInfo>

namespace DocumentFile {

QString baseName(const QVariant &pdfName, const QVariant &regNo)
{
    // A name made only of blanks trims to empty and so falls through to regNo, just as null does.
    const QString name = trimBlanksAndControls(pdfName.isNull() ? QString() : pdfName.toString());
    if (!name.isEmpty())
        return name;
    return trimBlanksAndControls(regNo.isNull() ? QString() : regNo.toString());
}

QString fileName(const QString &baseName)
{
    return baseName + QStringLiteral(".pdf");
}

QString path(const QString &folder, const QString &baseName)
{
    return FolderPaths::inFolder(folder, fileName(baseName));
}

bool isPresent(const QString &path)
{
    // QFileInfo follows symbolic links, so a link to a file counts as present.
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace DocumentFile
